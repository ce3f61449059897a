// WaitingCaption: a caption shown while a button cannot be pressed yet, saying why in words.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace tj {

// The advert buttons are greyed with an hourglass until their advert has loaded; the
// caption (its text is the scene's) says so in words. It follows the button's interactable
// flag, which the game sets; it never sets it.
class WaitingCaption : public Component {
 public:
  Ref<SceneObject> button;   // an object with a Button
  Ref<SceneObject> caption;  // shown exactly while that button is not interactable

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace tj
