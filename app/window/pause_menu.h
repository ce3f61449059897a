// PauseMenu: the app's pause overlay over the game, with "Resume", "Quit" and the language
// the game is shown in, worked by mouse, touch, keys or a game controller's d-pad and south
// button through a focus ring.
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
  enum class Action { None, Resume, Quit, NextLanguage };
  // The buttons, top to bottom: the language choice is set apart below the two of the pause.
  enum Item { kResume = 0, kQuit = 1, kLanguage = 2, kItemCount = 3 };

  // Button size and gap in canvas units.
  static constexpr float kButtonWidth = 600.0f;
  static constexpr float kButtonHeight = 170.0f;
  static constexpr float kButtonGap = 70.0f;
  static constexpr float kRingWidth = 14.0f;
  static constexpr float kLanguageGap = 60.0f;  // more, between Quit and the language button

  // The language the game is shown in, by its own name ("Deutsch"), for the language button.
  void SetLanguageName(std::string name) { languageName_ = std::move(name); }
  // The language button's text, in English ("Language: Deutsch"); translated where drawn.
  std::string LanguageLabel() const {
    std::string label = N_("Language: %s");
    label.replace(label.find("%s"), 2, languageName_);
    return label;
  }

  // The focus starts on "Resume", so the south button or Enter straight away carries on.
  void Open() {
    open_ = true;
    focus_ = kResume;
    pressed_ = -1;
    pressFinger_ = -1;
  }
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  int Focus() const { return focus_; }

  // Where a button lies on a canvas of this size: stacked under the title, centred.
  static frame::CanvasRect ButtonRect(int item, glm::vec2 canvas) {
    const float x = (canvas.x - kButtonWidth) * 0.5f;
    const float top = canvas.y * 0.5f + kButtonHeight;
    const float y = top - static_cast<float>(item + 1) * kButtonHeight -
                    static_cast<float>(item) * kButtonGap - (item == kLanguage ? kLanguageGap : 0);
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
            focus_ = focus_ + 1 < kItemCount ? focus_ + 1 : kItemCount - 1;
            return Action::None;
          case Control::Enter:
          case Control::Space:
          case Control::PadSouth:
            return Activate(focus_);
        }
        return Action::None;
      case Type::ControlUp:
        return Action::None;
      case Type::MouseMove:
        if (const int item = ItemAt(e.canvas, canvas); item >= 0) focus_ = item;
        return Action::None;
      case Type::MouseDown:
        pressed_ = ItemAt(e.canvas, canvas);
        if (pressed_ >= 0) focus_ = pressed_;
        return Action::None;
      case Type::MouseUp:
        return Release(e.canvas, canvas);
      case Type::TouchDown:
        if (pressFinger_ >= 0) return Action::None;  // the first finger works the overlay
        pressFinger_ = e.fingerId;
        pressed_ = ItemAt(e.canvas, canvas);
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

  // Appends the overlay's items, drawn over the game and any advert: a dimming veil, the
  // title, the buttons and the focus ring.
  void Collect(glm::vec2 canvas, std::vector<frame::UiItem>& out) const {
    if (!open_) return;
    frame::UiItem veil;
    veil.x = 0;
    veil.y = 0;
    veil.w = canvas.x;
    veil.h = canvas.y;
    veil.color = {10, 14, 28, 190};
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

    static const std::array<const char*, 2> kLabels = {N_("Resume"), N_("Quit")};
    for (int i = 0; i < kItemCount; ++i) {
      const frame::CanvasRect r = ButtonRect(i, canvas);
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
      button.color = i == kResume     ? Color{76, 175, 80, 255}
                     : i == kLanguage ? Color{70, 110, 170, 255}
                                      : Color{120, 120, 140, 255};
      button.pressed = i == pressed_;
      out.push_back(button);

      frame::UiItem label;
      label.kind = frame::UiItem::Kind::Text;
      if (i == kLanguage) {
        // A language's name can be long ("Portugu\xC3\xAAs (Brasil)"): smaller, on one line.
        label.text = LanguageLabel();
        label.fontSize = 56.0f;
        label.wrap = false;
        label.shrink = true;
        label.minFontSize = 34.0f;
      } else {
        label.text = kLabels[static_cast<std::size_t>(i)];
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
  static int ItemAt(glm::vec2 at, glm::vec2 canvas) {
    for (int i = 0; i < kItemCount; ++i) {
      if (ButtonRect(i, canvas).Contains(at)) return i;
    }
    return -1;
  }

  Action Release(glm::vec2 at, glm::vec2 canvas) {
    const int pressed = pressed_;
    pressed_ = -1;
    if (pressed < 0 || ItemAt(at, canvas) != pressed) return Action::None;
    return Activate(pressed);
  }

  static Action Activate(int item) {
    return item == kQuit ? Action::Quit : item == kLanguage ? Action::NextLanguage : Action::Resume;
  }

  bool open_ = false;
  int focus_ = kResume;
  std::string languageName_ = "English";
  int pressed_ = -1;  // the button a press went down on, -1 none
  std::int64_t pressFinger_ = -1;
};

}  // namespace tj::app
