// What the platform reported to the game in one frame: pointer, touch and key input, focus and
// lifecycle changes. The window fills it from SDL; the input router and the pause gate read it.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace tj::frame {

// A key or game-controller button the game or the pause overlay listens to. Keys that
// only the window itself handles (fullscreen, quit) never become one.
enum class Control {
  Space,
  Enter,
  Up,
  Down,
  Left,
  Right,
  Escape,
  PadSouth,  // the bottom face button (A on most pads)
  PadEast,   // the right face button (B)
  PadStart,
  PadUp,  // the d-pad
  PadDown,
  PadLeft,
  PadRight,
};

// One pointer, key or controller event; positions are already in canvas units (origin
// bottom-left, Y up).
struct InputEvent {
  enum class Type {
    MouseDown,  // left button (button 0) pressed
    MouseUp,
    MouseMove,
    TouchDown,
    TouchMove,
    TouchUp,
    ControlDown,  // a key or controller button; key repeats are left out
    ControlUp,
  };
  Type type = Type::MouseDown;
  Control control = Control::Space;  // ControlDown/ControlUp only
  std::int64_t fingerId = -1;        // touch events only; -1 for the mouse and keys
  glm::vec2 canvas{0.0f};            // canvas units; zero for keys
  glm::vec2 pixel{0.0f};             // drawable pixels, origin top-left, Y down; zero for keys
};

// What the platform reported since the last poll. Flags stay false when nothing happened.
struct WindowEvents {
  bool quitRequested = false;  // window closed, Ctrl+Q, Ctrl-C, or the OS asked the app to quit
  bool focusLost = false;      // keyboard focus left the window
  bool focusGained = false;
  bool minimized = false;         // the window was iconified
  bool restored = false;          // ... and shown again
  bool toggleFullscreen = false;  // F11 or Alt+Enter
  bool enteringBackground = false;  // the app is going to the background: flush the save store
  bool enteredForeground = false;
  bool resized = false;   // drawableWidth/Height changed
  int drawableWidth = 0;  // pixels, always the current size
  int drawableHeight = 0;
  std::vector<InputEvent> input;  // in the order they happened; capacity is kept between polls
  // Back to "nothing happened"; the drawable size stays, it is always current.
  void Clear() {
    quitRequested = focusLost = focusGained = false;
    minimized = restored = toggleFullscreen = false;
    enteringBackground = enteredForeground = resized = false;
    input.clear();
  }
};

}  // namespace tj::frame
