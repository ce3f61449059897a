// The SDL2 window with its OpenGL context; it fills the platform events of each frame.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/frame/platform_events.h"

struct SDL_Window;

namespace tj::render {

struct WindowOptions {
  int width = 540;  // window coordinates (points), portrait by default
  int height = 960;
  bool fullscreen = false;  // desktop fullscreen at the screen's own resolution
  bool vsync = true;
  bool preferGles = true;  // false: go straight to OpenGL 3.3 core
  int msaaSamples = 4;     // multisampling of the back buffer; 0 = off (faster on software GL)
  // Accept SDL's offscreen driver (renders, shows nothing: screenshots, CI). Without it, a
  // machine with no display is a clear error. SDL_VIDEODRIVER=offscreen also counts as asked.
  bool allowOffscreen = false;
  bool forceOffscreen = false;  // ask for the offscreen driver even when a display exists
  std::string title = "TapJump";
};

using frame::InputEvent;
using frame::WindowEvents;

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window and a current GL context (OpenGL ES 3.0, else OpenGL 3.3 core).
  // False with Error() set on failure, including "no display" unless offscreen was allowed.
  bool Open(const WindowOptions& options);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  const std::string& Error() const { return error_; }

  // Clears `out` and fills it with everything SDL queued since the last call.
  void PollEvents(WindowEvents& out);
  void SwapBuffers();

  glm::ivec2 DrawableSize() const { return {drawableW_, drawableH_}; }  // pixels
  glm::ivec2 WindowSize() const { return {windowW_, windowH_}; }        // window coordinates
  bool IsGles() const { return gles_; }
  int MsaaSamples() const { return samples_; }  // as granted
  const std::string& VideoDriver() const { return videoDriver_; }
  const std::string& GlVersion() const { return glVersion_; }  // as glGetString reports it
  SDL_Window* Handle() const { return window_; }

 private:
  void RefreshSizes();
  bool Fail(std::string message);
  glm::vec2 WindowPosToCanvas(float x, float y, glm::vec2* pixel) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool videoInitialised_ = false;
  bool gles_ = false;
  int samples_ = 0;
  int windowW_ = 0, windowH_ = 0, drawableW_ = 0, drawableH_ = 0;
  std::string error_;
  std::string videoDriver_;
  std::string glVersion_;
};

}  // namespace tj::render
