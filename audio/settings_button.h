// SettingsButton: opens and closes the settings panel by playing its animation states.
#pragma once

#include "platform/anim/animator.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace game {

class SettingsButton : public tj::Component {
 public:
  // May be one animator holding both states.
  tj::Ref<tj::Animator> settingsAnimOpen;
  tj::Ref<tj::Animator> settingsAnimClose;
  // Follows the clicks only, not the animations, so clicks during a running one alternate.
  bool isSettingsOpen = false;

  void OnSettingsButtonClick();
};

}  // namespace game
