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
  // taken into memory at the first size and every size is opened from those bytes: opening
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
  // Closes every font opened and lets go of the file's bytes; needs SDL2_ttf still running.
  void CloseAll();
  // Whether the sizes of `path` are opened from its bytes in memory (taken at the first size).
  bool InMemory(const char* path) const { return bytes_.Size() > 0 && bytesPath_ == path; }

 private:
  // The bytes of a font file: mapped where the system can (shared with its file cache, each
  // part read only when a font reads it), else read whole; none when the file cannot be
  // opened or read, is empty, or is larger than a memory stream can hold.
  class FileBytes {
   public:
    FileBytes() = default;
    ~FileBytes() { Release(); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    void Load(const char* path);
    void Release();
    const unsigned char* Data() const;
    std::size_t Size() const { return mappedSize_ > 0 ? mappedSize_ : read_.size(); }

   private:
    void* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
    std::vector<unsigned char> read_;
  };

  // From the bytes of `path` in memory, taken at the first size asked of the table; from the
  // file itself when they cannot be had (SDL2_ttf then says why it does not open), or for a
  // path other than the one taken (the fonts open already still read those bytes).
  TTF_Font* Open(const char* path, int pixelSize);

  struct Slot {
    TTF_Font* font = nullptr;
    bool tried = false;
  };
  std::array<Slot, kMaxFontPixels - kMinFontPixels + 1> slots_{};
  FileBytes bytes_;  // the file the fonts are opened from, while any is open
  std::string bytesPath_;
  bool bytesTried_ = false;
};

}  // namespace tj
