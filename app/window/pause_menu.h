// PauseMenu: the app's pause overlay over the game, with "Resume", "Map" (with the extras),
// "Quit" and the language the game is shown in, worked by mouse, touch, keys or a game
// controller's d-pad and south button through a focus ring.
#pragma once

// Header-only on purpose: the unit tests link no window code, and this needs none of it. The
// overlay is the app's, not a scene's: no game component sees it or its buttons.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/frame/canvas_math.h"
#include "platform/frame/frame_data.h"
#include "platform/frame/platform_events.h"
#include "platform/texts/translator.h"

namespace tj::app {

class PauseMenu {
 public:
  // NextLanguage: the language button was pressed; the app moves on to the next language
  // and tells the menu its name.
  enum class Action { None, Resume, Quit, Map, NextLanguage };
  // The buttons; top to bottom Resume, Map (when shown), Quit, and set apart below them the
  // language button.
  enum Item { kResume = 0, kQuit = 1, kMap = 2, kLanguage = 3 };

  // Whether the overlay offers the map of the worlds, with `label` on its button.
  void ShowMap(bool show, std::string label = N_("Map")) {
    showMap_ = show;
    mapLabel_ = std::move(label);
  }
  int ItemCount() const { return showMap_ ? 4 : 3; }

  // The language the game is shown in, by its own name ("Deutsch"), for the language button.
  void SetLanguageName(std::string name) { languageName_ = std::move(name); }
  // The language button's text, in English ("Language: Deutsch"); translated where drawn.
  std::string LanguageLabel() const {
    std::string label = N_("Language: %s");
    label.replace(label.find("%s"), 2, languageName_);
    return label;
  }

  // Button size and gap in canvas units.
  static constexpr float kButtonWidth = 600.0f;
  static constexpr float kButtonHeight = 170.0f;
  static constexpr float kButtonGap = 70.0f;
  static constexpr float kRingWidth = 14.0f;
  static constexpr float kLanguageGap = 60.0f;  // more, above the language button

  // The focus starts on "Resume", so the south button or Enter straight away carries on.
  void Open() {
    open_ = true;
    focus_ = 0;
    pressed_ = -1;
    pressFinger_ = -1;
  }
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  int Focus() const { return ItemAt(focus_); }

  // Where the button of `item` lies on a canvas of this size.
  frame::CanvasRect RectOf(int item, glm::vec2 canvas) const {
    return PlaceRect(PlaceOf(item), canvas);
  }
  // Where the button at place `item` (0 the top one) lies: stacked under the title, centred;
  // `setApart`, further down by kLanguageGap.
  static frame::CanvasRect ButtonRect(int item, glm::vec2 canvas, bool setApart = false) {
    const float x = (canvas.x - kButtonWidth) * 0.5f;
    const float top = canvas.y * 0.5f + kButtonHeight;
    const float y = top - static_cast<float>(item + 1) * kButtonHeight -
                    static_cast<float>(item) * kButtonGap - (setApart ? kLanguageGap : 0.0f);
    return {x, y, kButtonWidth, kButtonHeight};
  }

  // One event of the poll while the overlay is open. Escape, Start or the east button is
  // "Resume"; arrows and the d-pad move the focus; Enter, Space or the south button press the
  // focused button; a click or tap presses the button it goes down and comes up on.
  Action Handle(const frame::InputEvent& e, glm::vec2 canvas) {
    if (!open_) return Action::None;
    using Type = frame::InputEvent::Type;
    using frame::Control;
    switch (e.type) {
      case Type::ControlDown:
        switch (e.control) {
          case Control::Escape:
          case Control::PadStart:
          case Control::PadEast:
            return Action::Resume;
          case Control::Up:
          case Control::Left:
          case Control::PadUp:
          case Control::PadLeft:
            focus_ = focus_ > 0 ? focus_ - 1 : 0;
            return Action::None;
          case Control::Down:
          case Control::Right:
          case Control::PadDown:
          case Control::PadRight:
            focus_ = focus_ + 1 < ItemCount() ? focus_ + 1 : ItemCount() - 1;
            return Action::None;
          case Control::Enter:
          case Control::Space:
          case Control::PadSouth:
            return Activate(ItemAt(focus_));
        }
        return Action::None;
      case Type::ControlUp:
        return Action::None;
      case Type::MouseMove:
        if (const int place = PlaceAt(e.canvas, canvas); place >= 0) focus_ = place;
        return Action::None;
      case Type::MouseDown:
        pressed_ = PlaceAt(e.canvas, canvas);
        if (pressed_ >= 0) focus_ = pressed_;
        return Action::None;
      case Type::MouseUp:
        return Release(e.canvas, canvas);
      case Type::TouchDown:
        if (pressFinger_ >= 0) return Action::None;  // the first finger works the overlay
        pressFinger_ = e.fingerId;
        pressed_ = PlaceAt(e.canvas, canvas);
        if (pressed_ >= 0) focus_ = pressed_;
        return Action::None;
      case Type::TouchMove:
        return Action::None;
      case Type::TouchUp:
        if (e.fingerId != pressFinger_) return Action::None;
        pressFinger_ = -1;
        return Release(e.canvas, canvas);
    }
    return Action::None;
  }

  // The veil's colour: over the game it dims the level, which stays in view; over an advert
  // it is solid, so none of the advert's big lettering shows through "Paused".
  static constexpr Color kVeil{10, 14, 28, 190};
  static constexpr Color kVeilOverAdvert{10, 14, 28, 255};

  // Appends the overlay's items, drawn over the game and any advert (`overAdvert`: one shows
  // under it): a veil, the title, the buttons and the focus ring.
  void Collect(glm::vec2 canvas, std::vector<frame::UiItem>& out, bool overAdvert = false) const {
    if (!open_) return;
    frame::UiItem veil;
    veil.x = 0;
    veil.y = 0;
    veil.w = canvas.x;
    veil.h = canvas.y;
    veil.color = overAdvert ? kVeilOverAdvert : kVeil;
    out.push_back(veil);

    frame::UiItem title;
    title.kind = frame::UiItem::Kind::Text;
    title.text = N_("Paused");
    title.fontSize = 130.0f;
    title.x = 0;
    title.y = ButtonRect(kResume, canvas).y + kButtonHeight + 90.0f;
    title.w = canvas.x;
    title.h = 180.0f;
    out.push_back(title);

    for (int i = 0; i < ItemCount(); ++i) {
      const frame::CanvasRect r = PlaceRect(i, canvas);
      if (i == focus_) {
        frame::UiItem ring;
        ring.x = r.x - kRingWidth;
        ring.y = r.y - kRingWidth;
        ring.w = r.w + 2 * kRingWidth;
        ring.h = r.h + 2 * kRingWidth;
        ring.sprite = "button";
        ring.color = {255, 214, 64, 255};
        out.push_back(ring);
      }
      frame::UiItem button;
      button.x = r.x;
      button.y = r.y;
      button.w = r.w;
      button.h = r.h;
      button.sprite = "button";
      button.color = ItemAt(i) == kResume     ? Color{76, 175, 80, 255}
                     : ItemAt(i) == kMap      ? Color{70, 130, 220, 255}
                     : ItemAt(i) == kLanguage ? Color{70, 110, 170, 255}
                                              : Color{120, 120, 140, 255};
      button.pressed = i == pressed_;
      out.push_back(button);

      frame::UiItem label;
      label.kind = frame::UiItem::Kind::Text;
      if (ItemAt(i) == kLanguage) {
        // A language's name can be long ("Portugu\xC3\xAAs (Brasil)"): smaller, on one line.
        label.text = LanguageLabel();
        label.fontSize = 56.0f;
        label.wrap = false;
        label.shrink = true;
        label.minFontSize = 34.0f;
      } else {
        label.text = ItemAt(i) == kResume ? N_("Resume")
                     : ItemAt(i) == kMap  ? mapLabel_.c_str()
                                          : N_("Quit");
        label.fontSize = 80.0f;
        label.shrink = true;  // for a language with a longer word
        label.minFontSize = 48.0f;
      }
      label.x = r.x;
      label.y = r.y;
      label.w = r.w;
      label.h = r.h;
      out.push_back(label);
    }
  }

 private:
  // The item at a place from the top, and back.
  int ItemAt(int place) const {
    if (place == ItemCount() - 1) return kLanguage;
    if (!showMap_) return place;
    return place == 0 ? kResume : place == 1 ? kMap : kQuit;
  }
  int PlaceOf(int item) const {
    if (item == kLanguage) return ItemCount() - 1;
    if (!showMap_) return item;
    return item == kResume ? 0 : item == kMap ? 1 : 2;
  }
  frame::CanvasRect PlaceRect(int place, glm::vec2 canvas) const {
    return ButtonRect(place, canvas, ItemAt(place) == kLanguage);
  }
  int PlaceAt(glm::vec2 at, glm::vec2 canvas) const {
    for (int i = 0; i < ItemCount(); ++i) {
      if (PlaceRect(i, canvas).Contains(at)) return i;
    }
    return -1;
  }

  Action Release(glm::vec2 at, glm::vec2 canvas) {
    const int pressed = pressed_;
    pressed_ = -1;
    if (pressed < 0 || PlaceAt(at, canvas) != pressed) return Action::None;
    return Activate(ItemAt(pressed));
  }

  static Action Activate(int item) {
    return item == kQuit       ? Action::Quit
           : item == kMap      ? Action::Map
           : item == kLanguage ? Action::NextLanguage
                               : Action::Resume;
  }

  bool open_ = false;
  int focus_ = 0;      // the place of the focused button, 0 the top one
  int pressed_ = -1;  // the place of the button a press went down on, -1 none
  bool showMap_ = false;
  std::string mapLabel_ = N_("Map");
  std::string languageName_ = "English";
  std::int64_t pressFinger_ = -1;
};

}  // namespace tj::app
