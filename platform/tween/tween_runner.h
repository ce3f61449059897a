// TweenRunner: rotate-about-Z and move-local-X tweens of scene objects, over tweeny with its
// default easing, advanced once per frame.
#pragma once

#include <cstdint>
#include <vector>

// tweeny uses the fixed-width integer types without including their header.
#include <tweeny/tweeny.h>

#include "platform/scene/ref.h"

namespace tj {

class SceneObject;

class TweenRunner {
 public:
  // Rotates `target` about its Z axis, from its Z angle now to `angleDegrees`.
  void RotateZ(SceneObject& target, float angleDegrees, float seconds);
  // Moves `target`'s local X, from where it is now to `x`.
  void MoveLocalX(SceneObject& target, float x, float seconds);
  // A tween whose target is gone ends quietly; a second tween on a target does not cancel
  // the first.
  void Advance(double dt);
  void Clear() { tweens_.clear(); }
  std::size_t Running() const { return tweens_.size(); }

 private:
  enum class Kind { RotateZ, MoveLocalX };
  struct Running_ {
    Kind kind;
    Ref<SceneObject> target;
    tweeny::tween<float> tween;
    double elapsedMs;
    int durationMs;
  };
  std::vector<Running_> tweens_;
};

}  // namespace tj
