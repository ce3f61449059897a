// Text: alignment words and the scene fields.
#include "platform/ui/text.h"

#include "platform/load/component_registry.h"
#include "platform/load/named_values.h"

namespace tj {

// Registers the label's scene fields and converts alignment words to and from their enum values.
// ParseAlign, AlignName and the "align" field share one table, so they accept and print the same
// words.
const bool Text::registered = RegisterComponent<Text>("Text", &Text::Describe);

namespace {
constexpr NamedValue<frame::TextAlign> kAligns[] = {
    {"left", frame::TextAlign::Left},
    {"center", frame::TextAlign::Center},
    {"right", frame::TextAlign::Right},
};
}  // namespace

bool Text::ParseAlign(const std::string& word, frame::TextAlign& out) {
  return FindNamed(kAligns, word, out);
}

const char* Text::AlignName(frame::TextAlign align) {
  return NameOf(kAligns, align);
}

void Text::Describe(TypeBuilder<Text>& t) {
  // The two sizes are not compared here; FitText limits the minimum to the size asked for, so 80
  // against 60 acts as 60.
  t.Field("text", &Text::text_)
      .Field("fontSize", &Text::fontSize_, checks::Above(0.0f))
      .Field("color", &Text::color_)
      .Named("align", &Text::align_, kAligns, "alignment")
      .Field("wrap", &Text::wrap_)
      .Field("shrinkToFit", &Text::shrinkToFit_)
      .Field("minFontSize", &Text::minFontSize_, checks::Above(0.0f))
      .Field("raycastTarget", &Text::takesPointer_);
}

}  // namespace tj
