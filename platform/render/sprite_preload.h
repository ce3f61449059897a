// The sprite files decoded on a thread of their own, ready for upload: started before the
// window opens, it keeps PNG decoding and mip building off the way to the first frame.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/render/gl_util.h"

namespace tj::render {

class SpritePreload {
 public:
  SpritePreload() = default;
  ~SpritePreload();  // waits for the thread
  SpritePreload(const SpritePreload&) = delete;
  SpritePreload& operator=(const SpritePreload&) = delete;

  // Decodes every .png of `folder` with its mip levels, on a thread of its own (in the
  // browser build, which has no threads, at once). Once only.
  void Start(const std::filesystem::path& folder);
  // The prepared image of the file `name` in the folder, handed over once (waits for the
  // thread first). Nothing for a file that was not there or did not decode: the caller loads
  // it itself, and says why it cannot.
  std::optional<PreparedImage> Take(const std::string& name);

 private:
  void Wait();
  void Load(const std::filesystem::path& folder);

  bool started_ = false;
  std::thread thread_;
  std::map<std::string, PreparedImage> images_;  // written by the thread until it is joined
};

}  // namespace tj::render
