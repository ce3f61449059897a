// Routing the window's input events into the engine's input state, frame by frame.
#include "app/window/input_router.h"

#include <algorithm>

namespace tj::app {

InputRouter::Outcome InputRouter::Route(InputState& in, Target target,
                                        frame::CanvasRect closeButton) {
  Outcome outcome;
  const bool toGame = target == Target::Game;
  // Room for every finger tracked, taken at the first frame rather than at the first touch.
  if (in.touches.capacity() < kMaxFingers) in.touches.reserve(kMaxFingers);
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

bool InputRouter::PointerHeldElsewhere() const {
  bool held = mouseKnown_;
  for (const Finger& f : fingers_) held = held || f.known;
  return held;
}

InputRouter::Finger* InputRouter::FindFinger(std::int64_t platformId) {
  for (Finger& f : fingers_) {
    if (f.platformId == platformId && !f.lifted) return &f;
  }
  return nullptr;
}

// A finger lifted this frame keeps its number until the frame is over, so no two touches of
// one frame share a number.
int InputRouter::FreeFingerId() const {
  for (int id = 0;; ++id) {
    const bool taken = std::any_of(fingers_.begin(), fingers_.end(),
                                   [id](const Finger& f) { return f.id == id; });
    if (!taken) return id;
  }
}

}  // namespace tj::app
