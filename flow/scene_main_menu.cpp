// The skin shop's back button: loads the level saved when the shop started and saves it again.
#include "flow/scene_main_menu.h"

#include "game/level_to_resume.h"
#include "game/names.h"
#include "platform/engine.h"
#include "platform/load/component_registry.h"

namespace game {

namespace {

void Describe(tj::TypeBuilder<SceneMainMenu>& t) {
  t.Internal("level_index", &SceneMainMenu::level_index)
      .Handler("OnPlayerPressBackToGame", &SceneMainMenu::OnPlayerPressBackToGame);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<SceneMainMenu>("SceneMainMenu", &Describe);

}  // namespace

void SceneMainMenu::OnStart() {
  level_index = tj::engine::Store(*this).GetInt(names::kCurrentLevelKey, level_index);
}

void SceneMainMenu::OnPlayerPressBackToGame() {
  tj::engine::LoadScene(*this, level_index);
  SaveLevelToResume(tj::engine::Store(*this), level_index);
}

}  // namespace game
