// PauseGate: whether the game runs, from the window's focus and the app's background state.
#pragma once

// Header-only on purpose: the unit tests link no window code, and this needs none of it.

#include "platform/frame/platform_events.h"

namespace tj::app {

class PauseGate {
 public:
  struct Change {
    bool paused = false;   // the game just stopped: suspend the sound
    bool resumed = false;  // the game runs again: restart the frame clock, resume the sound
    bool flush = false;    // the app is going to the background: write the save file now
  };

  // `focusNow` is the platform's own word on the input focus; it settles a poll that both
  // lost and regained the focus, whose flags alone cannot say which came last.
  Change Apply(const frame::WindowEvents& e, bool focusNow) {
    const bool wasRunning = Running();
    if (e.focusLost && e.focusGained) {
      focused_ = focusNow;
    } else if (e.focusLost) {
      focused_ = false;
    } else if (e.focusGained) {
      focused_ = true;
    }
    if (e.enteringBackground) background_ = true;
    if (e.enteredForeground) background_ = false;
    Change c;
    c.paused = wasRunning && !Running();
    c.resumed = !wasRunning && Running();
    c.flush = e.enteringBackground;
    return c;
  }

  // A window starts focused: with no window manager to grant focus (a bare X server) the
  // game still runs until the focus is seen to go.
  bool Running() const { return focused_ && !background_; }
  bool InBackground() const { return background_; }

 private:
  bool focused_ = true;
  bool background_ = false;
};

}  // namespace tj::app
