// BoxCollider: a rectangle in the object's X-Y plane.
#pragma once

#include "platform/physics/collider.h"

namespace tj {

class BoxCollider : public Collider {
 public:
  // Full width and height in the object's own units.
  glm::vec2 Size() const { return size_; }
  void SetSize(glm::vec2 size) {
    size_ = size;
    Changed();
  }

  Outline Shape() const override { return {Outline::Kind::Box, size_, 0.0f}; }

 private:
  glm::vec2 size_{1.0f};
};

}  // namespace tj
