// FontMetrics: SDL2_ttf fonts opened per pixel size on first use and kept.
#include "platform/text/font_metrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tj {

namespace {
// The range the renderer's text cache draws at.
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 400;
}  // namespace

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
  TTF_Font* probe = TTF_OpenFont(path.c_str(), 32);
  if (probe == nullptr) {
    error = "Cannot open font " + path + ": " + TTF_GetError();
    Close();
    return false;
  }
  fonts_.emplace(32, probe);
  TTF_SetFontHinting(probe, TTF_HINTING_LIGHT);
  path_ = path;
  return true;
}

void FontMetrics::Close() {
  for (auto& [size, font] : fonts_)
    if (font != nullptr) TTF_CloseFont(font);
  fonts_.clear();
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
  return std::clamp(static_cast<int>(std::lround(size * scale_)), kMinPixelSize, kMaxPixelSize);
}

TTF_Font* FontMetrics::Font(int pixelSize) const {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* font = path_.empty() ? nullptr : TTF_OpenFont(path_.c_str(), pixelSize);
  if (font != nullptr) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_.emplace(pixelSize, font);
  return font;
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
