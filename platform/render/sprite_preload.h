// The sprite files decoded on a thread of their own, ready for upload: started before the
// window opens, it keeps PNG decoding and mip building off the way to the first frame.
//
// The thread runs at the lowest priority there is, so that on a machine with one core free it
// takes no time from the way to the first frame: a sprite the first frame needs before the
// thread got to it is decoded by the one who asks, and the rest wait for a moment the main
// thread does not need the core (or for Finish, after the first picture is up).
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/gl_util.h"

struct SDL_Surface;

namespace tj::render {

// The picture in the sprite file at `path`, read whole in one go and decoded from memory as
// the PNG it should be (a file of another kind SDL2_image reads is decoded as what it is).
// nullptr when it cannot be read or decoded, IMG_GetError saying why. The caller frees it.
SDL_Surface* LoadSpriteSurface(const std::string& path);

class SpritePreload {
 public:
  SpritePreload() = default;
  ~SpritePreload();  // waits for the thread
  SpritePreload(const SpritePreload&) = delete;
  SpritePreload& operator=(const SpritePreload&) = delete;

  // Decodes every .png of `folder` with its mip levels, on a thread of its own (in the
  // browser build, which has no threads, at once). Once only.
  void Start(const std::filesystem::path& folder);
  // The prepared image of the file `name` in the folder, handed over once: decoded here if
  // the thread has not started on it, waited for if it is on it now. Nothing for a file that
  // was not there or did not decode: the caller loads it itself, and says why it cannot.
  std::optional<PreparedImage> Take(const std::string& name);
  // Decodes here what the thread has not started on and waits for the thread: once this
  // returns, nothing is decoded in the background any more.
  void Finish();

 private:
  enum class State { Waiting, Decoding, Done };
  struct File {
    std::filesystem::path path;
    State state = State::Waiting;
    std::optional<PreparedImage> image;  // Done: what it decoded to, if anything
  };

  // Decodes, one after another, the files no one has started on yet.
  void Run();
  // Decodes the file at `index`, which the calling thread has marked Decoding, and marks it
  // Done; `lock` is released while it decodes.
  void Decode(std::size_t index, std::unique_lock<std::mutex>& lock);
  // The first file still Waiting, marked Decoding for the caller; false when there is none
  // or the preload is being destroyed.
  bool Claim(std::size_t& index);

  bool started_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable decoded_;
  bool stopping_ = false;
  std::vector<File> files_;             // in the folder's order; fixed once started
  std::map<std::string, std::size_t> byName_;
};

}  // namespace tj::render
