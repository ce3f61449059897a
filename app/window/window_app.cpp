// The window backend's main loop: SDL window, renderer, sound and ad network around the runtime.
#include "app/window/window_app.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "ads/ad_manager.h"
#include "app/window/frame_clock.h"
#include "flow/game_scene_manager.h"
#include "app/window/input_router.h"
#include "app/window/pause_gate.h"
#include "app/window/sdl_audio_output.h"
#include "platform/ads/ad_network_config.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/frame/canvas_math.h"
#include "platform/frame/frame_data.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "platform/store/save_store.h"

namespace tj::app {

namespace {

constexpr double kFixedFrame = 1.0 / 60.0;
// The longest frame the game is given, so a stall does not launch the character through a
// platform; the physics catches up over that many fixed steps and no more.
constexpr double kMaxFrame = 0.1;
constexpr int kMaxPhysicsSteps = 6;
// While paused the loop only waits for the platform to say something.
constexpr int kPausedWaitMs = 100;
constexpr double kFpsInterval = 0.5;

double Seconds() {
  static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

// With no runtime folder no Wayland display can be reached, yet SDL's Wayland probe would
// still try and print a line of its own to stderr; leaving Wayland out of the drivers keeps
// the no-display case to the one clear line. An explicit SDL_VIDEODRIVER is left alone.
void SkipUnreachableWayland() {
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  const char* runtimeDir = SDL_getenv("XDG_RUNTIME_DIR");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if ((driver != nullptr && *driver != '\0') || (runtimeDir != nullptr && *runtimeDir != '\0')) {
    return;
  }
  if (wayland != nullptr && wayland[0] == '/') return;  // a socket by absolute path
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
}

// Mesa's CPU rasterisers, as glGetString names them.
bool IsSoftwareGl(const std::string& version) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SWR"}) {
    if (version.find(name) != std::string::npos) return true;
  }
  return false;
}

ads::AdNetworkConfig AdConfig(const std::filesystem::path& assetsDir) {
  ads::AdSettings settings = ads::LoadShippedAdSettings(assetsDir);
  // In the window the simulated network plays the part of the real one: adverts load by
  // themselves and the player watches or closes them.
  settings.network.automatic = true;
  return settings.network;
}

SaveStore MakeStore(const std::filesystem::path& saveDir) {
  if (saveDir.empty()) {
    Warn(
        "no folder for the save file (neither HOME nor XDG_DATA_HOME is set, and no "
        "--save-dir); progress lasts for this session only");
    return SaveStore();
  }
  return SaveStore(saveDir);
}

RuntimeOptions MakeRuntimeOptions(const AppOptions& o) {
  RuntimeOptions r;
  r.assetsDir = o.assetsDir;
  r.fixedStep = kFixedFrame;
  r.maxStepsPerFrame = kMaxPhysicsSteps;
  r.screenWidth = static_cast<float>(o.width);
  r.screenHeight = static_cast<float>(o.height);
  game::AdManager::SetShippedGameId(ads::LoadShippedAdSettings(o.assetsDir).gameId);
  return r;
}

class WindowApp {
 public:
  explicit WindowApp(const AppOptions& options)
      : options_(options),
        audio_(options.assetsDir / "sounds"),
        ads_(AdConfig(options.assetsDir)),
        clock_(kMaxFrame, kFixedFrame) {
    fpsText_.reserve(32);
    fpsText_ = "-- fps";
    render_ = [this] { Draw(); };
  }

  int Run() {
    render::WindowOptions wo;
    wo.width = options_.width;
    wo.height = options_.height;
    wo.fullscreen = options_.fullscreen;
    // A screenshot run renders as fast as it can; its frames are fixed steps, not real time.
    wo.vsync = options_.screenshot.empty();
    SkipUnreachableWayland();
    if (!window_.Open(wo)) return Fail(window_.Error());
    if (options_.screenshot.empty() && IsSoftwareGl(window_.GlVersion()) &&
        window_.MsaaSamples() > 0) {
      // On a CPU rasteriser multisampling triples the cost of a frame for edges that hardly
      // show; play goes without it. A screenshot keeps it: it is drawn once, and looked at.
      wo.msaaSamples = 0;
      if (!window_.Open(wo)) return Fail(window_.Error());
    }
    if (!renderer_.Init(options_.assetsDir.string(), window_.IsGles())) {
      return Fail("cannot start the renderer: " + renderer_.Error());
    }
    audio_.Open();
    // The save folder is made only once there is a game to save: not for a machine with no
    // display.
    store_.emplace(MakeStore(options_.saveDir));
    runtime_.emplace(MakeRuntimeOptions(options_), *store_, log_);

    const glm::ivec2 size = window_.DrawableSize();
    runtime_->SetScreenSize(static_cast<float>(size.x), static_cast<float>(size.y));
    runtime_->SetAudioOutput(&audio_);
    runtime_->SetAds(&ads_, [this](double now) {
      ads_.Tick(now);
      ads_.DeliverPending();
    });
    runtime_->adView = [this](frame::AdView& out) { out = ads_.CurrentView(); };
    if (std::string error = LoadFirstScene(); !error.empty()) return Fail(error);

    const int code = options_.screenshot.empty() ? Play() : Screenshot();
    store_->Flush();
    return code;
  }

 private:
  static int Fail(const std::string& message) {
    std::cerr << "tapjump: " << message << "\n";
    return 1;
  }

  std::string LoadFirstScene() {
    if (std::string error = runtime_->LoadBuildList(); !error.empty()) return error;
    if (!options_.scene.empty()) {
      game::GameSceneManager::loaded = true;
      return runtime_->LoadSceneNow(options_.scene);
    }
    if (options_.level > 0) {
      const int levels = runtime_->Build().levelCount;
      if (options_.level > levels) {
        return "--level " + std::to_string(options_.level) + ": the game has " +
               std::to_string(levels) + " levels";
      }
      game::GameSceneManager::loaded = true;
      return runtime_->LoadSceneNow(options_.level - 1);
    }
    return runtime_->LoadSceneNow(0);
  }

  // The render step of the frame: what the runtime shows, drawn into the back buffer.
  void Draw() {
    runtime_->CollectFrame(frame_);
    if (options_.showFps) frame_.overlayText = fpsText_;
    DrawLastFrame();
  }

  void DrawLastFrame() {
    const glm::ivec2 size = window_.DrawableSize();
    if (size.x > 0 && size.y > 0) renderer_.Draw(frame_, size.x, size.y);
  }

  void OnResize() {
    if (events_.resized && events_.drawableWidth > 0 && events_.drawableHeight > 0) {
      runtime_->SetScreenSize(static_cast<float>(events_.drawableWidth),
                              static_cast<float>(events_.drawableHeight));
    }
  }

  // Real time, until the window closes.
  int Play() {
    const double period = RefreshPeriod();
    double fpsSince = Seconds();
    int fpsFrames = 0;
    for (;;) {
      const double frameStart = Seconds();
      window_.PollEvents(events_);
      OnResize();
      const bool focusNow = (SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_INPUT_FOCUS) != 0;
      const PauseGate::Change change = gate_.Apply(events_, focusNow);
      if (change.flush) store_->Flush();
      // Only the platform's suspension: the game's own mute stays as the player set it.
      if (change.paused) audio_.SetSuspended(true);
      if (change.resumed) {
        audio_.SetSuspended(false);
        clock_.Restart();
        fpsSince = Seconds();
        fpsFrames = 0;
      }
      router_.Queue(events_.input);
      if (events_.quitRequested) return 0;

      if (!gate_.Running()) {
        // No frames: time, physics, tweens and routines stand still where they were.
        router_.Route(runtime_->Input(), InputRouter::Target::Nobody, {});
        if (!gate_.InBackground()) {
          DrawLastFrame();
          window_.SwapBuffers();
        }
        SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
        continue;
      }

      const glm::vec2 canvas = runtime_->CanvasSize();
      const bool advert = ads_.CurrentView().visible;
      const InputRouter::Outcome outcome = router_.Route(
          runtime_->Input(), advert ? InputRouter::Target::Advert : InputRouter::Target::Game,
          frame::AdCloseButtonRect(canvas.x, canvas.y));
      if (outcome.closeAdvert) ads_.Close();

      runtime_->Frame(clock_.Next(Seconds()), render_);
      window_.SwapBuffers();

      ++fpsFrames;
      const double now = Seconds();
      if (now - fpsSince >= kFpsInterval) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f fps", fpsFrames / (now - fpsSince));
        fpsText_.assign(text);
        fpsSince = now;
        fpsFrames = 0;
      }
      // Vsync normally holds the loop to the display; where the driver ignores it (software
      // GL, a virtual X server) the loop would spin, so it sleeps off what is left.
      const double left = period - (now - frameStart);
      if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
  }

  // Fixed 1/60 s frames, whatever the clock says, so the picture repeats run after run. The
  // player's input is left out for the same reason.
  int Screenshot() {
    for (int i = 0; i < options_.frames; ++i) {
      window_.PollEvents(events_);
      if (events_.quitRequested) return Fail("the window was closed before the screenshot");
      OnResize();
      runtime_->Frame(kFixedFrame, render_);
      if (i + 1 < options_.frames) window_.SwapBuffers();
    }
    const glm::ivec2 size = window_.DrawableSize();
    if (!renderer_.SavePng(options_.screenshot, size.x, size.y)) {
      return Fail("cannot save the screenshot " + options_.screenshot + ": " + renderer_.Error());
    }
    window_.SwapBuffers();
    std::cout << "screenshot " << options_.screenshot << " " << size.x << "x" << size.y << "\n";
    return 0;
  }

  double RefreshPeriod() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_.Handle());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
      return 1.0 / mode.refresh_rate;
    }
    return kFixedFrame;
  }

  const AppOptions& options_;
  // Destroyed bottom to top: the runtime before the services it points at, the renderer
  // before the window that holds its GL context.
  render::Window window_;
  render::Renderer renderer_;
  SdlAudioOutput audio_;
  ads::SimulatedAdNetwork ads_;
  DebugLog log_;  // the game's lines go to stderr
  std::optional<SaveStore> store_;
  std::optional<Runtime> runtime_;
  InputRouter router_;
  PauseGate gate_;
  FrameClock clock_;
  frame::WindowEvents events_;
  frame::FrameData frame_;  // reused every frame, so steady play allocates nothing here
  std::function<void()> render_;
  std::string fpsText_;
};

}  // namespace

int RunWindowApp(const AppOptions& options) {
  int code = 0;
  {
    WindowApp app(options);
    code = app.Run();
  }
  SDL_Quit();
  return code;
}

}  // namespace tj::app
