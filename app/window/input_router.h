// InputRouter: the window's pointer, touch and jump-key events into the engine's input state
// of a frame.
#pragma once

// Header-only on purpose: the unit tests link no window code, and this needs none of it.

#include <algorithm>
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
  Outcome Route(InputState& in, Target target, frame::CanvasRect closeButton) {
    Outcome outcome;
    const bool toGame = target == Target::Game;
    // The game loses what it was holding when something else takes the screen, as a phone
    // cancels touches; a release later on is then nothing to it.
    if (!toGame) {
      mouseKnown_ = jumpKnown_ = false;
      for (Finger& f : fingers_) f.known = false;
    }
    for (Finger& f : fingers_) f.changed = false;

    Edge edge = Edge::None;
    // A jump key is a tap on free space: its press and release get frames in which the game
    // has no mouse pointer to hit-test, so they never share one with a pointer's press.
    bool keyEdge = false;
    bool pointerEdge = false;
    bool pressed = false;
    bool released = false;
    std::size_t used = 0;
    for (; used < pending_.size(); ++used) {
      const frame::InputEvent& e = pending_[used];
      if (toGame) {
        if ((IsPress(e) && edge == Edge::Release) || (IsRelease(e) && edge == Edge::Press)) break;
        const bool fromKey = IsJump(e);
        if ((fromKey && pointerEdge) || (!fromKey && keyEdge && (IsPress(e) || IsRelease(e)))) {
          break;
        }
      }
      // A press for the game, or a press on the advert's close button.
      auto press = [&](bool& known, glm::vec2 at, bool atKnown) {
        known = toGame;
        if (toGame) {
          pressed = true;
          edge = Edge::Press;
        } else if (target == Target::Advert && atKnown && closeButton.Contains(at)) {
          outcome.closeAdvert = true;
        }
      };
      auto release = [&](bool& known) {
        if (known) {
          released = true;
          edge = Edge::Release;
        }
        known = false;
      };
      switch (e.type) {
        case frame::InputEvent::Type::MouseMove:
          mouseSeen_ = true;
          mousePosition_ = e.canvas;
          break;
        case frame::InputEvent::Type::MouseDown:
          mouseSeen_ = true;
          mousePosition_ = e.canvas;
          if (!mouseHeld_) {
            mouseHeld_ = true;
            press(mouseKnown_, e.canvas, true);
            pointerEdge = pointerEdge || toGame;
          }
          break;
        case frame::InputEvent::Type::MouseUp:
          mouseSeen_ = true;
          mousePosition_ = e.canvas;
          if (mouseHeld_) {
            mouseHeld_ = false;
            pointerEdge = pointerEdge || mouseKnown_;
            release(mouseKnown_);
          }
          break;
        case frame::InputEvent::Type::ControlDown:
          if (!IsJump(e)) break;
          // Keys and controller buttons that jump are one button: the first down presses it.
          // A key has no place on the screen, so it never hits the advert's close button.
          if (jumpHeld_ == 0) {
            press(jumpKnown_, {}, false);
            keyEdge = keyEdge || toGame;
          }
          jumpHeld_ |= Bit(e.control);
          break;
        case frame::InputEvent::Type::ControlUp:
          if (!IsJump(e) || (jumpHeld_ & Bit(e.control)) == 0) break;
          jumpHeld_ &= ~Bit(e.control);
          if (jumpHeld_ == 0 && jumpKnown_) {
            jumpKnown_ = false;
            keyEdge = true;
            // A mouse button or finger still down keeps the pointer held: its own release
            // is the one that ends it.
            if (!PointerHeldElsewhere()) {
              released = true;
              edge = Edge::Release;
            }
          }
          break;
        case frame::InputEvent::Type::TouchDown: {
          if (FindFinger(e.fingerId) != nullptr || fingers_.size() >= kMaxFingers) break;
          const int id = FreeFingerId();
          Finger& f = fingers_.emplace_back();
          f.platformId = e.fingerId;
          f.id = id;
          f.position = e.canvas;
          f.phase = TouchPhase::Began;
          f.changed = true;
          press(f.known, e.canvas, true);
          pointerEdge = pointerEdge || toGame;
          break;
        }
        case frame::InputEvent::Type::TouchMove:
          if (Finger* f = FindFinger(e.fingerId)) {
            f->position = e.canvas;
            // A finger that began this frame still reports its beginning, at where it is now.
            if (!(f->changed && f->phase == TouchPhase::Began)) f->phase = TouchPhase::Moved;
            f->changed = true;
          }
          break;
        case frame::InputEvent::Type::TouchUp:
          if (Finger* f = FindFinger(e.fingerId)) {
            f->position = e.canvas;
            f->phase = TouchPhase::Ended;
            f->changed = true;
            f->lifted = true;
            // Reported once more, as ended, when the game saw it begin; gone below either way.
            f->endedKnown = f->known;
            pointerEdge = pointerEdge || f->known;
            release(f->known);
          }
          break;
      }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));

    if (toGame) {
      in.pointerDown = in.pointerDown || pressed;
      in.pointerUp = in.pointerUp || released;
      for (const Finger& f : fingers_) {
        if (!f.known && !f.endedKnown) continue;
        in.touches.push_back({f.id, f.changed ? f.phase : TouchPhase::Stationary, f.position});
      }
    }
    std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });
    in.pointerHeld = jumpKnown_ || PointerHeldElsewhere();
    // On a phone there is no mouse pointer: a frame with touches leaves only the touches to
    // hit-test. Over an advert or while paused the game has no pointer at all, and a frame
    // whose press or release came from a key has none either.
    in.mousePresent = toGame && mouseSeen_ && in.touches.empty() && !keyEdge;
    in.mousePosition = mousePosition_;
    return outcome;
  }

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

  bool PointerHeldElsewhere() const {
    bool held = mouseKnown_;
    for (const Finger& f : fingers_) held = held || f.known;
    return held;
  }

  Finger* FindFinger(std::int64_t platformId) {
    for (Finger& f : fingers_) {
      if (f.platformId == platformId && !f.lifted) return &f;
    }
    return nullptr;
  }

  // A finger lifted this frame keeps its number until the frame is over, so no two touches
  // of one frame share a number.
  int FreeFingerId() const {
    for (int id = 0;; ++id) {
      const bool taken = std::any_of(fingers_.begin(), fingers_.end(),
                                     [id](const Finger& f) { return f.id == id; });
      if (!taken) return id;
    }
  }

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
