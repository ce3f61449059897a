// Collider: the outline an object takes part in physics with, solid or a trigger volume.
#pragma once

#include <glm/glm.hpp>

#include "platform/physics/engine_link.h"
#include "platform/scene/component.h"

namespace tj {

class Collider : public Component {
 public:
  // An outline in its object's own units, before the object's world scale.
  struct Outline {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    glm::vec2 size{1.0f};  // box: full width and height
    float radius = 0.5f;   // circle
  };

  glm::vec2 offset{0.0f};  // centre of the outline from the object's origin, in its own units
  // A trigger volume reports who enters and leaves it and stops nothing.
  bool isTrigger = false;
  float friction = 0.4f;    // Coulomb coefficient, mixed with the other collider's
  float bounciness = 0.0f;  // 0: no bounce, 1: keeps all its speed

  virtual Outline Shape() const = 0;

  // Engine side: whether the physics world already keeps a record of this collider.
  bool TrackedByPhysics() const { return tracked_.value; }
  void SetTrackedByPhysics(bool tracked) { tracked_.value = tracked; }

 private:
  EngineLink<bool> tracked_;
};

}  // namespace tj
