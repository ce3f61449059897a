// Platform riding: the character becomes a child of the volume's object while inside it.
#include "gameplay/platform_attach.h"

#include "platform/load/component_registry.h"

namespace game {

namespace {

void Describe(tj::TypeBuilder<PlatformAttach>& t) {
  t.Field("Player", &PlatformAttach::Player);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<PlatformAttach>("PlatformAttach", &Describe);

}  // namespace

// An empty Player matches no collider.
bool PlatformAttach::IsPlayer(const tj::Collider& other) const {
  const tj::SceneObject* character = Player.Get();
  return character != nullptr && &other.Object() == character;
}

void PlatformAttach::OnCreate() { Object().ReserveChildren(1); }

void PlatformAttach::OnVolumeEnter(tj::Collider& other) {
  if (IsPlayer(other)) Player->SetParent(&Object());
}

// Detached altogether, even when it is still inside another platform's volume.
void PlatformAttach::OnVolumeLeave(tj::Collider& other) {
  if (IsPlayer(other)) Player->SetParent(nullptr);
}

}  // namespace game
