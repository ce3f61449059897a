// BoxCollider: a rectangle in the object's X-Y plane.
#pragma once

#include "platform/physics/collider.h"

namespace tj {

class BoxCollider : public Collider {
 public:
  glm::vec2 size{1.0f};  // full width and height in the object's own units

  Outline Shape() const override { return {Outline::Kind::Box, size, 0.0f}; }
};

}  // namespace tj
