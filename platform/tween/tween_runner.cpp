// Tweens. tweeny steps in whole milliseconds held in 16 bits, so time is kept here in double
// milliseconds and the tween is sought to it each frame.
#include "platform/tween/tween_runner.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_object.h"

namespace tj {

namespace {
int ToMs(float seconds) {
  return std::clamp(static_cast<int>(std::lround(seconds * 1000.0f)), 1, 65000);
}
// Room for the tweens that run at once in play (a flip or two and a button's slide), so
// starting one does not grow the list.
constexpr std::size_t kRunningRoom = 16;
}  // namespace

TweenRunner::TweenRunner() : unit_(tweeny::from(0.0f).to(1.0f)) { tweens_.reserve(kRunningRoom); }

void TweenRunner::Add(Kind kind, SceneObject& target, float from, float to, float seconds) {
  tweens_.push_back({kind, Ref<SceneObject>(target), from, to, 0.0, ToMs(seconds)});
}

void TweenRunner::RotateZ(SceneObject& target, float angleDegrees, float seconds) {
  Add(Kind::RotateZ, target, target.GetTransform().EulerAngles().z, angleDegrees, seconds);
}

void TweenRunner::MoveLocalX(SceneObject& target, float x, float seconds) {
  Add(Kind::MoveLocalX, target, target.GetTransform().LocalPosition().x, x, seconds);
}

void TweenRunner::AdvanceRunning(double dt) {
  for (std::size_t i = 0; i < tweens_.size();) {
    Running_& t = tweens_[i];
    SceneObject* target = t.target.Get();
    if (!target) {
      tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    t.elapsedMs += dt * 1000.0;
    bool done = t.elapsedMs >= t.durationMs;
    // The unit tween's value is exactly the fraction its default easing is given (the easing
    // from 0 to 1 of a fraction is that fraction), which the same easing then takes from
    // `from` to `to`.
    unit_.during(t.durationMs);
    float fraction =
        unit_.seek(static_cast<std::uint32_t>(done ? t.durationMs : std::lround(t.elapsedMs)));
    float value = tweeny::easing::linear.run<float>(fraction, t.from, t.to);
    Transform& tr = target->GetTransform();
    if (t.kind == Kind::RotateZ) {
      glm::vec3 e = tr.EulerAngles();
      tr.SetEulerAngles({e.x, e.y, value});
    } else {
      glm::vec3 p = tr.LocalPosition();
      tr.SetLocalPosition({value, p.y, p.z});
    }
    if (done) {
      tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

}  // namespace tj
