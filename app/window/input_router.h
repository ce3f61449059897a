// InputRouter: the window's pointer, touch and Space events into the engine's input state of a
// frame.
#pragma once

// Header-only on purpose: the unit tests link no window code, and this needs none of it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/frame/canvas_math.h"
#include "platform/frame/platform_events.h"
#include "platform/input/input_state.h"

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
      mouseKnown_ = spaceKnown_ = false;
      for (Finger& f : fingers_) f.known = false;
    }
    for (Finger& f : fingers_) f.changed = false;

    Edge edge = Edge::None;
    bool pressed = false;
    bool released = false;
    std::size_t used = 0;
    for (; used < pending_.size(); ++used) {
      const frame::InputEvent& e = pending_[used];
      if (toGame && ((IsPress(e.type) && edge == Edge::Release) ||
                     (IsRelease(e.type) && edge == Edge::Press))) {
        break;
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
          }
          break;
        case frame::InputEvent::Type::MouseUp:
          mouseSeen_ = true;
          mousePosition_ = e.canvas;
          if (mouseHeld_) {
            mouseHeld_ = false;
            release(mouseKnown_);
          }
          break;
        case frame::InputEvent::Type::SpaceDown:
          // Space is a click of the primary button wherever the mouse pointer is.
          if (!spaceHeld_) {
            spaceHeld_ = true;
            press(spaceKnown_, mousePosition_, mouseSeen_);
          }
          break;
        case frame::InputEvent::Type::SpaceUp:
          if (spaceHeld_) {
            spaceHeld_ = false;
            release(spaceKnown_);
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
    bool held = mouseKnown_ || spaceKnown_;
    for (const Finger& f : fingers_) held = held || f.known;
    in.pointerHeld = held;
    // On a phone there is no mouse pointer: a frame with touches leaves only the touches to
    // hit-test. Over an advert or while paused the game has no pointer at all.
    in.mousePresent = toGame && mouseSeen_ && in.touches.empty();
    in.mousePosition = mousePosition_;
    return outcome;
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

  static bool IsPress(frame::InputEvent::Type t) {
    return t == frame::InputEvent::Type::MouseDown || t == frame::InputEvent::Type::SpaceDown ||
           t == frame::InputEvent::Type::TouchDown;
  }
  static bool IsRelease(frame::InputEvent::Type t) {
    return t == frame::InputEvent::Type::MouseUp || t == frame::InputEvent::Type::SpaceUp ||
           t == frame::InputEvent::Type::TouchUp;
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
  bool spaceHeld_ = false;
  bool spaceKnown_ = false;
};

}  // namespace tj::app
