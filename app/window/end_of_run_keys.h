// EndOfRunKeys: Space or Enter presses the button that ends a run, RETRY after a fall or NEXT
// LEVEL after a win, once it has been on the screen a moment; any other time those keys jump.
#pragma once
// Header-only and free of SDL and GL, as the input router is: the unit tests use it alone.

#include "platform/frame/platform_events.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"

namespace tj::app {

class EndOfRunKeys {
 public:
  // The only two buttons a key presses. A key never presses any other button, wherever the
  // mouse pointer is.
  static constexpr const char* kRetryPath = "Canvas/RetryPanel/RetryButton";
  static constexpr const char* kNextLevelPath = "Canvas/ContinueButton";
  // A jump pressed a moment too late, as the character falls or crosses the line, must not
  // end the run at once: the button takes keys only after it has shown this long (game time,
  // which stands still while the game is paused).
  static constexpr double kDelaySeconds = 0.5;

  enum class Shown { None, Retry, NextLevel };

  static bool IsKey(frame::Control c) {
    return c == frame::Control::Space || c == frame::Control::Enter;
  }

  // Which of the two buttons `scene` shows now, ready to be pressed; NEXT LEVEL first.
  static Shown InScene(Scene* scene) {
    if (scene == nullptr) return Shown::None;
    if (Pressable(scene->Find(kNextLevelPath))) return Shown::NextLevel;
    if (Pressable(scene->Find(kRetryPath))) return Shown::Retry;
    return Shown::None;
  }

  // Once a frame, after the game's frame: what shows, at game time `now`.
  void Watch(Shown shown, double now) {
    if (shown == shown_) return;
    shown_ = shown;
    since_ = now;
  }

  // A key going down at game time `now`: the button it presses, or None when it is the jump
  // key it always was.
  Shown Press(frame::Control c, double now) const {
    if (!IsKey(c) || shown_ == Shown::None || now - since_ < kDelaySeconds) return Shown::None;
    return shown_;
  }

  // Clicks the button `which` names in `scene`, as a press and release on it would; false
  // when it is not there to press.
  static bool Click(Scene* scene, Shown which) {
    if (scene == nullptr || which == Shown::None) return false;
    SceneObject* object = scene->Find(which == Shown::Retry ? kRetryPath : kNextLevelPath);
    if (!Pressable(object)) return false;
    object->GetComponent<Button>()->Click();
    return true;
  }

 private:
  static bool Pressable(SceneObject* object) {
    if (object == nullptr || !object->ActiveInHierarchy()) return false;
    const Button* button = object->GetComponent<Button>();
    return button != nullptr && button->Interactable();
  }

  Shown shown_ = Shown::None;
  double since_ = 0.0;
};

}  // namespace tj::app
