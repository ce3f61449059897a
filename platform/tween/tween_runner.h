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
  TweenRunner();
  // Rotates `target` about its Z axis, from its Z angle now to `angleDegrees`.
  void RotateZ(SceneObject& target, float angleDegrees, float seconds);
  // Moves `target`'s local X, from where it is now to `x`.
  void MoveLocalX(SceneObject& target, float x, float seconds);
  // A tween whose target is gone ends quietly; a second tween on a target does not cancel
  // the first.
  void Advance(double dt) {
    if (!tweens_.empty()) AdvanceRunning(dt);
  }
  void Clear() { tweens_.clear(); }
  std::size_t Running() const { return tweens_.size(); }

 private:
  void AdvanceRunning(double dt);
  enum class Kind { RotateZ, MoveLocalX };
  // The timing of every tween: tweeny from 0 to 1, given each tween's length before it is
  // sought. Its value at a moment is the fraction of the way that the library's default
  // easing is handed, so a tween from `a` to `b` is that easing of the fraction between `a`
  // and `b`, as a tween from `a` to `b` of the same length gives. Made once, so starting a
  // tween allocates nothing.
  tweeny::tween<float> unit_;
  struct Running_ {
    Kind kind;
    Ref<SceneObject> target;
    float from;
    float to;
    double elapsedMs;
    int durationMs;
  };
  void Add(Kind kind, SceneObject& target, float from, float to, float seconds);

  std::vector<Running_> tweens_;
};

}  // namespace tj
