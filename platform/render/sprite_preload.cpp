#include "platform/render/sprite_preload.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <pthread.h>
#include <sched.h>
#endif

#include <algorithm>
#include <vector>

namespace tj::render {

namespace {

// The calling thread gets the core only when nothing else of the process wants it. Not being
// allowed to is no fault: the thread then shares the core as any other.
[[maybe_unused]] void LowestPriority() {  // unused in a browser build, which has no threads
#if defined(__linux__) && !defined(__ANDROID__) && defined(SCHED_IDLE)
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#endif
}

std::optional<PreparedImage> DecodeFile(const std::filesystem::path& path) {
  SDL_Surface* surface = LoadSpriteSurface(path.string());
  if (surface == nullptr) return std::nullopt;
  PreparedImage image = PrepareSurface(surface, true);
  SDL_FreeSurface(surface);
  if (image.levels.empty()) return std::nullopt;
  return image;
}

}  // namespace

SDL_Surface* LoadSpriteSurface(const std::string& path) {
  // Read through a file stream, SDL2_image's format sniffing seeks back and forth in it and
  // reads it a little at a time; from memory each of those is a copy.
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  const Sint64 size = SDL_RWsize(file);
  constexpr Sint64 kLargest = 256 << 20;  // far past any sprite; a memory stream's size is an int
  if (size <= 0 || size > kLargest) {
    SDL_RWclose(file);
    SDL_SetError("%s: %s", path.c_str(),
                 size <= 0 ? "empty or of unknown size" : "too large for a sprite");
    return nullptr;
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  const std::size_t got = SDL_RWread(file, bytes.data(), 1, bytes.size());
  SDL_RWclose(file);
  if (got != bytes.size()) {
    SDL_SetError("%s: read %zu of %zu bytes", path.c_str(), got, bytes.size());
    return nullptr;
  }
  SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (memory == nullptr) return nullptr;
  SDL_Surface* surface = IMG_isPNG(memory) != 0 ? IMG_LoadPNG_RW(memory) : IMG_Load_RW(memory, 0);
  SDL_RWclose(memory);
  return surface;
}

SpritePreload::~SpritePreload() {
  {
    // What the thread has not started on is not wanted any more.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  if (thread_.joinable()) thread_.join();
}

void SpritePreload::Start(const std::filesystem::path& folder) {
  if (started_) return;
  started_ = true;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".png") continue;
    byName_.emplace(entry.path().filename().string(), files_.size());
    files_.push_back({entry.path(), State::Waiting, std::nullopt});
  }
  if (files_.empty()) return;
  // SDL_image's set-up is not for two threads at once: done here, before the thread starts.
  IMG_Init(IMG_INIT_PNG);
#if defined(__EMSCRIPTEN__)
  // The browser build has no threads: the sprites are made here, before the first frame.
  Finish();
#else
  thread_ = std::thread([this] {
    LowestPriority();
    Run();
  });
#endif
}

void SpritePreload::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  std::size_t index = 0;
  while (Claim(index)) Decode(index, lock);
}

bool SpritePreload::Claim(std::size_t& index) {
  if (stopping_) return false;
  const auto it = std::find_if(files_.begin(), files_.end(),
                               [](const File& f) { return f.state == State::Waiting; });
  if (it == files_.end()) return false;
  it->state = State::Decoding;
  index = static_cast<std::size_t>(it - files_.begin());
  return true;
}

void SpritePreload::Decode(std::size_t index, std::unique_lock<std::mutex>& lock) {
  const std::filesystem::path& path = files_[index].path;  // fixed since Start
  lock.unlock();
  std::optional<PreparedImage> image = DecodeFile(path);
  lock.lock();
  files_[index].image = std::move(image);
  files_[index].state = State::Done;
  decoded_.notify_all();
}

std::optional<PreparedImage> SpritePreload::Take(const std::string& name) {
  const auto found = byName_.find(name);
  if (found == byName_.end()) return std::nullopt;
  const std::size_t index = found->second;
  std::unique_lock<std::mutex> lock(mutex_);
  File& file = files_[index];
  if (file.state == State::Waiting) {
    file.state = State::Decoding;
    Decode(index, lock);
  }
  decoded_.wait(lock, [&file] { return file.state == State::Done; });
  std::optional<PreparedImage> image = std::move(file.image);
  file.image.reset();
  return image;
}

void SpritePreload::Finish() {
  Run();  // beside the thread, on what it has not started on
  if (thread_.joinable()) thread_.join();
}

}  // namespace tj::render
