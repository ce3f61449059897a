// GameSceneManager: the boot load of the saved level, and the level scenes' navigation buttons.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace game {

class GameSceneManager : public tj::Component {
 public:
  static inline tj::Ref<GameSceneManager> singleton;

  // The build index LoadLevel and the back-to-level button load; 0 in every new scene until
  // one of this instance's own operations sets it.
  std::int32_t level_index = 0;
  // Set by the first boot load of the process and never cleared, across scene changes.
  static bool loaded;

  void OnCreate() override;
  // The boot load: only the first manager to start in the process loads the saved level.
  void OnStart() override;

  void LoadLevel();
  void OnPlayerPressNextLevelButton();
  void OnPlayerPressSkinSelectionButton();
  void OnPlayerPressBackToLevelButton();
  void LoadNextScene();
  void RestartGame();
  // The level number shown to the player: the active scene's build index + 1.
  std::int32_t GetCurrentSceneIndex() const;
};

}  // namespace game
