// CameraShake: a short, fading shake of the drawn view when a watched object comes into view.
#pragma once

#include <glm/glm.hpp>

#include "platform/fx/show_watch.h"
#include "platform/scene/component.h"

namespace tj {

// Sits on the camera's object. The shake moves only the view the renderer draws from: the
// camera object itself stays where the game put it.
class CameraShake final : public Component {
 public:
  Ref<SceneObject> watch;   // e.g. the retry panel: the shake marks the fall
  float amplitude = 0.25f;  // world units at the start, fading to 0
  float seconds = 0.4f;

  void Shake();
  // The view's offset this frame, in the camera's right and up directions.
  glm::vec2 Offset() const;

  void OnStart() override;
  void OnFrame() override;
  void OnEngineStep(double dt) override;

 private:
  ShowWatch seen_;
  float left_ = 0.0f;  // seconds of shake still to run
  float age_ = 0.0f;
};

}  // namespace tj
