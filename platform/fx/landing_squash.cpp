// LandingSquash: a contact whose normal points down from the character is a landing.
#include "platform/fx/landing_squash.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/fx/particle_system.h"
#include "platform/load/component_registry.h"
#include "platform/physics/contact.h"
#include "platform/scene/scene_object.h"

namespace tj {

namespace {
[[maybe_unused]] const bool registered =
    RegisterComponent<LandingSquash>("LandingSquash", [](TypeBuilder<LandingSquash>& t) {
      t.Required("model", &LandingSquash::model)
          .Field("dust", &LandingSquash::dust)
          .Field("amount", &LandingSquash::amount, checks::Within(0.0f, 0.9f))
          .Field("seconds", &LandingSquash::seconds, checks::Above(0.0f))
          .Field("minDownwardNormal", &LandingSquash::minDownwardNormal,
                 checks::Within(0.0f, 1.0f));
    });
}  // namespace

glm::vec3 LandingSquash::SquashAt(float t, float amount, float seconds) {
  if (t < 0.0f || t >= seconds || seconds <= 0.0f) return glm::vec3(1.0f);
  // Down fast, back slower: a sine over the first third, then a cosine ease back to rest.
  const float u = t / seconds;
  const float depth =
      u < 1.0f / 3.0f
          ? std::sin(u * 1.5f * std::numbers::pi_v<float>)
          : 0.5f + 0.5f * std::cos((u - 1.0f / 3.0f) * 1.5f * std::numbers::pi_v<float>);
  const float squash = amount * depth;
  // Wider as it gets shorter, keeping roughly its volume.
  return {1.0f + squash * 0.6f, 1.0f - squash, 1.0f + squash * 0.6f};
}

void LandingSquash::OnStart() {
  if (SceneObject* m = model.Get()) rest_ = m->GetTransform().LocalScale();
}

void LandingSquash::OnContactBegin(const Contact& contact) {
  // The normal runs from this body towards the other: straight down is a landing on top.
  if (-contact.normal.y < minDownwardNormal) return;
  t_ = 0.0f;
  WakeEngineStep();
  if (SceneObject* m = model.Get())
    m->GetTransform().SetLocalScale(rest_ * SquashAt(0, amount, seconds));
  if (ParticleSystem* puff = dust.Get()) {
    puff->Object().GetTransform().SetPosition({contact.point.x, contact.point.y, 0.0f});
    puff->Play();
  }
}

void LandingSquash::OnEngineStep(double dt) {
  // No squash running: nothing to do until the next landing.
  if (t_ < 0.0f) {
    RestEngineStep();
    return;
  }
  t_ += static_cast<float>(dt);
  SceneObject* m = model.Get();
  if (t_ >= seconds) {
    t_ = -1.0f;
    if (m != nullptr) m->GetTransform().SetLocalScale(rest_);
    RestEngineStep();
    return;
  }
  if (m != nullptr) m->GetTransform().SetLocalScale(rest_ * SquashAt(t_, amount, seconds));
}

}  // namespace tj
