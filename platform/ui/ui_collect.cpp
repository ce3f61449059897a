// The UI items of a frame: images and texts with their rects, colours and button looks.
#include "platform/ui/ui_collect.h"

#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tree.h"

namespace tj {

namespace {
// The next item, reusing an earlier frame's item and the storage of its strings, so that a
// steady frame allocates nothing.
frame::UiItem& NextItem(std::vector<frame::UiItem>& out, std::size_t& used,
                        frame::UiItem::Kind kind, const frame::CanvasRect& r,
                        std::vector<std::string>* spare) {
  if (used == out.size()) {
    frame::UiItem& added = out.emplace_back();
    if (spare && spare->size() >= 2) {
      added.sprite = std::move(spare->back());
      spare->pop_back();
      added.text = std::move(spare->back());
      spare->pop_back();
    }
  }
  frame::UiItem& item = out[used++];
  std::string sprite = std::move(item.sprite);
  std::string text = std::move(item.text);
  item = frame::UiItem{};
  sprite.clear();
  text.clear();
  item.sprite = std::move(sprite);
  item.text = std::move(text);
  item.kind = kind;
  item.x = r.x;
  item.y = r.y;
  item.w = r.w;
  item.h = r.h;
  return item;
}
}  // namespace

void CollectUi(const Scene& scene, const UiInput& events, std::vector<frame::UiItem>& out,
               std::vector<std::string>* spare) {
  std::size_t used = 0;
  events.Tree().ForEach(
      scene, events.CanvasSize(),
      [&](const UiTree::Item& ui, const UiRect::Placement& p, Button* enclosing) {
        // Everything on or inside a button that cannot be pressed is greyed with it, its
        // label and icon included.
        const bool disabled = enclosing != nullptr && !enclosing->Interactable();
        // Text grows and shrinks with its box when a parent is scaled.
        const float textScale = std::abs(p.scale.y);
        const frame::CanvasRect& r = p.rect;
        if (const Image* image = ui.image) {
          frame::UiItem& item = NextItem(out, used, frame::UiItem::Kind::Image, r, spare);
          item.color = image->GetColor();
          item.sprite = image->Sprite();
          item.fill = image->ShownFill();
          item.fillHorizontal = image->FillHorizontal();
          item.disabled = disabled;
          // Only the button's own image shows that it is held down or waiting; a child
          // image is its own look.
          if (const Button* button = ui.button) {
            item.pressed = events.ShowsPressed(*button);
            item.notReady = !button->Interactable();
          }
        }
        if (const Text* text = ui.text) {
          frame::UiItem& item = NextItem(out, used, frame::UiItem::Kind::Text, r, spare);
          item.color = text->GetColor();
          item.text = text->GetText();
          item.fontSize = text->FontSize() * textScale;
          item.align = text->Align();
          item.wrap = text->Wrap();
          item.shrink = text->ShrinkToFit();
          item.minFontSize = text->MinFontSize() * textScale;
          item.disabled = disabled;
        }
      });
  if (spare) {
    for (std::size_t i = used; i < out.size() && spare->size() + 2 <= spare->capacity(); ++i) {
      spare->push_back(std::move(out[i].text));
      spare->push_back(std::move(out[i].sprite));
    }
  }
  out.resize(used);
}

}  // namespace tj
