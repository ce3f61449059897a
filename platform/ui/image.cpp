// Image: fill clamping, sprite name checks and the scene fields.
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/load/component_registry.h"
#include "platform/scene/scene.h"

namespace tj {

// Registers the image's scene fields and guards two of them: the fill stays within 0 to 1, and a
// sprite name must match a file when there is an assets folder. The fill read from a scene goes
// through SetFill, so it follows the same rule as one set at run time.
const bool Image::registered = RegisterComponent<Image>("Image", &Image::Describe);

void Image::SetFill(float amount) {
  // Clamp would let NaN through, since its comparisons with NaN are both false.
  if (std::isnan(amount)) return;
  fill_ = std::clamp(amount, 0.0f, 1.0f);
}

namespace {

std::string SpriteExists(const Component& owner, const std::string& name) {
  // Without an assets folder (scenes read from text in tests) there is nothing to look in.
  const std::filesystem::path& assets = owner.Services().AssetsDir();
  if (assets.empty()) return "";
  std::filesystem::path file = assets / "sprites" / name;
  // Any dot counts as an extension: "button" becomes "button.png", while "button.jpg" stays as
  // written.
  if (name.find('.') == std::string::npos) file += ".png";
  std::error_code ec;
  // With an error code the check does not throw; a path that cannot be examined is reported as
  // missing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    return "no sprite \"" + name + "\": " + file.string() + " does not exist";
  }
  return "";
}

}  // namespace

const FileNameRule Image::kSpriteFile{"sprite", "assets/sprites", &SpriteExists};

void Image::Describe(TypeBuilder<Image>& t) {
  t.FileName("sprite", &Image::sprite_, kSpriteFile)
      .Field("color", &Image::color_)
      .CustomField(
          "fillAmount",
          [](Component& c, const nlohmann::json& v, LoadContext&) -> std::string {
            float amount = 1.0f;
            if (auto err = fields::ReadFloat(v, amount); !err.empty()) return err;
            static_cast<Image&>(c).SetFill(amount);
            return "";
          },
          [](const Component& c) { return FormatFloat(static_cast<const Image&>(c).fill_); })
      .Field("fillHorizontal", &Image::fillHorizontal_)
      .Field("raycastTarget", &Image::takesPointer_);
}

}  // namespace tj
