// CameraShake: two sines of unrelated frequencies under a falling envelope; no randomness, so
// a run looks the same every time.
#include "platform/fx/camera_shake.h"

#include <cmath>

#include "platform/load/component_registry.h"

namespace tj {

namespace {
[[maybe_unused]] const bool registered =
    RegisterComponent<CameraShake>("CameraShake", [](TypeBuilder<CameraShake>& t) {
      t.Required("watch", &CameraShake::watch)
          .Field("amplitude", &CameraShake::amplitude, checks::Within(0.0f, 10.0f))
          .Field("seconds", &CameraShake::seconds, checks::Above(0.0f));
    });
}  // namespace

void CameraShake::Shake() {
  left_ = seconds;
  age_ = 0.0f;
  WakeEngineStep();
}

glm::vec2 CameraShake::Offset() const {
  if (left_ <= 0.0f || seconds <= 0.0f) return glm::vec2(0.0f);
  const float fade = left_ / seconds;
  const float a = amplitude * fade * fade;
  return {a * std::sin(age_ * 61.0f), a * 0.7f * std::sin(age_ * 83.0f + 1.3f)};
}

void CameraShake::OnStart() {
  seen_.Shown(watch);
}

void CameraShake::OnFrame() {
  if (seen_.Shown(watch)) Shake();
  // Whether the watched object is shown changes only with the scene.
  RestFrameUntilSceneChanges();
}

void CameraShake::OnEngineStep(double dt) {
  // No shake running: nothing to count down until the next one.
  if (left_ <= 0.0f) {
    RestEngineStep();
    return;
  }
  left_ -= static_cast<float>(dt);
  age_ += static_cast<float>(dt);
  if (left_ <= 0.0f) {
    left_ = 0.0f;
    RestEngineStep();
  }
}

}  // namespace tj
