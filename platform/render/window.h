// The SDL2 window with its OpenGL context; it fills the platform events of each frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "platform/frame/platform_events.h"
#include "platform/render/gl_driver_preload.h"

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
  // Shrink the first size, keeping its shape, until the window with its frame fits the
  // display's usable area. Off for a screenshot, which is a picture of the size asked.
  bool fitToDisplay = true;
  std::string iconPath;  // a PNG for the window's icon, set after the first present; empty = none
};

// Xlib's input method turns key sequences into typed characters by a compose table, which it
// parses from a text file of thousands of lines when SDL opens the keyboard: a sixth of the
// way to the first picture. A program that makes no text of its keys calls this first, while
// it has no other thread (it sets the environment): Xlib then reads an empty table; key
// events are the same. A table the user named in XCOMPOSEFILE is left alone.
void SkipComposeTable();

// A window's first size and place on a display.
struct WindowPlacement {
  int x = 0, y = 0;  // the client area's top-left corner, in the display's coordinates
  int width = 0, height = 0;
};

// Frame thickness the window manager adds around the client area.
struct FrameBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The area windows may use (the display less panels and docks).
struct DisplayArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// Fits `width` x `height` into `area` with `borders` around it: the size is scaled down
// (never up), keeping its shape, so the framed window fits, and the framed window is centred.
// An area with no room at all leaves the size as asked. Inline: the unit tests link no
// window code.
inline WindowPlacement FitWindow(int width, int height, const DisplayArea& area,
                                 const FrameBorders& borders) {
  const int roomW = area.width - borders.left - borders.right;
  const int roomH = area.height - borders.top - borders.bottom;
  WindowPlacement p{0, 0, width, height};
  if (roomW > 0 && roomH > 0 && width > 0 && height > 0 && (width > roomW || height > roomH)) {
    // In whole steps of the reduced shape (9:16 for 540x960), so the shape stays exact.
    const int g = std::gcd(width, height);
    const int stepW = width / g, stepH = height / g;
    const int steps = std::min(roomW / stepW, roomH / stepH);
    if (steps > 0) {
      p.width = stepW * steps;
      p.height = stepH * steps;
    } else {
      const double scale = std::min(static_cast<double>(roomW) / width,
                                    static_cast<double>(roomH) / height);
      p.width = std::max(1, static_cast<int>(std::lround(width * scale)));
      p.height = std::max(1, static_cast<int>(std::lround(height * scale)));
    }
  }
  p.x = area.x + (area.width - (p.width + borders.left + borders.right)) / 2 + borders.left;
  p.y = area.y + (area.height - (p.height + borders.top + borders.bottom)) / 2 + borders.top;
  return p;
}

// The usable area of a display, or its whole bounds when that is not known.
DisplayArea UsableArea(int display);

using frame::Control;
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

  // Clears `out` and fills it with everything SDL queued since the last call. Game
  // controllers plugged in before or while running are opened here.
  void PollEvents(WindowEvents& out);
  void SwapBuffers();
  // What waits until the first picture is up: the window's icon, and game controllers (SDL's
  // controller subsystem takes a few milliseconds to start). Controllers plugged in before
  // are reported then, as if plugged in at that moment.
  void AfterFirstPresent();
  // Between desktop fullscreen and the window as it was.
  void ToggleFullscreen();
  bool IsFullscreen() const;
  int ControllerCount() const { return static_cast<int>(controllers_.size()); }

  glm::ivec2 DrawableSize() const { return {drawableW_, drawableH_}; }  // pixels
  glm::ivec2 WindowSize() const { return {windowW_, windowH_}; }        // window coordinates
  bool IsGles() const { return gles_; }
  int MsaaSamples() const { return samples_; }  // as granted
  const std::string& VideoDriver() const { return videoDriver_; }
  const std::string& GlVersion() const { return glVersion_; }  // as glGetString reports it
  // Whether Mesa's driver was loaded on a thread while the first window opened.
  bool GlDriverPreloaded() const { return driverPreload_.Loaded(); }
  SDL_Window* Handle() const { return window_; }

 private:
  void RefreshSizes();
  bool Fail(std::string message);
  void DropWindow();  // the window and its context; SDL's subsystems stay
  // Once the window manager's frame is known (or the wait for it is over), sizes and places
  // the window to fit the display. True when the drawable size changed.
  bool ContinueFit();
  void SetIcon(const std::string& path);
  void OpenController(int deviceIndex);
  void CloseController(std::int32_t instanceId);
  void StartControllers();
  glm::vec2 WindowPosToCanvas(float x, float y, glm::vec2* pixel) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  GlDriverPreload driverPreload_;  // while the first window opens
  std::vector<void*> controllers_;  // SDL_GameController*, open ones
  bool videoInitialised_ = false;
  bool controllersInitialised_ = false;
  bool fit_ = false;
  bool fitPending_ = false;
  std::string pendingIcon_;  // set after the first present
  std::uint32_t fitDeadline_ = 0;  // SDL ticks
  int requestedW_ = 0, requestedH_ = 0;
  bool gles_ = false;
  int samples_ = 0;
  int windowW_ = 0, windowH_ = 0, drawableW_ = 0, drawableH_ = 0;
  std::string error_;
  std::string videoDriver_;
  std::string glVersion_;
};

}  // namespace tj::render
