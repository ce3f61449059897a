// BurstOnSpend: a drop of the number the label shows sets the burst off.
#include "platform/fx/burst_on_spend.h"

#include "platform/fx/particle_system.h"
#include "platform/load/component_registry.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace tj {

namespace {
[[maybe_unused]] const bool registered =
    RegisterComponent<BurstOnSpend>("BurstOnSpend", [](TypeBuilder<BurstOnSpend>& t) {
      t.Required("label", &BurstOnSpend::label);
    });
}  // namespace

void BurstOnSpend::OnStart() {
  if (const Text* text = label->GetComponent<Text>()) count_.Moved(text->GetText());
}

void BurstOnSpend::OnFrame() {
  const Text* text = label->GetComponent<Text>();
  if (text == nullptr || count_.Moved(text->GetText()) >= 0) return;
  if (ParticleSystem* burst = Object().GetComponent<ParticleSystem>()) burst->Play();
}

}  // namespace tj
