// WindowApp: the game in an SDL window, with sound, mouse, touch, keys, game controllers, the
// pause overlay and the ad network.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/start/app_options.h"
#include "app/start/game_start.h"
#include "platform/render/renderer.h"

namespace tj {
class Runtime;
namespace render {
class Window;
}
}  // namespace tj

namespace tj::app {

class WindowApp {
 public:
  explicit WindowApp(const AppOptions& options);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Opens the window, the renderer, the sound and the save file, and starts the game as the
  // headless runner does. On an error the message says why (with no display, that) and the
  // exit code is not 0: 2 for a level past the last, else 1.
  StartResult Start();

  enum class Turn {
    Played,   // a frame of the game ran and was drawn
    Paused,   // the game stood still; the frame was drawn again (with the overlay, if open)
    Hidden,   // the game stood still out of sight; nothing was drawn
    Quit,     // the player closed the window, pressed Ctrl+Q or chose "Quit"
  };
  // One turn of the loop at real time `nowSeconds`: the platform's events, the pause, and one
  // frame. No sleeping: the caller paces the turns.
  Turn Step(double nowSeconds);

  // Real time until the window closes; the process exit code. Writes the save file on the way
  // out, as every quit does.
  int Play();
  // options.frames fixed 1/60 s frames, then the PNG; the exit code.
  int Screenshot();

  // For tests and the loop: the game, the window, and what the pause shows.
  Runtime& Game();
  render::Window& Window();
  bool MenuOpen() const;
  int MenuFocus() const;
  bool GameRunning() const;
  std::uint64_t FramesDrawn() const;
  render::RendererStats RenderStats() const;

  // Defined in window_app.cpp. A browser build's page hooks reach the game through Inner().
  struct Impl;
#ifdef __EMSCRIPTEN__
  Impl& Inner() { return *impl_; }
#endif

 private:
  std::unique_ptr<Impl> impl_;
};

// Runs the game until the window closes; returns the process exit code. With no display it
// prints one line saying so and returns 1 (SDL_VIDEODRIVER=offscreen renders with no
// visible window, on purpose). With options.screenshot it renders options.frames frames of
// exactly 1/60 s, writes the PNG and returns 0, or 1 when the file cannot be written.
int RunWindowApp(const AppOptions& options);

}  // namespace tj::app
