// The scene-file fields every collider has, shared by the collider types.
#pragma once

#include "platform/load/component_registry.h"

namespace tj::physics_fields {

// offset, isTrigger, friction and bounciness, in that order, for any collider type T.
template <class T>
void ColliderFields(TypeBuilder<T>& t) {
  // The members live in Collider; naming the type lets them convert to members of T.
  t.template Field<glm::vec2>("offset", &T::offset)
      .template Field<bool>("isTrigger", &T::isTrigger)
      .template Field<float>("friction", &T::friction, checks::AtLeast(0.0f))
      .template Field<float>("bounciness", &T::bounciness, checks::Within(0.0f, 1.0f));
}

}  // namespace tj::physics_fields
