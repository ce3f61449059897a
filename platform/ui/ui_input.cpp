// UiInput: the per-frame UI hit test for the mouse and every touch, and button clicks.
#include "platform/ui/ui_input.h"

#include <algorithm>
#include <vector>

#include "platform/frame/canvas_math.h"
#include "platform/scene/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_tree.h"

namespace tj {

namespace {

// A button takes hits over its whole rect; images and texts only when they ask to.
bool TakesHits(const UiTree::Item& item) {
  return item.button || (item.image && item.image->TakesPointer()) ||
         (item.text && item.text->TakesPointer());
}

}  // namespace

struct UiInput::Impl {
  struct Hit {
    frame::CanvasRect rect;
    Button* button;  // where a press on this element goes, or nullptr
  };
  // What a pointer is over this frame.
  struct Target {
    bool over = false;
    Button* button = nullptr;
  };
  struct TouchHover {
    int fingerId;
    bool over;
  };
  struct Press {
    int fingerId;
    Ref<Button> button;
    bool inside;
  };

  // The scene's UI objects, kept from frame to frame until its structure changes; the frame
  // collection walks it too.
  UiTree tree;
  // Reused every frame; they keep their capacity.
  std::vector<Hit> hits;
  std::vector<TouchHover> touchHover;
  std::vector<Ref<Button>> clicks;

  bool mouseOver = false;
  Ref<Button> mousePress;
  bool mouseInside = false;
  std::vector<Press> touchPresses;

  // Fingers a phone tracks at once, with room to spare: the lists of touches and the clicks
  // of a frame never grow while playing.
  static constexpr std::size_t kFingers = 16;
  Impl() {
    touchHover.reserve(kFingers);
    touchPresses.reserve(kFingers);
    clicks.reserve(kFingers);
  }

  Target At(glm::vec2 point) const {
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
      if (it->rect.Contains(point)) return {true, it->button};
    }
    return {};
  }

  // An interactable button becomes the press; anything else (no button, a disabled one)
  // presses nothing.
  static Button* Pressable(Button* b) { return b && b->Interactable() ? b : nullptr; }

  void Release(const Ref<Button>& pressed, Button* under) {
    Button* b = pressed.Get();
    if (b && b == under && b->Interactable()) clicks.emplace_back(b);
  }

  Press* FindPress(int fingerId) {
    for (Press& p : touchPresses) {
      if (p.fingerId == fingerId) return &p;
    }
    return nullptr;
  }
  void DropPress(int fingerId) {
    std::erase_if(touchPresses, [fingerId](const Press& p) { return p.fingerId == fingerId; });
  }

  void Mouse(const InputState& input, bool touchesReported) {
    const Target t = input.mousePresent ? At(input.mousePosition) : Target{};
    mouseOver = t.over;
    if (touchesReported) return;
    if (!input.mousePresent) {
      if (input.pointerUp) mousePress.Reset();
      return;
    }
    if (input.pointerDown) mousePress = Ref<Button>(Pressable(t.button));
    mouseInside = mousePress.Get() != nullptr && mousePress.Get() == t.button;
    if (input.pointerUp) {
      Release(mousePress, t.button);
      mousePress.Reset();
      mouseInside = false;
    }
  }

  void Touches(const InputState& input) {
    touchHover.clear();
    for (const Touch& touch : input.touches) {
      const Target t = At(touch.position);
      touchHover.push_back({touch.fingerId, t.over});
      switch (touch.phase) {
        case TouchPhase::Began: {
          DropPress(touch.fingerId);
          if (Button* b = Pressable(t.button)) touchPresses.push_back({touch.fingerId, b, true});
          break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
          if (Press* p = FindPress(touch.fingerId)) p->inside = p->button.Get() == t.button;
          break;
        case TouchPhase::Ended:
          if (Press* p = FindPress(touch.fingerId)) Release(p->button, t.button);
          DropPress(touch.fingerId);
          break;
        case TouchPhase::Canceled:
          DropPress(touch.fingerId);
          break;
      }
    }
  }

  void DeliverClicks() {
    // A click may hide, disable or destroy another button released in the same frame; that
    // one then does not click, as if its release had come after.
    for (const Ref<Button>& ref : clicks) {
      Button* b = ref.Get();
      if (b && b->ActiveAndLive() && b->Interactable()) b->Click();
    }
    clicks.clear();
  }
};

UiInput::UiInput() : impl_(std::make_unique<Impl>()) {}
UiInput::~UiInput() = default;

void UiInput::Process(Scene& scene, const InputState& input) {
  Impl& m = *impl_;
  m.hits.clear();
  if (m.tree.Stale(scene)) Remake(scene);
  // Only the mouse and the touches are hit-tested: with neither there is nothing to find
  // under them, what a pointer is over reads false, and no press can end in a click.
  if (!input.mousePresent && input.touches.empty()) {
    m.mouseOver = false;
    if (input.pointerUp) m.mousePress.Reset();
    m.touchHover.clear();
    return;
  }
  HitTest(scene, input);
}

// The UI list made again after the structure changed, and room for a hit on every object of
// it before the first press needs it (the room is only ever added to).
void UiInput::Remake(const Scene& scene) {
  Impl& m = *impl_;
  m.tree.Prepare(scene);
  m.hits.reserve(m.tree.Size());
}

// Out of line: the frames with no pointer, most of them headless and on a phone between
// touches, return before it without setting up for it.
void UiInput::HitTest(Scene& scene, const InputState& input) {
  Impl& m = *impl_;
  m.tree.ForEach(scene, canvasSize_,
                 [&m](const UiTree::Item& item, const UiRect::Placement& p, Button* button) {
                   if (TakesHits(item)) m.hits.push_back({p.rect, button});
                 });
  m.Mouse(input, !input.touches.empty());
  m.Touches(input);
  // Clicks run after every pointer is read, so the handlers cannot pull the UI out from
  // under the hit test of this frame.
  m.DeliverClicks();
}

UiTree& UiInput::Tree() const {
  return impl_->tree;
}

bool UiInput::IsPointerOverElement(int pointerId) const {
  if (pointerId == -1) return impl_->mouseOver;
  for (const Impl::TouchHover& t : impl_->touchHover) {
    if (t.fingerId == pointerId) return t.over;
  }
  return false;
}

bool UiInput::CenterOf(const SceneObject& object, glm::vec2& out) const {
  frame::CanvasRect rect;
  if (!UiRect::WorldRect(object, canvasSize_, rect)) return false;
  out = {rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
  return true;
}

void UiInput::Reset() {
  Impl& m = *impl_;
  m.tree.Clear();
  m.hits.clear();
  m.touchHover.clear();
  m.clicks.clear();
  m.mouseOver = false;
  m.mousePress.Reset();
  m.mouseInside = false;
  m.touchPresses.clear();
}

Button* UiInput::PressedButton() const {
  if (Button* b = impl_->mousePress.Get()) return b;
  for (const Impl::Press& p : impl_->touchPresses) {
    if (Button* b = p.button.Get()) return b;
  }
  return nullptr;
}

bool UiInput::ShowsPressed(const Button& button) const {
  if (impl_->mousePress.Get() == &button && impl_->mouseInside) return true;
  for (const Impl::Press& p : impl_->touchPresses) {
    if (p.button.Get() == &button && p.inside) return true;
  }
  return false;
}

}  // namespace tj
