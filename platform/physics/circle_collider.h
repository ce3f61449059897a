// CircleCollider: a circle in the object's X-Y plane.
#pragma once

#include "platform/physics/collider.h"

namespace tj {

class CircleCollider : public Collider {
 public:
  // In the object's own units; a non-uniform world scale takes the larger of X and Y.
  float Radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    Changed();
  }

  Outline Shape() const override { return {Outline::Kind::Circle, glm::vec2(0.0f), radius_}; }

 private:
  float radius_ = 0.5f;
};

}  // namespace tj
