// What the platform reported to the game in one frame: pointer, touch and key input, focus and
// lifecycle changes. The window fills it from SDL; the input router and the pause gate read it.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace tj::frame {

// One pointer or key event; positions are already in canvas units (origin bottom-left, Y up).
struct InputEvent {
  enum class Type {
    MouseDown,  // left button (button 0) pressed
    MouseUp,
    MouseMove,
    TouchDown,
    TouchMove,
    TouchUp,
    SpaceDown,  // key repeats are left out
    SpaceUp,
  };
  Type type = Type::MouseDown;
  std::int64_t fingerId = -1;  // touch events only; -1 for the mouse and keys
  glm::vec2 canvas{0.0f};      // canvas units; zero for keys
  glm::vec2 pixel{0.0f};       // drawable pixels, origin top-left, Y down; zero for keys
};

// What the platform reported since the last poll. Flags stay false when nothing happened.
struct WindowEvents {
  bool quitRequested = false;  // window closed, Ctrl-C, or the OS asked the app to quit
  bool focusLost = false;      // keyboard focus left the window
  bool focusGained = false;
  bool enteringBackground = false;  // the app is going to the background: flush the save store
  bool enteredForeground = false;
  bool resized = false;   // drawableWidth/Height changed
  int drawableWidth = 0;  // pixels, always the current size
  int drawableHeight = 0;
  std::vector<InputEvent> input;  // in the order they happened; capacity is kept between polls
  // Back to "nothing happened"; the drawable size stays, it is always current.
  void Clear() {
    quitRequested = focusLost = focusGained = false;
    enteringBackground = enteredForeground = resized = false;
    input.clear();
  }
};

}  // namespace tj::frame
