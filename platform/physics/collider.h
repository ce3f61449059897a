// Collider: the outline an object takes part in physics with, solid or a trigger volume.
#pragma once

#include <glm/glm.hpp>

#include "platform/physics/engine_link.h"
#include "platform/scene/component.h"

namespace tj {

class Collider : public Component {
 public:
  Collider() : Component(ComponentKind::Collider) {}
  // An outline in its object's own units, before the object's world scale.
  struct Outline {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    glm::vec2 size{1.0f};  // box: full width and height
    float radius = 0.5f;   // circle
  };

  // Centre of the outline from the object's origin, in its own units.
  glm::vec2 Offset() const { return offset_; }
  void SetOffset(glm::vec2 offset) {
    offset_ = offset;
    Changed();
  }
  // A trigger volume reports who enters and leaves it and stops nothing.
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool isTrigger) {
    isTrigger_ = isTrigger;
    Changed();
  }
  // Coulomb coefficient, mixed with the other collider's.
  float Friction() const { return friction_; }
  void SetFriction(float friction) {
    friction_ = friction;
    Changed();
  }
  // 0: no bounce, 1: keeps all its speed.
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    Changed();
  }

  virtual Outline Shape() const = 0;

  // Engine side: the physics world's record of this collider, and what it calls with that
  // record when a field above (or the outline's) is set, so that it looks at the collider
  // again at its next step.
  using ChangeCall = void (*)(void* record);
  bool TrackedByPhysics() const { return link_.value.record != nullptr; }
  void LinkPhysics(void* record, ChangeCall changed) { link_.value = {record, changed}; }
  void UnlinkPhysics() { link_.value = {}; }

 protected:
  // Tells the physics world, when it keeps this collider, that a field has been set. A
  // destroyed collider's record may be gone already; nothing of it is looked at again.
  void Changed() {
    if (link_.value.changed && !Destroyed()) link_.value.changed(link_.value.record);
  }

 private:
  struct Link {
    void* record = nullptr;
    ChangeCall changed = nullptr;
  };
  glm::vec2 offset_{0.0f};
  bool isTrigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;
  EngineLink<Link> link_;
};

}  // namespace tj
