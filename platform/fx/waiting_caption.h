// WaitingCaption: a caption shown while a button cannot be pressed yet, saying why in words.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace tj {

class Button;

// The advert buttons are greyed with an hourglass until their advert has loaded; the
// caption (its text is the scene's) says so in words. It follows the button's interactable
// flag, which the game sets; it never sets it.
class WaitingCaption : public Component {
 public:
  Ref<SceneObject> button;   // an object with a Button
  Ref<SceneObject> caption;  // shown exactly while that button is not interactable

  void OnStart() override;
  void OnFrame() override;

 private:
  // What the last frame read: the button's Button, how often its flag had been set, and the
  // scene's count of changes (Scene::PassChanges) after the caption was put right (0: none).
  const Button* control_ = nullptr;
  std::uint64_t controlSets_ = 0;
  std::uint64_t seenChanges_ = 0;
};

}  // namespace tj
