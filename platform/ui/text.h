// Text: a label on the UI, drawn in its rect with a size, colour and alignment.
#pragma once

#include <string>

#include "platform/render/frame_data.h"
#include "platform/scene/component.h"

namespace tj {

template <class T>
class TypeBuilder;

class Text : public Component {
 public:
  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // Canvas units.
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  // Horizontal placement inside the rect; the text is always centred vertically.
  render::TextAlign Align() const { return align_; }
  void SetAlign(render::TextAlign align) { align_ = align; }
  // Lines break at spaces to stay within the rect's width (explicit line breaks always do).
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap) { wrap_ = wrap; }
  // Whether the text is drawn smaller, down to MinFontSize, when it does not fit its rect.
  // Only the drawn size changes; the text stays as it is.
  bool ShrinkToFit() const { return shrinkToFit_; }
  void SetShrinkToFit(bool shrink) { shrinkToFit_ = shrink; }
  float MinFontSize() const { return minFontSize_; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool takesHits) { raycastTarget_ = takesHits; }

  // "left", "center", "right"; false for any other word.
  static bool ParseAlign(const std::string& word, render::TextAlign& out);
  static const char* AlignName(render::TextAlign align);

 private:
  static void Describe(TypeBuilder<Text>& t);
  static const bool registered;

  std::string text_;
  float fontSize_ = 60.0f;
  Color color_;
  render::TextAlign align_ = render::TextAlign::Center;
  bool wrap_ = true;
  bool shrinkToFit_ = false;
  float minFontSize_ = 12.0f;
  bool raycastTarget_ = true;
};

}  // namespace tj
