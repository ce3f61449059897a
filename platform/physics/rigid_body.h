// RigidBody: makes its object a body of the physics world (dynamic, kinematic or static).
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/physics/engine_link.h"
#include "platform/scene/component.h"

class b2Body;

namespace tj {

class RigidBody final : public Component {
 public:
  RigidBody() : Component(ComponentKind::Body) {}
  enum class BodyType { Dynamic, Kinematic, Static };

  // These are read when the physics world makes the body, at the first physics step after
  // the component appears; changing them later does not reach the body.
  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 1.0f;   // times the world's gravity, 9.81 units/s² down
  float mass = 1.0f;           // mass units, spread over the body's colliders by area
  bool fixedRotation = false;  // true: physics never turns the body or writes its Z angle
  float linearDamping = 0.0f;  // 1/s

  // Replaces the whole velocity (units/s); Z is dropped, the play is in the X-Y plane. Set
  // before the body exists (at start), it is the body's velocity when it is made.
  void SetVelocity(glm::vec3 velocity);
  // The body's velocity (units/s) with Z = 0; a static body's is zero.
  glm::vec3 Velocity() const;

  // "dynamic", "kinematic", "static"; false for any other name.
  static bool ParseBodyType(const std::string& name, BodyType& out);
  static const char* BodyTypeName(BodyType type);

  // Engine side: the physics world links the body it made for this component, and unlinks
  // it when the body or the world goes.
  void LinkBody(b2Body* body);
  b2Body* LinkedBody() const { return link_.value.body; }

 private:
  struct Link {
    b2Body* body = nullptr;
    glm::vec2 pendingVelocity{0.0f};
  };
  EngineLink<Link> link_;
};

}  // namespace tj
