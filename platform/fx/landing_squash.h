// LandingSquash: the character's drawing squashes a little and a puff of dust rises when it
// lands on something.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace tj {

class SceneObject;
class ParticleSystem;

// Sits beside the rigid body that lands. Only `model` is scaled, and it must hold drawings
// only: a collider sized from a squashed scale would change the physics.
class LandingSquash : public Component {
 public:
  Ref<SceneObject> model;    // drawing-only child scaled by the squash
  Ref<ParticleSystem> dust;  // moved to the contact point and played; may be unset
  float amount = 0.22f;      // how much shorter at the deepest point, 0..0.9
  float seconds = 0.2f;      // how long the squash and recovery take
  float minDownwardNormal =
      0.6f;  // a contact counts as a landing below this share of straight down

  // The scale factor of `model` at `t` seconds into a squash of `amount` over `seconds`.
  static glm::vec3 SquashAt(float t, float amount, float seconds);

  void OnStart() override;
  void OnContactBegin(const Contact& contact) override;
  void OnEngineStep(double dt) override;

 private:
  glm::vec3 rest_{1.0f};  // the model's own scale, restored after each squash
  float t_ = -1.0f;       // seconds into the running squash; below 0 when none runs
};

}  // namespace tj
