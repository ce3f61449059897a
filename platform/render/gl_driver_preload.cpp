/*
 * Finds a GL driver file and holds it open with dlopen from a worker thread. SystemDriver gets the
 * path from FindGlDriver, Start launches the thread, and Finish joins it and drops the handle. The
 * thread writes handle_, so Finish reads it only after the join.
 */
#include "platform/render/gl_driver_preload.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#if !defined(__EMSCRIPTEN__) && defined(__linux__)
#include <dlfcn.h>
#define TJ_GL_DRIVER_PRELOAD 1
#endif

namespace tj::render {

std::string FindGlDriver(const char* driversPathVariable, const std::string& besideLibrary,
                         const std::string& driverFile) {
  std::error_code ec;
  auto present = [&](const std::filesystem::path& folder) {
    // With the error code, a folder that cannot be examined counts as lacking the driver instead
    // of throwing.
    return !folder.empty() && std::filesystem::is_regular_file(folder / driverFile, ec);
  };
  if (driversPathVariable != nullptr) {
    const std::string folders = driversPathVariable;
    std::size_t begin = 0;
    // An empty part is skipped by present(): "a::b" tries a, then b. The last part sets begin past
    // the size, which ends the loop.
    while (begin <= folders.size()) {
      const std::size_t end = std::min(folders.find(':', begin), folders.size());
      const std::filesystem::path folder = folders.substr(begin, end - begin);
      if (present(folder)) return (folder / driverFile).string();
      begin = end + 1;
    }
  }
  if (besideLibrary.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(besideLibrary).parent_path() / "dri";
  return present(folder) ? (folder / driverFile).string() : std::string();
}

std::string GlDriverPreload::SystemDriver() {
#ifdef TJ_GL_DRIVER_PRELOAD
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&SDL_Init), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  return FindGlDriver(std::getenv("LIBGL_DRIVERS_PATH"), info.dli_fname, "swrast_dri.so");
#else
  return {};
#endif
}

GlDriverPreload::~GlDriverPreload() { Finish(); }

void GlDriverPreload::Start(const std::string& path) {
#ifdef TJ_GL_DRIVER_PRELOAD
  if (path.empty() || thread_.joinable() || handle_ != nullptr) return;
  // The path is captured by copy, since the caller's string may be gone before the thread reads
  // it.
  thread_ = std::thread([this, path] { handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); });
#else
  (void)path;
#endif
}

void GlDriverPreload::Finish() {
#ifdef TJ_GL_DRIVER_PRELOAD
  if (thread_.joinable()) thread_.join();
  if (handle_ != nullptr) {
    loaded_ = true;
    dlclose(handle_);
    handle_ = nullptr;
  }
#endif
}

}  // namespace tj::render
