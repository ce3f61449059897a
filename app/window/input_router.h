// InputRouter: the window's pointer, touch and jump-key events into the engine's input state
// of a frame.
#pragma once

// It needs no window, GL or SDL: the tests link it as the window does.

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/frame/canvas_math.h"
#include "platform/frame/platform_events.h"

namespace tj::app {

class InputRouter {
 public:
  // Who this frame's events are for.
  enum class Target {
    Game,    // the running game
    Advert,  // an advert covers the screen: presses go to its close button only
    Nobody,  // the game is paused: events only keep track of what is held and where
  };

  struct Outcome {
    bool closeAdvert = false;  // a press landed on the advert's close button
  };

  // More than this many events waiting means the frames have stopped keeping up; the rest of
  // a burst is dropped rather than growing the queue without end.
  static constexpr std::size_t kMaxPending = 256;
  // Phones track about ten fingers; further fingers are ignored.
  static constexpr std::size_t kMaxFingers = 16;

  InputRouter() {
    pending_.reserve(kMaxPending);
    fingers_.reserve(kMaxFingers);
  }

  // Adds the events of one poll, in the order they happened.
  void Queue(const std::vector<frame::InputEvent>& events) {
    for (const frame::InputEvent& e : events) {
      if (pending_.size() < kMaxPending) pending_.push_back(e);
    }
  }

  // Hands the queued events to `target` for one frame; `in` is the runtime's input state,
  // already cleared of the last frame's presses. For the game, a press and a release of the
  // pointer never share a frame: a quick click that arrives in one poll becomes a press in
  // this frame and a release in the next, so every tap is seen down, held, then up, as on a
  // phone. Anything after the split waits for the next frame, keeping the order.
  Outcome Route(InputState& in, Target target, frame::CanvasRect closeButton);

  // The controls that jump: Space, Enter, the Up arrow and a controller's south button.
  static bool IsJumpControl(frame::Control c) {
    return c == frame::Control::Space || c == frame::Control::Enter ||
           c == frame::Control::Up || c == frame::Control::PadSouth;
  }

  // Events waiting for a later frame.
  std::size_t PendingCount() const { return pending_.size(); }

 private:
  enum class Edge { None, Press, Release };

  struct Finger {
    std::int64_t platformId = 0;
    int id = 0;  // small and reused, as phones number fingers
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
    bool changed = false;     // an event moved, began or ended it this frame
    bool known = false;       // the game saw it begin and has not seen it end
    bool lifted = false;      // ended this frame
    bool endedKnown = false;  // lifted while the game knew it: report the end
  };

  static bool IsJump(const frame::InputEvent& e) {
    return (e.type == frame::InputEvent::Type::ControlDown ||
            e.type == frame::InputEvent::Type::ControlUp) &&
           IsJumpControl(e.control);
  }
  static bool IsPress(const frame::InputEvent& e) {
    return e.type == frame::InputEvent::Type::MouseDown ||
           e.type == frame::InputEvent::Type::TouchDown ||
           (e.type == frame::InputEvent::Type::ControlDown && IsJumpControl(e.control));
  }
  static bool IsRelease(const frame::InputEvent& e) {
    return e.type == frame::InputEvent::Type::MouseUp ||
           e.type == frame::InputEvent::Type::TouchUp ||
           (e.type == frame::InputEvent::Type::ControlUp && IsJumpControl(e.control));
  }
  static std::uint32_t Bit(frame::Control c) { return 1u << static_cast<unsigned>(c); }

  bool PointerHeldElsewhere() const;

  Finger* FindFinger(std::int64_t platformId);

  int FreeFingerId() const;

  std::vector<frame::InputEvent> pending_;
  std::vector<Finger> fingers_;
  bool mouseSeen_ = false;
  glm::vec2 mousePosition_{0.0f};
  bool mouseHeld_ = false;
  bool mouseKnown_ = false;  // the game saw the mouse press and not yet its release
  std::uint32_t jumpHeld_ = 0;  // the jump controls down now, one bit each
  bool jumpKnown_ = false;      // the game saw the jump press and not yet its release
};

}  // namespace tj::app
