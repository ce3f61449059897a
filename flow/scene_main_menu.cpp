// The skin shop's back button: loads the level saved when the shop started and saves it again.
#include "flow/scene_main_menu.h"

#include "platform/engine.h"
#include "platform/load/component_registry.h"
#include "platform/load/internal_field.h"

namespace game {

namespace {

constexpr const char* kLevelKey = "CurrentLevel";

void Describe(tj::TypeBuilder<SceneMainMenu>& t) {
  tj::InternalField(t, "level_index", &SceneMainMenu::level_index);
  t.Handler("OnPlayerPressBackToGame", &SceneMainMenu::OnPlayerPressBackToGame);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<SceneMainMenu>("SceneMainMenu", &Describe);

}  // namespace

void SceneMainMenu::OnStart() {
  level_index = tj::engine::Store(*this).GetInt(kLevelKey, level_index);
}

void SceneMainMenu::OnPlayerPressBackToGame() {
  tj::engine::LoadScene(*this, level_index);
  tj::engine::Store(*this).SetInt(kLevelKey, level_index);
  tj::engine::Store(*this).Flush();
}

}  // namespace game
