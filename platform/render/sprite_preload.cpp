#include "platform/render/sprite_preload.h"

#include <SDL.h>
#include <SDL_image.h>

namespace tj::render {

SpritePreload::~SpritePreload() { Wait(); }

void SpritePreload::Start(const std::filesystem::path& folder) {
  if (started_) return;
  started_ = true;
  // SDL_image's set-up is not for two threads at once: done here, before the thread starts.
  IMG_Init(IMG_INIT_PNG);
#if defined(__EMSCRIPTEN__)
  // The browser build has no threads: the sprites are made here, before the first frame.
  Load(folder);
#else
  thread_ = std::thread([this, folder] { Load(folder); });
#endif
}

void SpritePreload::Load(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".png") continue;
    SDL_Surface* surface = IMG_Load(entry.path().string().c_str());
    if (surface == nullptr) continue;
    PreparedImage image = PrepareSurface(surface, true);
    SDL_FreeSurface(surface);
    if (!image.levels.empty()) images_.emplace(entry.path().filename().string(), std::move(image));
  }
}

void SpritePreload::Wait() {
  if (thread_.joinable()) thread_.join();
}

std::optional<PreparedImage> SpritePreload::Take(const std::string& name) {
  Wait();
  auto it = images_.find(name);
  if (it == images_.end()) return std::nullopt;
  std::optional<PreparedImage> image(std::move(it->second));
  images_.erase(it);
  return image;
}

}  // namespace tj::render
