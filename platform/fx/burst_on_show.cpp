// BurstOnShow: the burst plays on the frame the watched object turns from hidden to shown.
#include "platform/fx/burst_on_show.h"

#include "platform/fx/particle_system.h"
#include "platform/load/component_registry.h"

namespace tj {

namespace {
[[maybe_unused]] const bool registered = RegisterComponent<BurstOnShow>(
    "BurstOnShow", [](TypeBuilder<BurstOnShow>& t) { t.Required("watch", &BurstOnShow::watch); });
}  // namespace

void BurstOnShow::OnStart() {
  seen_.Shown(watch);
}

void BurstOnShow::OnFrame() {
  // Whether the watched object is shown changes only with the scene.
  RestFrameUntilSceneChanges();
  if (!seen_.Shown(watch)) return;
  if (ParticleSystem* burst = Object().GetComponent<ParticleSystem>()) burst->Play();
}

}  // namespace tj
