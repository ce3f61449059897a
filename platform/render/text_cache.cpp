// Renders texts with SDL2_ttf and keeps their textures keyed by (text, size, alignment).
#include "platform/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include "platform/render/gl_api.h"

#include <algorithm>
#include <cstdio>

namespace tj::render {

namespace {
constexpr std::uint64_t kKeepFrames = 120;  // unused this long: the texture goes
}  // namespace

TextCache::~TextCache() {
  Shutdown();
}

bool TextCache::Init(const std::vector<std::string>& candidates, std::string& error) {
  // SDL2_ttf counts its starts: a start of our own, paired with the quit in Shutdown, leaves
  // other users of the library (the layout's font metrics) running.
  if (TTF_Init() != 0) {
    error = std::string("Cannot start SDL2_ttf: ") + TTF_GetError();
    return false;
  }
  ttfStarted_ = true;
  std::string tried;
  for (const std::string& path : candidates) {
    // The probe is the first size of the table: the file is read into memory once, here, and
    // every size is opened from it.
    if (fonts_.Get(path.c_str(), 32) != nullptr) {
      fontPath_ = path;
      // The places of the texts, made now rather than while playing.
      entries_.reserve(kPooledTexts);
      spare_.reserve(kPooledTexts);
      while (spare_.size() < kPooledTexts) {
        entries_.clear();
        spare_.push_back(entries_.extract(entries_.emplace(std::string(), Entry{}).first));
        spare_.back().key().reserve(kKeyRoom);
      }
      key_.reserve(kKeyRoom);
      text_.reserve(kKeyRoom);
      return true;
    }
    tried += "\n  " + path + ": " + TTF_GetError();
    fonts_.CloseAll();  // the next candidate is read afresh
  }
  error = "No usable font (install fonts-dejavu-core):" + tried;
  return false;
}

void TextCache::Shutdown() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture.id);
  entries_.clear();
  spare_.clear();
  fonts_.CloseAll();
  warned_.reset();
  if (ttfStarted_) {
    TTF_Quit();
    ttfStarted_ = false;
  }
}

TTF_Font* TextCache::Font(int pixelSize) {
  TTF_Font* font = fonts_.Get(fontPath_.c_str(), pixelSize);
  // Once a size: the table may be shared, so whether it was tried before says nothing of
  // whether this was said.
  const std::size_t slot = static_cast<std::size_t>(FontsBySize::Clamp(pixelSize) - kMinFontPixels);
  if (font == nullptr && !warned_[slot]) {
    warned_[slot] = true;
    std::fprintf(stderr, "warning: cannot open font %s at %d px: %s\n", fontPath_.c_str(),
                 pixelSize, TTF_GetError());
  }
  return font;
}

const TextureInfo* TextCache::Get(std::string_view text, int pixelSize, TextAlign align) {
  if (text.empty() || fontPath_.empty()) return nullptr;
  pixelSize = FontsBySize::Clamp(pixelSize);
  key_.assign(text);
  key_.push_back('\x1f');
  key_.push_back(static_cast<char>('0' + static_cast<int>(align)));
  for (int v = pixelSize; v > 0; v /= 10) key_.push_back(static_cast<char>('0' + v % 10));
  auto it = entries_.find(key_);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture.id != 0 ? &it->second.texture : nullptr;
  }

  Entry entry;
  entry.lastUsed = frame_;
  if (TTF_Font* font = Font(pixelSize)) {
    text_.assign(text);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (text_.find('\n') != std::string::npos) {
      TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                    : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_CENTER);
      surface = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), white, 0);
    } else {
      surface = TTF_RenderUTF8_Blended(font, text_.c_str(), white);
    }
    if (surface == nullptr) {
      std::fprintf(stderr, "warning: cannot render text \"%s\": %s\n", text_.c_str(),
                   TTF_GetError());
    } else {
      // SDL2_ttf gives ARGB8888; UploadSurface converts to ABGR8888, i.e. GL_RGBA bytes.
      entry.texture = UploadSurface(surface, false);
      SDL_FreeSurface(surface);
    }
  }
  Entries::iterator inserted;
  if (!spare_.empty()) {
    Entries::node_type place = std::move(spare_.back());
    spare_.pop_back();
    place.key().assign(key_);
    place.mapped() = entry;
    inserted = entries_.insert(std::move(place)).position;
  } else {
    inserted = entries_.emplace(key_, entry).first;
  }
  return inserted->second.texture.id != 0 ? &inserted->second.texture : nullptr;
}

void TextCache::EndFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      glDeleteTextures(1, &it->second.texture.id);
      const auto gone = it++;
      if (spare_.size() < spare_.capacity()) {
        spare_.push_back(entries_.extract(gone));
      } else {
        entries_.erase(gone);
      }
    } else {
      ++it;
    }
  }
}

}  // namespace tj::render
