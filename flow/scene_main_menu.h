// SceneMainMenu: the skin shop's way back to the saved level.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"

namespace game {

class SceneMainMenu : public tj::Component {
 public:
  // "CurrentLevel" as read when the shop scene started.
  std::int32_t level_index = 0;

  void OnStart() override;
  void OnPlayerPressBackToGame();
};

}  // namespace game
