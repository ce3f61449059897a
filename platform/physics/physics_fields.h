// The scene-file fields every collider has, shared by the collider types.
#pragma once

#include "platform/load/component_registry.h"

namespace tj::physics_fields {

// offset, isTrigger, friction and bounciness, in that order, for any collider type T. Each is
// set through the collider's setter, which tells the physics world of the change.
template <class T>
void ColliderFields(TypeBuilder<T>& t) {
  // The accessors live in Collider; naming the type lets them convert to members of T.
  t.template Property<glm::vec2>("offset", &T::Offset, &T::SetOffset)
      .template Property<bool>("isTrigger", &T::IsTrigger, &T::SetTrigger)
      .template Property<float>("friction", &T::Friction, &T::SetFriction, checks::AtLeast(0.0f))
      .template Property<float>("bounciness", &T::Bounciness, &T::SetBounciness,
                                checks::Within(0.0f, 1.0f));
}

}  // namespace tj::physics_fields
