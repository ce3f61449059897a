// What a contact-begin event tells the components of each party.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/ref.h"

namespace tj {

class SceneObject;
class Collider;

struct Contact {
  // The other party's object as the physics reports it: the object of its rigid body where
  // it has one, else the object of its collider.
  Ref<SceneObject> other;
  Ref<Collider> otherCollider;
  glm::vec2 point{0.0f};   // world units
  glm::vec2 normal{0.0f};  // from this party towards the other
};

}  // namespace tj
