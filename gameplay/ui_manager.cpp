// The level HUD manager: the level label, the tags of the floor and the finish, and replay.
#include "gameplay/ui_manager.h"

#include <string>

#include "flow/game_scene_manager.h"
#include "game/names.h"
#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"
#include "platform/scene/manager_rule.h"

namespace game {

namespace {

void Describe(tj::TypeBuilder<UIManager>& t) {
  t.Publishes(&UIManager::singleton)
      .Field("settingsFlip", &UIManager::settingsFlip)
      .Field("sound", &UIManager::sound)
      .Required("levelNumber", &UIManager::levelNumber)
      .Handler("OnReplayButtonClick", &UIManager::OnReplayButtonClick)
      .CallsManager<GameSceneManager>()
      .LooksUp(names::kGroundPath)
      .LooksUp(names::kFinishLinePath);
}

[[maybe_unused]] const bool registered = tj::RegisterComponent<UIManager>("UIManager", &Describe);

}  // namespace

void UIManager::OnCreate() {
  tj::ApplyManagerRule(singleton, *this, tj::ManagerForm::Standard);
}

void UIManager::OnStart() {
  levelNumber->SetText("LEVEL " +
                       std::to_string(GameSceneManager::singleton->GetCurrentSceneIndex()));
  // Whatever tags the scene gave these two are replaced; the player reacts to these.
  GetScene().Find(names::kGroundPath)->SetTag(names::kFloorTag);
  GetScene().Find(names::kFinishLinePath)->SetTag(names::kFinishTag);
}

void UIManager::OnReplayButtonClick() {
  GameSceneManager::singleton->RestartGame();
}

}  // namespace game
