// SkinButtonClick: a button that opens the skin shop remembering the scene, or returns to it.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"

namespace game {

class SkinButtonClick : public tj::Component {
 public:
  // The build index the shop was opened from; the scene's value is never used.
  std::int32_t sceneCurrent = 0;
  // The fallback scene for a store without "CurrentScene", then the scene returned to.
  std::int32_t getLastScene = 0;

  void OnSkinButtonClicked();
  void OnGameButtonClicked();
};

}  // namespace game
