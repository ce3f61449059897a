// One font file opened at each pixel size it is asked for, kept until closed: a table with a
// place for every size the text is drawn at, so finding or opening a size allocates nothing
// of ours (SDL2_ttf's own memory aside, and the file's bytes, read once at the first size).
#pragma once

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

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
  // nullptr when it does not open (tried once). `path` must be NUL-terminated. The file is
  // read into memory at the first size and every size is opened from those bytes: opening
  // from the file reads its tables again, a seek and a read at a time, for each size.
  TTF_Font* Get(const char* path, int pixelSize) {
    Slot& slot = slots_[static_cast<std::size_t>(Clamp(pixelSize) - kMinFontPixels)];
    if (!slot.tried) {
      slot.tried = true;
      slot.font = path != nullptr && *path != '\0' ? Open(path, Clamp(pixelSize)) : nullptr;
      if (slot.font != nullptr) TTF_SetFontHinting(slot.font, TTF_HINTING_LIGHT);
    }
    return slot.font;
  }
  // Whether `pixelSize` was asked for (opened or not) since the last CloseAll.
  bool Tried(int pixelSize) const {
    return slots_[static_cast<std::size_t>(Clamp(pixelSize) - kMinFontPixels)].tried;
  }
  // Closes every font opened; needs SDL2_ttf still running.
  void CloseAll() {
    for (Slot& slot : slots_) {
      if (slot.font != nullptr) TTF_CloseFont(slot.font);
      slot = {};
    }
    // No font reads the bytes any more.
    bytes_.clear();
    bytes_.shrink_to_fit();
    bytesPath_.clear();
    bytesTried_ = false;
  }
  // Whether the sizes of `path` are opened from its bytes in memory (read at the first size).
  bool InMemory(const char* path) const { return !bytes_.empty() && bytesPath_ == path; }

 private:
  // From the bytes of `path` in memory, read at the first size asked of the table; from the
  // file itself when it cannot be read whole (SDL2_ttf then says why it does not open), or
  // for a path other than the one read (the fonts open already still read those bytes).
  TTF_Font* Open(const char* path, int pixelSize) {
    if (!bytesTried_) {
      bytesTried_ = true;
      bytesPath_ = path;
      ReadWhole(path, bytes_);
    }
    if (bytes_.empty() || bytesPath_ != path) return TTF_OpenFont(path, pixelSize);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    return rw != nullptr ? TTF_OpenFontRW(rw, 1, pixelSize) : TTF_OpenFont(path, pixelSize);
  }
  // The whole file into `out`; left empty when it cannot be opened or read, is empty, or is
  // larger than a memory stream can hold.
  static void ReadWhole(const char* path, std::vector<unsigned char>& out) {
    out.clear();
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (rw == nullptr) return;
    const Sint64 size = SDL_RWsize(rw);
    constexpr Sint64 kLargest = 0x7fffffff;  // a memory stream's size is an int
    if (size > 0 && size <= kLargest) {
      out.resize(static_cast<std::size_t>(size));
      if (SDL_RWread(rw, out.data(), 1, out.size()) != out.size()) out.clear();
    }
    SDL_RWclose(rw);
    if (out.empty()) out.shrink_to_fit();
  }

  struct Slot {
    TTF_Font* font = nullptr;
    bool tried = false;
  };
  std::array<Slot, kMaxFontPixels - kMinFontPixels + 1> slots_{};
  std::vector<unsigned char> bytes_;  // the file the fonts are opened from, while any is open
  std::string bytesPath_;
  bool bytesTried_ = false;
};

}  // namespace tj
