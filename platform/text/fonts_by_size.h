// One font file opened at each pixel size it is asked for, kept until closed: a table with a
// place for every size the text is drawn at, so finding or opening a size allocates nothing
// of ours (SDL2_ttf's own memory aside).
#pragma once

#include <SDL_ttf.h>

#include <algorithm>
#include <array>

namespace tj {

// The pixel sizes text is measured and drawn at; asked sizes are clamped into it.
inline constexpr int kMinFontPixels = 4;
inline constexpr int kMaxFontPixels = 400;

class FontsBySize {
 public:
  FontsBySize() = default;
  ~FontsBySize() { CloseAll(); }
  FontsBySize(const FontsBySize&) = delete;
  FontsBySize& operator=(const FontsBySize&) = delete;

  static int Clamp(int pixelSize) { return std::clamp(pixelSize, kMinFontPixels, kMaxFontPixels); }

  // The font at `pixelSize` (clamped), opened from `path` with light hinting on first use;
  // nullptr when it does not open (tried once). `path` must be NUL-terminated.
  TTF_Font* Get(const char* path, int pixelSize) {
    Slot& slot = slots_[static_cast<std::size_t>(Clamp(pixelSize) - kMinFontPixels)];
    if (!slot.tried) {
      slot.tried = true;
      slot.font = path != nullptr && *path != '\0' ? TTF_OpenFont(path, Clamp(pixelSize)) : nullptr;
      if (slot.font != nullptr) TTF_SetFontHinting(slot.font, TTF_HINTING_LIGHT);
    }
    return slot.font;
  }
  // Whether `pixelSize` was asked for (opened or not) since the last CloseAll.
  bool Tried(int pixelSize) const {
    return slots_[static_cast<std::size_t>(Clamp(pixelSize) - kMinFontPixels)].tried;
  }
  // Keeps an already opened font as the one at `pixelSize`.
  void Put(int pixelSize, TTF_Font* font) {
    Slot& slot = slots_[static_cast<std::size_t>(Clamp(pixelSize) - kMinFontPixels)];
    if (slot.font != nullptr) TTF_CloseFont(slot.font);
    slot = {font, true};
  }
  // Closes every font opened; needs SDL2_ttf still running.
  void CloseAll() {
    for (Slot& slot : slots_) {
      if (slot.font != nullptr) TTF_CloseFont(slot.font);
      slot = {};
    }
  }

 private:
  struct Slot {
    TTF_Font* font = nullptr;
    bool tried = false;
  };
  std::array<Slot, kMaxFontPixels - kMinFontPixels + 1> slots_{};
};

}  // namespace tj
