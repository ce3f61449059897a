// The pointer and touch state of one frame, in canvas units (origin bottom-left, Y up).
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace tj {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};
};

struct InputState {
  // Pointer button 0 went down / up during this frame (mouse, Space, or a touch that began).
  bool pointerDown = false;
  bool pointerUp = false;
  bool pointerHeld = false;
  // Where the mouse pointer is; absent until the mouse has been seen over the window.
  bool mousePresent = false;
  glm::vec2 mousePosition{0.0f};
  std::vector<Touch> touches;

  // Clears what lasts one frame only, keeping the held button and the mouse position.
  void BeginFrame() {
    pointerDown = false;
    pointerUp = false;
    touches.clear();
  }
};

}  // namespace tj
