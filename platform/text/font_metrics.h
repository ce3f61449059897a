// Text widths and line heights from a TrueType font (SDL2_ttf), with no window or GL.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/fonts_by_size.h"
#include "platform/ui/text_layout.h"

namespace tj {

class FontMetrics : public TextMeasure {
 public:
  FontMetrics() = default;
  ~FontMetrics() override;
  FontMetrics(const FontMetrics&) = delete;
  FontMetrics& operator=(const FontMetrics&) = delete;

  // Starts SDL2_ttf if it is not running and checks that `path` opens. False with `error`.
  bool Open(const std::string& path, std::string& error);
  // Measures with the fonts of `fonts` instead of a table of its own: those a renderer opened
  // from the same file, with the same hinting, to draw the text with. Each size is then
  // opened once, and a glyph measured is one the drawing finds loaded. nullptr: its own
  // again. `fonts` must outlive the use, or the next ShareFonts.
  void ShareFonts(FontsBySize* fonts) { shared_ = fonts; }
  void Close();

  // Pixels per unit of size: a size of s is measured with the font at round(s * scale) pixels
  // and answered in units again. The UI sets it to the canvas scale, so it measures what the
  // screen shows.
  void SetScale(float pixelsPerUnit);
  float Scale() const { return scale_; }

  // The pixel size a size is drawn at, clamped to what the font cache draws.
  int PixelSize(float size) const;

  float Width(std::string_view line, float fontSize) const override;
  float LineHeight(float fontSize) const override;

 private:
  TTF_Font* Font(int pixelSize) const;

  std::string path_;
  float scale_ = 1.0f;
  FontsBySize& Fonts() const { return shared_ != nullptr ? *shared_ : fonts_; }

  mutable FontsBySize fonts_;
  FontsBySize* shared_ = nullptr;           // not ours: see ShareFonts
  mutable std::string scratch_;             // NUL-terminated copy for SDL2_ttf
  bool startedTtf_ = false;
};

}  // namespace tj
