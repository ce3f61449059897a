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
}  // namespace

void TweenRunner::RotateZ(SceneObject& target, float angleDegrees, float seconds) {
  float from = target.GetTransform().EulerAngles().z;
  int ms = ToMs(seconds);
  tweens_.push_back({Kind::RotateZ, Ref<SceneObject>(target),
                     tweeny::from(from).to(angleDegrees).during(ms), 0.0, ms});
}

void TweenRunner::MoveLocalX(SceneObject& target, float x, float seconds) {
  float from = target.GetTransform().LocalPosition().x;
  int ms = ToMs(seconds);
  tweens_.push_back(
      {Kind::MoveLocalX, Ref<SceneObject>(target), tweeny::from(from).to(x).during(ms), 0.0, ms});
}

void TweenRunner::Advance(double dt) {
  for (std::size_t i = 0; i < tweens_.size();) {
    Running_& t = tweens_[i];
    SceneObject* target = t.target.Get();
    if (!target) {
      tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    t.elapsedMs += dt * 1000.0;
    bool done = t.elapsedMs >= t.durationMs;
    float value =
        t.tween.seek(static_cast<std::uint32_t>(done ? t.durationMs : std::lround(t.elapsedMs)));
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
