// Text drawn once by SDL2_ttf into a texture and kept while it is still being shown.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/frame/frame_data.h"
#include "platform/render/gl_util.h"
#include "platform/text/fonts_by_size.h"

namespace tj::render {

using frame::TextAlign;

class TextCache {
 public:
  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Opens the first font file of `candidates` that loads. False with `error` set otherwise.
  bool Init(const std::vector<std::string>& candidates, std::string& error);
  void Shutdown();  // needs the GL context still current
  const std::string& FontPath() const { return fontPath_; }
  // The fonts the texts are drawn with, by pixel size, opened from FontPath() with light
  // hinting: for measuring with the very same ones (FontMetrics::ShareFonts).
  FontsBySize& Fonts() { return fonts_; }

  // The texture of `text` at `pixelSize` pixels; nullptr for an empty or unrenderable text.
  // Lines break only at '\n'; `align` places the lines of a multi-line text.
  const TextureInfo* Get(std::string_view text, int pixelSize, TextAlign align);

  // Called once a frame: drops texts not shown for a while (a changing counter would
  // otherwise pile up textures).
  void EndFrame();

  std::size_t Size() const { return entries_.size(); }

  // Texts whose places are made at Init, each with room for a text of kKeyRoom bytes: a text
  // drawn for the first time takes a place freed by one no longer shown, so a counting label
  // or a growing title allocates nothing. Only more texts than this at once allocate.
  static constexpr std::size_t kPooledTexts = 256;
  static constexpr std::size_t kKeyRoom = 64;

 private:
  struct Entry {
    TextureInfo texture;
    std::uint64_t lastUsed = 0;
  };
  using Entries = std::unordered_map<std::string, Entry>;
  TTF_Font* Font(int pixelSize);

  std::string fontPath_;
  FontsBySize fonts_;
  std::bitset<kMaxFontPixels - kMinFontPixels + 1> warned_;  // sizes that would not open
  Entries entries_;
  std::vector<Entries::node_type> spare_;  // places of texts gone, reused by new ones
  std::string key_;  // reused for look-ups so a hit allocates nothing
  std::string text_;
  std::uint64_t frame_ = 0;
  bool ttfStarted_ = false;
};

}  // namespace tj::render
