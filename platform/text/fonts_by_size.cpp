// FontsBySize: every size of one font file opened from the file's bytes, taken once.
#include "platform/text/fonts_by_size.h"

#include <SDL.h>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define TAPJUMP_MAP_FONT_FILES 1
#endif

#include <climits>
#include <cstdint>

namespace tj {

namespace {
constexpr std::size_t kLargest = INT_MAX;  // a memory stream's size is an int
}  // namespace

void FontsBySize::CloseAll() {
  for (Slot& slot : slots_) {
    if (slot.font != nullptr) TTF_CloseFont(slot.font);
    slot = {};
  }
  // No font reads the bytes any more.
  bytes_.Release();
  bytesPath_.clear();
  bytesTried_ = false;
}

TTF_Font* FontsBySize::Open(const char* path, int pixelSize) {
  if (!bytesTried_) {
    bytesTried_ = true;
    bytesPath_ = path;
    bytes_.Load(path);
  }
  if (bytes_.Size() == 0 || bytesPath_ != path) return TTF_OpenFont(path, pixelSize);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.Data(), static_cast<int>(bytes_.Size()));
  return rw != nullptr ? TTF_OpenFontRW(rw, 1, pixelSize) : TTF_OpenFont(path, pixelSize);
}

void FontsBySize::FileBytes::Load(const char* path) {
  Release();
#ifdef TAPJUMP_MAP_FONT_FILES
  // Mapped, as FreeType maps a font file it opens itself: no copy, and only the pages of the
  // tables a font reads are brought in.
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<std::uintmax_t>(st.st_size) <= kLargest) {
      const auto size = static_cast<std::size_t>(st.st_size);
      void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        mapped_ = p;
        mappedSize_ = size;
      }
    }
    close(fd);
    if (mapped_ != nullptr) return;
  }
#endif
  // Read whole through SDL, which also reaches files packed with the app.
  SDL_RWops* rw = SDL_RWFromFile(path, "rb");
  if (rw == nullptr) return;
  const Sint64 size = SDL_RWsize(rw);
  if (size > 0 && static_cast<std::uint64_t>(size) <= kLargest) {
    read_.resize(static_cast<std::size_t>(size));
    if (SDL_RWread(rw, read_.data(), 1, read_.size()) != read_.size()) Release();
  }
  SDL_RWclose(rw);
}

void FontsBySize::FileBytes::Release() {
#ifdef TAPJUMP_MAP_FONT_FILES
  if (mapped_ != nullptr) munmap(mapped_, mappedSize_);
#endif
  mapped_ = nullptr;
  mappedSize_ = 0;
  read_.clear();
  read_.shrink_to_fit();
}

const unsigned char* FontsBySize::FileBytes::Data() const {
  return mapped_ != nullptr ? static_cast<const unsigned char*>(mapped_) : read_.data();
}

}  // namespace tj
