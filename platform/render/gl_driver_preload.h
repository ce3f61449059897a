// The system's OpenGL driver loaded on a thread of its own while SDL connects to the display.
// Mesa's drivers are large and bring LLVM with them: loading and relocating them is a good
// part of the wait for a window, and nothing on the way there needs them until the GL context
// is made. When that moment comes the library is already in memory and the GL loader's own
// dlopen of it returns at once (or waits for this one to finish).
#pragma once

#include <string>
#include <thread>

namespace tj::render {

// Where Mesa's driver would be looked for, in the order Mesa looks: each folder of
// LIBGL_DRIVERS_PATH, then the `dri` folder beside the system library `besideLibrary` (the
// path of a library the program has loaded, such as SDL's). Only files that exist are
// returned; `driverFile` is the driver's file name.
std::string FindGlDriver(const char* driversPathVariable, const std::string& besideLibrary,
                         const std::string& driverFile);

class GlDriverPreload {
 public:
  GlDriverPreload() = default;
  ~GlDriverPreload();  // Finish()
  GlDriverPreload(const GlDriverPreload&) = delete;
  GlDriverPreload& operator=(const GlDriverPreload&) = delete;

  // Starts loading the driver file at `path` on a thread; nothing for an empty path. Once.
  void Start(const std::string& path);
  // The thread is joined and this hold on the library let go: once the GL context exists the
  // GL loader holds it itself, and a driver it did not choose (another vendor's) is unloaded.
  void Finish();
  // Whether the library was loaded by the thread (after Finish, or once it ended).
  bool Loaded() const { return loaded_; }

  // Mesa's software driver, where the running system has one: its gallium drivers for every
  // GPU share the one file, so it is the library a Mesa context loads whatever the device.
  static std::string SystemDriver();

 private:
  std::thread thread_;
  [[maybe_unused]] void* handle_ = nullptr;  // a browser build loads no driver
  bool loaded_ = false;
};

}  // namespace tj::render
