// UIManager: the level label, the floor and finish tags, and the replay button of a level.
#pragma once

#include "platform/anim/animator.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace game {

class UIManager : public tj::Component {
 public:
  static inline tj::Ref<UIManager> singleton;

  // Held for the scenes; no step of the manager reads them.
  tj::Ref<tj::Animator> settingsFlip;
  tj::Ref<tj::SceneObject> sound;
  tj::Ref<tj::Text> levelNumber;

  void OnCreate() override;
  // Writes the level label and gives "Ground" and "FinishLine" the tags the player reacts to.
  void OnStart() override;
  void OnReplayButtonClick();
};

}  // namespace game
