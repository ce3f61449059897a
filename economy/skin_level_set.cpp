// The equipped skin in a level: exactly one of the nine skin objects draws its mesh.
#include "economy/skin_level_set.h"

#include <array>

#include "game/names.h"
#include "platform/engine.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/load/component_registry.h"

namespace game {

namespace {

const bool registered =
    tj::RegisterComponent<SkinLevelSet>("SkinLevelSet", [](tj::TypeBuilder<SkinLevelSet>& t) {
      // Each skin object is drawn or not by its own mesh renderer.
      t.Internal("SkinUsed", &SkinLevelSet::SkinUsed)
          .RequiredCarrying<tj::MeshRenderer>("skin001", &SkinLevelSet::skin001)
          .RequiredCarrying<tj::MeshRenderer>("skin002", &SkinLevelSet::skin002)
          .RequiredCarrying<tj::MeshRenderer>("skin003", &SkinLevelSet::skin003)
          .RequiredCarrying<tj::MeshRenderer>("skin004", &SkinLevelSet::skin004)
          .RequiredCarrying<tj::MeshRenderer>("skin005", &SkinLevelSet::skin005)
          .RequiredCarrying<tj::MeshRenderer>("skin006", &SkinLevelSet::skin006)
          .RequiredCarrying<tj::MeshRenderer>("skin007", &SkinLevelSet::skin007)
          .RequiredCarrying<tj::MeshRenderer>("skin008", &SkinLevelSet::skin008)
          .RequiredCarrying<tj::MeshRenderer>("skin009", &SkinLevelSet::skin009);
    });

}  // namespace

void SkinLevelSet::OnStart() {
  SkinUsed = tj::engine::Store(*this).GetInt(names::kSkinUsedKey, SkinUsed);
  // Anything but a skin number leaves every renderer as the scene set it.
  if (SkinUsed < 1 || SkinUsed > 9) return;
  const std::array<tj::Ref<tj::SceneObject>*, 9> skins = {
      &skin001, &skin002, &skin003, &skin004, &skin005, &skin006, &skin007, &skin008, &skin009};
  for (std::size_t i = 0; i < skins.size(); ++i) {
    (*skins[i])->GetComponent<tj::MeshRenderer>()->SetRendering(static_cast<std::int32_t>(i) + 1 ==
                                                                SkinUsed);
  }
}

}  // namespace game
