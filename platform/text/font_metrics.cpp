// FontMetrics: SDL2_ttf fonts opened per pixel size on first use and kept.
#include "platform/text/font_metrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tj {

FontMetrics::~FontMetrics() {
  Close();
}

bool FontMetrics::Open(const std::string& path, std::string& error) {
  Close();
  // SDL2_ttf counts its starts, so each user starts and quits it once.
  if (TTF_Init() != 0) {
    error = std::string("Cannot start SDL2_ttf: ") + TTF_GetError();
    return false;
  }
  startedTtf_ = true;
  // The probe is a size of the table measured with: the file is read into memory there once
  // and every size is opened from it (a shared table has it open already).
  if (Fonts().Get(path.c_str(), 32) == nullptr) {
    error = "Cannot open font " + path + ": " + TTF_GetError();
    Close();
    return false;
  }
  path_ = path;
  return true;
}

void FontMetrics::Close() {
  fonts_.CloseAll();
  path_.clear();
  if (startedTtf_) {
    TTF_Quit();
    startedTtf_ = false;
  }
}

void FontMetrics::SetScale(float pixelsPerUnit) {
  scale_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
}

int FontMetrics::PixelSize(float size) const {
  return FontsBySize::Clamp(static_cast<int>(std::lround(size * scale_)));
}

TTF_Font* FontMetrics::Font(int pixelSize) const {
  return Fonts().Get(path_.c_str(), pixelSize);
}

float FontMetrics::Width(std::string_view line, float fontSize) const {
  if (line.empty()) return 0.0f;
  TTF_Font* font = Font(PixelSize(fontSize));
  if (font == nullptr) return 0.0f;
  scratch_.assign(line);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, scratch_.c_str(), &w, &h) != 0) return 0.0f;
  return static_cast<float>(w) / scale_;
}

float FontMetrics::LineHeight(float fontSize) const {
  TTF_Font* font = Font(PixelSize(fontSize));
  if (font == nullptr) return fontSize;
  return static_cast<float>(TTF_FontLineSkip(font)) / scale_;
}

}  // namespace tj
