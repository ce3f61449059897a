// The level HUD manager: the level label, the tags of the floor and the finish, and replay.
#include "gameplay/ui_manager.h"

#include <string>

#include "flow/game_scene_manager.h"
#include "gameplay/required_ref.h"
#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"
#include "platform/scene/manager_rule.h"

namespace game {

tj::Ref<UIManager> UIManager::singleton;

namespace {

void Describe(tj::TypeBuilder<UIManager>& t) {
  t.ClassField("singleton", &UIManager::singleton)
      .Field("settingsFlip", &UIManager::settingsFlip)
      .Field("sound", &UIManager::sound)
      .Field("levelNumber", &UIManager::levelNumber)
      .Handler("OnReplayButtonClick", &UIManager::OnReplayButtonClick);
}

[[maybe_unused]] const bool registered = tj::RegisterComponent<UIManager>("UIManager", &Describe);
[[maybe_unused]] const bool resetRegistered =
    tj::RegisterClassStateReset([] { UIManager::singleton.Reset(); });

}  // namespace

void UIManager::OnCreate() {
  tj::ApplyManagerRule(singleton, *this, tj::ManagerForm::Standard);
}

void UIManager::OnStart() {
  GameSceneManager* scenes =
      RequiredManager(GameSceneManager::singleton, *this, "GameSceneManager");
  tj::Text* label = Required(levelNumber, *this, "levelNumber");
  if (scenes && label) label->SetText("LEVEL " + std::to_string(scenes->GetCurrentSceneIndex()));
  // Whatever tags the scene gave these two are replaced; the player reacts to these.
  if (tj::SceneObject* ground = RequiredObject(*this, "Ground")) ground->SetTag("Floor");
  if (tj::SceneObject* finish = RequiredObject(*this, "FinishLine")) finish->SetTag("FinishLine");
}

void UIManager::OnReplayButtonClick() {
  if (GameSceneManager* scenes =
          RequiredManager(GameSceneManager::singleton, *this, "GameSceneManager")) {
    scenes->RestartGame();
  }
}

}  // namespace game
