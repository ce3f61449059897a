// PauseGate: whether the game runs, from the window's focus, minimising, the app's background
// state and the pause overlay; and when the save file is written on the way out of sight.
#pragma once

// Header-only on purpose: the unit tests link no window code, and this needs none of it.

#include "platform/frame/platform_events.h"

namespace tj::app {

class PauseGate {
 public:
  struct Change {
    bool paused = false;   // the game just stopped: suspend the sound
    bool resumed = false;  // the game runs again: restart the frame clock, resume the sound
    // The player may be leaving (focus gone, minimised, sent to the background): write the
    // save file now, as a phone does when the app goes to the background, so a kill later
    // loses nothing.
    bool flush = false;
  };

  // `focusNow` is the platform's own word on the input focus; it settles a poll that both
  // lost and regained the focus, whose flags alone cannot say which came last.
  Change Apply(const frame::WindowEvents& e, bool focusNow) {
    const bool wasRunning = Running();
    const bool wasFocused = focused_;
    if (e.focusLost && e.focusGained) {
      focused_ = focusNow;
    } else if (e.focusLost) {
      focused_ = false;
    } else if (e.focusGained) {
      focused_ = true;
    }
    if (e.enteringBackground) background_ = true;
    if (e.enteredForeground) background_ = false;
    const bool wasMinimized = minimized_;
    if (e.minimized && e.restored) {
      minimized_ = false;  // a restore is the later of the two in any sane poll
    } else if (e.minimized) {
      minimized_ = true;
    } else if (e.restored) {
      minimized_ = false;
    }
    Change c = Compare(wasRunning);
    c.flush = e.enteringBackground || (wasFocused && !focused_) || (!wasMinimized && minimized_) ||
              (e.minimized && e.restored);
    return c;
  }

  // The pause overlay the player opened (Escape, a controller's Start) or closed.
  Change SetMenuOpen(bool open) {
    const bool wasRunning = Running();
    menu_ = open;
    return Compare(wasRunning);
  }

  // A window starts focused: with no window manager to grant focus (a bare X server) the
  // game still runs until the focus is seen to go.
  bool Running() const { return focused_ && !background_ && !minimized_ && !menu_; }
  // Nothing of the window can be seen: no frame is worth drawing.
  bool OutOfSight() const { return background_ || minimized_; }
  bool MenuOpen() const { return menu_; }

 private:
  Change Compare(bool wasRunning) const {
    Change c;
    c.paused = wasRunning && !Running();
    c.resumed = !wasRunning && Running();
    return c;
  }

  bool focused_ = true;
  bool background_ = false;
  bool minimized_ = false;
  bool menu_ = false;
};

}  // namespace tj::app
