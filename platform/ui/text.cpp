// Text: alignment words and the scene fields.
#include "platform/ui/text.h"

#include "platform/load/component_registry.h"
#include "platform/load/named_values.h"

namespace tj {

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
  t.Field("text", &Text::text_)
      .CustomField(
          "fontSize",
          [](Component& c, const nlohmann::json& v, LoadContext&) -> std::string {
            float size = 0.0f;
            if (auto err = fields::ReadFloat(v, size); !err.empty()) return err;
            if (!(size > 0.0f)) return "a font size must be above 0, got " + FormatFloat(size);
            static_cast<Text&>(c).fontSize_ = size;
            return "";
          },
          [](const Component& c) { return FormatFloat(static_cast<const Text&>(c).fontSize_); })
      .Field("color", &Text::color_)
      .CustomField(
          "align",
          [](Component& c, const nlohmann::json& v, LoadContext&) -> std::string {
            return ReadNamed(v, kAligns, "alignment", static_cast<Text&>(c).align_);
          },
          [](const Component& c) {
            return std::string(AlignName(static_cast<const Text&>(c).align_));
          })
      .Field("raycastTarget", &Text::takesPointer_);
}

}  // namespace tj
