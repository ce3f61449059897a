// ContactQueue: Box2D's contact listener, which only writes down what happened. The world is
// locked inside its callbacks, so the events are handed to the components after the step.
#pragma once

#include <box2d/box2d.h>

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/ref.h"

namespace tj {

class Collider;
class SceneObject;

// What a fixture's user data points at.
struct FixtureOwner {
  Ref<Collider> collider;
  // The object of the fixture's rigid body where it has one, else the collider's object.
  Ref<SceneObject> party;
};

struct PhysicsEvent {
  enum class Kind { ContactBegin, VolumeEnter, VolumeLeave };
  Kind kind = Kind::ContactBegin;
  FixtureOwner a, b;       // Box2D's fixtures A and B
  glm::vec2 point{0.0f};   // contacts only: world units
  glm::vec2 normal{0.0f};  // contacts only: from A towards B
};

class ContactQueue : public b2ContactListener {
 public:
  ContactQueue() { events_.reserve(64); }

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // In the order Box2D reported them.
  const std::vector<PhysicsEvent>& Events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<PhysicsEvent> events_;
};

}  // namespace tj
