// Text: alignment words and the scene fields.
#include "platform/ui/text.h"

#include "platform/load/component_registry.h"

namespace tj {

const bool Text::registered = RegisterComponent<Text>("Text", &Text::Describe);

bool Text::ParseAlign(const std::string& word, render::TextAlign& out) {
  if (word == "left") {
    out = render::TextAlign::Left;
  } else if (word == "center") {
    out = render::TextAlign::Center;
  } else if (word == "right") {
    out = render::TextAlign::Right;
  } else {
    return false;
  }
  return true;
}

const char* Text::AlignName(render::TextAlign align) {
  switch (align) {
    case render::TextAlign::Left:
      return "left";
    case render::TextAlign::Right:
      return "right";
    case render::TextAlign::Center:
      break;
  }
  return "center";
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
            std::string word;
            if (auto err = fields::ReadString(v, word); !err.empty()) return err;
            if (!ParseAlign(word, static_cast<Text&>(c).align_)) {
              return "align must be \"left\", \"center\" or \"right\", got \"" + word + "\"";
            }
            return "";
          },
          [](const Component& c) {
            return std::string(AlignName(static_cast<const Text&>(c).align_));
          })
      .Field("raycastTarget", &Text::raycastTarget_);
}

}  // namespace tj
