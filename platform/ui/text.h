// Text: a label on the UI, drawn in its rect with a size, colour and alignment.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/frame/frame_data.h"
#include "platform/scene/component.h"

namespace tj {

template <class T>
class TypeBuilder;

class Text final : public Component {
 public:
  const std::string& GetText() const { return text_; }
  void SetText(std::string text) {
    text_ = std::move(text);
    stamp_ = Stamp();
    ShownChanged();
  }
  // A number unique in the process to what this label shows now: taken again at each
  // SetText, and new for each label made or copied (the scene file's text is set before
  // anything reads it). A reader that kept it knows, while it is the same, that the label
  // and its text are the ones it read.
  std::uint64_t TextStamp() const { return stamp_.value; }
  // Canvas units; set by the scene file.
  float FontSize() const { return fontSize_; }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  // Horizontal placement inside the rect, set by the scene file; the text is always centred
  // vertically.
  frame::TextAlign Align() const { return align_; }
  // Lines break at spaces to stay within the rect's width (explicit line breaks always do).
  bool Wrap() const { return wrap_; }
  // Whether the text is drawn smaller, down to MinFontSize, when it does not fit its rect.
  // Only the drawn size changes; the text stays as it is.
  bool ShrinkToFit() const { return shrinkToFit_; }
  float MinFontSize() const { return minFontSize_; }
  // Whether the label takes pointer hits (and so hides the world below it from taps).
  bool TakesPointer() const { return takesPointer_; }

  // "left", "center", "right"; false for any other word.
  static bool ParseAlign(const std::string& word, frame::TextAlign& out);
  static const char* AlignName(frame::TextAlign align);

 private:
  static void Describe(TypeBuilder<Text>& t);
  static const bool registered;

  struct Stamp {
    std::uint64_t value = Next();
    Stamp() = default;
    Stamp(const Stamp&) : value(Next()) {}
    Stamp& operator=(const Stamp&) {
      value = Next();
      return *this;
    }
    static std::uint64_t Next() {
      static std::atomic<std::uint64_t> last{0};
      return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }
  };

  std::string text_;
  Stamp stamp_;
  float fontSize_ = 60.0f;
  Color color_;
  frame::TextAlign align_ = frame::TextAlign::Center;
  bool wrap_ = true;
  bool shrinkToFit_ = false;
  float minFontSize_ = 12.0f;
  bool takesPointer_ = true;
};

}  // namespace tj
