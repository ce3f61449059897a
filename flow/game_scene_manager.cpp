// Scene flow of the level scenes: boot, next level, restart, and the way into the skin shop.
#include "flow/game_scene_manager.h"

#include "game/level_to_resume.h"
#include "game/names.h"
#include "platform/engine.h"
#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"
#include "platform/scene/manager_rule.h"

namespace game {

bool GameSceneManager::loaded = false;

namespace {

void Describe(tj::TypeBuilder<GameSceneManager>& t) {
  t.Publishes(&GameSceneManager::singleton)
      .Internal("level_index", &GameSceneManager::level_index)
      .ClassWide("loaded", &GameSceneManager::loaded)
      .Handler("LoadLevel", &GameSceneManager::LoadLevel)
      .Handler("OnPlayerPressNextLevelButton", &GameSceneManager::OnPlayerPressNextLevelButton)
      .Handler("OnPlayerPressSkinSelectionButton",
               &GameSceneManager::OnPlayerPressSkinSelectionButton)
      .Handler("OnPlayerPressBackToLevelButton", &GameSceneManager::OnPlayerPressBackToLevelButton)
      .Handler("LoadNextScene", &GameSceneManager::LoadNextScene)
      .Handler("RestartGame", &GameSceneManager::RestartGame);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<GameSceneManager>("GameSceneManager", &Describe);
[[maybe_unused]] const bool resetRegistered = tj::RegisterClassStateReset([] {
  GameSceneManager::loaded = false;
});

}  // namespace

void GameSceneManager::OnCreate() {
  tj::ApplyManagerRule(singleton, *this, tj::ManagerForm::Standard);
}

void GameSceneManager::OnStart() {
  if (loaded) return;
  loaded = true;
  level_index = tj::engine::Store(*this).GetInt(names::kCurrentLevelKey, level_index);
  // On a first launch this is build index 0 again, the scene already showing.
  tj::engine::LoadScene(*this, level_index);
}

void GameSceneManager::LoadLevel() {
  tj::engine::LoadScene(*this, level_index);
}

void GameSceneManager::OnPlayerPressNextLevelButton() {
  level_index = LevelAfter(tj::engine::ActiveBuildIndex(*this));
  // Saved before the load, so the next level is on disk before it is shown.
  SaveLevelToResume(tj::engine::Store(*this), level_index);
  tj::engine::LoadScene(*this, level_index);
}

void GameSceneManager::OnPlayerPressSkinSelectionButton() {
  level_index = tj::engine::ActiveBuildIndex(*this);
  // The shop's PLAY goes back to "CurrentScene": left unset or stale by this way in, it would
  // put the player back on an older level. Written unflushed, as the shirt button writes it;
  // the flush of "CurrentLevel" just below carries it to disk as well.
  tj::engine::Store(*this).SetInt(names::kCurrentSceneKey, level_index);
  SaveLevelToResume(tj::engine::Store(*this), level_index);
  tj::engine::LoadScene(*this, names::kShopScene);
}

void GameSceneManager::OnPlayerPressBackToLevelButton() {
  // The load happens at the end of the frame, so saving after the request still lands first.
  tj::engine::LoadScene(*this, level_index);
  SaveLevelToResume(tj::engine::Store(*this), level_index);
}

void GameSceneManager::LoadNextScene() {
  tj::engine::LoadScene(*this, LevelAfter(tj::engine::ActiveBuildIndex(*this)));
}

void GameSceneManager::RestartGame() {
  tj::engine::LoadScene(*this, tj::engine::ActiveBuildIndex(*this));
}

std::int32_t GameSceneManager::GetCurrentSceneIndex() const {
  return tj::engine::ActiveBuildIndex(*this) + 1;
}

}  // namespace game
