// The window backend's main loop: SDL window, renderer, sound, pause overlay and ad network
// around the runtime.
#include "app/window/window_app.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/start/game_start.h"
#include "app/startup_timings.h"
#include "app/window/frame_clock.h"
#include "app/window/input_router.h"
#include "app/window/pause_gate.h"
#include "app/window/pause_menu.h"
#include "app/window/sdl_audio_output.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/log/log.h"
#include "platform/frame/canvas_math.h"
#include "platform/frame/frame_data.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/runtime.h"
#include "platform/store/save_lock.h"
#include "platform/store/save_store.h"
#include "platform/time/frame_length.h"

namespace tj::app {

namespace {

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

// A GPU the kernel knows of: a DRM render or card node, or the proprietary driver's own.
bool GpuDevicePresent() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", ec);
}

int Fail(const std::string& message) {
  std::cerr << "tapjump: " << message << "\n";
  return 1;
}

SaveStore MakeStore(const std::filesystem::path& saveDir, SaveFolderLock& lock) {
  if (saveDir.empty()) {
    Warn(
        "no folder for the save file (neither HOME nor XDG_DATA_HOME is set, and no "
        "--save-dir); progress lasts for this session only");
    return SaveStore();
  }
  return OpenLockedStore(saveDir, lock);
}

}  // namespace

struct WindowApp::Impl {
  explicit Impl(const AppOptions& options)
      : options(options),
        audio(options.assetsDir / "sounds"),
        clock(kLongestFrameSeconds, kFrameSeconds),
        timings(options.timings) {
    fpsText.reserve(32);
    fpsText = "-- fps";
    render = [this] { Draw(); };
  }

  StartResult Start() {
    timings.Mark("libraries loaded, command line read");
    render::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    // A screenshot is a picture of the size asked, not a window a player must reach.
    wo.fitToDisplay = options.screenshot.empty();
    wo.iconPath = (options.assetsDir / "icons" / "tapjump-128.png").string();
    // A screenshot run renders as fast as it can; its frames are fixed steps, not real time.
    wo.vsync = options.screenshot.empty();
    SkipUnreachableWayland();
    // On a CPU rasteriser multisampling triples the cost of a frame for edges that hardly
    // show; play goes without it. A screenshot keeps it: it is drawn once, and looked at.
    // The choice is made before the window exists where it can be: a machine with no GPU
    // device node has nothing but the CPU rasteriser.
    const bool play = options.screenshot.empty();
    if (play && !GpuDevicePresent()) wo.msaaSamples = 0;
    if (!window.Open(wo)) return {1, window.Error()};
    if (play && IsSoftwareGl(window.GlVersion()) && window.MsaaSamples() > 0) {
      // A GPU is there, yet the context is the CPU's (a virtual X server, say): the window
      // is made again without multisampling.
      wo.msaaSamples = 0;
      if (!window.Open(wo)) return {1, window.Error()};
      timings.Mark("window again without multisampling");
    }
    timings.Mark("SDL video, window and GL context: " + window.GlVersion() + ", " +
                 std::to_string(window.MsaaSamples()) + "x multisampling");
    if (!renderer.Init(options.assetsDir.string(), window.IsGles())) {
      return {1, "cannot start the renderer: " + renderer.Error()};
    }
    timings.Mark("renderer, sprites and font");
    // The sound device is opened after the first picture is up (see OpenAudioOnce): finding
    // that there is no sound card can take a tenth of a second.
    // The save folder is made only once there is a game to save: not for a machine with no
    // display.
    store.emplace(MakeStore(options.saveDir, saveLock));
    // In the window the simulated network plays the part of the real one: adverts load by
    // themselves and the player watches or closes them.
    game.emplace(options.assetsDir, true, *store, log);
    runtime = &game->Rt();
    ads = &game->Ads();

    const glm::ivec2 size = window.DrawableSize();
    runtime->SetScreenSize(static_cast<float>(size.x), static_cast<float>(size.y));
    runtime->SetAudioOutput(&audio);
    runtime->adView = [this](frame::AdView& out) { out = ads->CurrentView(); };
    started = true;
    timings.Mark("game loaded");
    StartResult result = game->Start(ChooseStart(options));
    timings.Mark("first scene");
    return result;
  }

  // After the first present: the sound device, then the clips the game asked for before it.
  void AfterPresent() {
    if (audioOpened) return;
    audioOpened = true;
    timings.MarkPresent();
    audio.Open();
    timings.Mark("sound device, after the first present");
    timings.Done();
  }

  // The render step of the frame: what the runtime shows, drawn into the back buffer.
  void Draw() {
    runtime->CollectFrame(frame);
    if (options.showFps) frame.overlayText = fpsText;
    menu.Collect(runtime->CanvasSize(), frame.appUi);
    DrawLastFrame();
  }

  void DrawLastFrame() {
    const glm::ivec2 size = window.DrawableSize();
    if (size.x > 0 && size.y > 0) renderer.Draw(frame, size.x, size.y);
    ++framesDrawn;
  }

  void OnResize() {
    if (events.resized && events.drawableWidth > 0 && events.drawableHeight > 0) {
      runtime->SetScreenSize(static_cast<float>(events.drawableWidth),
                             static_cast<float>(events.drawableHeight));
    }
  }

  void Apply(const PauseGate::Change& change) {
    if (change.flush) store->Flush();
    // Only the platform's suspension: the game's own mute stays as the player set it.
    if (change.paused) audio.SetSuspended(true);
    if (change.resumed) {
      audio.SetSuspended(false);
      clock.Restart();
      fpsRestart = true;
    }
  }

  void OpenMenu() {
    menu.Open();
    Apply(gate.SetMenuOpen(true));
  }
  void CloseMenu() {
    menu.Close();
    Apply(gate.SetMenuOpen(false));
  }

  // Splits the poll between the pause overlay and the game, in the order things happened:
  // Escape or Start opens the overlay, and what follows goes to it until it closes again.
  // Returns false when the player chose "Quit".
  bool Dispatch() {
    const glm::vec2 canvas = runtime->CanvasSize();
    forGame.clear();
    for (const frame::InputEvent& e : events.input) {
      if (menu.IsOpen()) {
        switch (menu.Handle(e, canvas)) {
          case PauseMenu::Action::Resume:
            CloseMenu();
            break;
          case PauseMenu::Action::Quit:
            return false;
          case PauseMenu::Action::None:
            break;
        }
        continue;
      }
      if (e.type == frame::InputEvent::Type::ControlDown &&
          (e.control == frame::Control::Escape || e.control == frame::Control::PadStart)) {
        OpenMenu();
        continue;
      }
      forGame.push_back(e);
    }
    router.Queue(forGame);
    return true;
  }

  WindowApp::Turn Step(double now) {
    window.PollEvents(events);
    OnResize();
    if (events.toggleFullscreen) window.ToggleFullscreen();
    const bool focusNow = (SDL_GetWindowFlags(window.Handle()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    Apply(gate.Apply(events, focusNow));
    if (events.quitRequested) return Turn::Quit;
    if (!Dispatch()) return Turn::Quit;

    if (!gate.Running()) {
      // No game frame: time, physics, tweens, routines and the advert's countdown stand
      // still where they were. The picture is drawn again, with the overlay when it is open.
      router.Route(runtime->Input(), InputRouter::Target::Nobody, {});
      if (gate.OutOfSight()) return Turn::Hidden;
      Draw();
      window.SwapBuffers();
      AfterPresent();
      return Turn::Paused;
    }

    const glm::vec2 canvas = runtime->CanvasSize();
    const bool advert = ads->CurrentView().visible;
    const InputRouter::Outcome outcome = router.Route(
        runtime->Input(), advert ? InputRouter::Target::Advert : InputRouter::Target::Game,
        frame::AdCloseButtonRect(canvas.x, canvas.y));
    if (outcome.closeAdvert) ads->Close();

    runtime->Frame(clock.Next(now), render);
    window.SwapBuffers();
    AfterPresent();
    return Turn::Played;
  }

  // Real time, until the window closes.
  int Play() {
    const double period = RefreshPeriod();
    double fpsSince = Seconds();
    int fpsFrames = 0;
    for (;;) {
      const double frameStart = Seconds();
      const Turn turn = Step(frameStart);
      if (turn == Turn::Quit) return 0;
      if (fpsRestart) {
        fpsSince = Seconds();
        fpsFrames = 0;
        fpsRestart = false;
      }
      if (turn == Turn::Hidden || (turn == Turn::Paused && !gate.MenuOpen())) {
        // Out of sight or out of focus the loop only waits for the platform to say something.
        SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
        continue;
      }
      if (turn == Turn::Played) {
        ++fpsFrames;
        const double now = Seconds();
        if (now - fpsSince >= kFpsInterval) {
          char text[32];
          std::snprintf(text, sizeof text, "%.0f fps", fpsFrames / (now - fpsSince));
          fpsText.assign(text);
          fpsSince = now;
          fpsFrames = 0;
        }
      }
      // Vsync normally holds the loop to the display; where the driver ignores it (software
      // GL, a virtual X server) the loop would spin, so it sleeps off what is left.
      const double left = period - (Seconds() - frameStart);
      if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
  }

  // Fixed 1/60 s frames, whatever the clock says, so the picture repeats run after run. The
  // player's input is left out for the same reason.
  int Screenshot() {
    for (int i = 0; i < options.frames; ++i) {
      window.PollEvents(events);
      if (events.quitRequested) return Fail("the window was closed before the screenshot");
      OnResize();
      runtime->Frame(kFrameSeconds, render);
      if (i + 1 < options.frames) {
        window.SwapBuffers();
        AfterPresent();
      }
    }
    const glm::ivec2 size = window.DrawableSize();
    if (!renderer.SavePng(options.screenshot, size.x, size.y)) {
      return Fail("cannot save the screenshot " + options.screenshot + ": " + renderer.Error());
    }
    window.SwapBuffers();
    AfterPresent();
    std::cout << "screenshot " << options.screenshot << " " << size.x << "x" << size.y << "\n";
    return 0;
  }

  double RefreshPeriod() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window.Handle());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
      return 1.0 / mode.refresh_rate;
    }
    return kFrameSeconds;
  }

  using Turn = WindowApp::Turn;

  const AppOptions& options;
  // Destroyed bottom to top: the runtime before the services it points at, the renderer
  // before the window that holds its GL context.
  render::Window window;
  render::Renderer renderer;
  SdlAudioOutput audio;
  DebugLog log;  // the game's lines go to stderr
  SaveFolderLock saveLock;  // held while the game runs
  std::optional<SaveStore> store;
  std::optional<GameSession> game;
  Runtime* runtime = nullptr;
  ads::SimulatedAdNetwork* ads = nullptr;
  InputRouter router;
  PauseGate gate;
  PauseMenu menu;
  FrameClock clock;
  frame::WindowEvents events;
  std::vector<frame::InputEvent> forGame;  // the poll's events the game gets, reused
  frame::FrameData frame;  // reused every frame, so steady play allocates nothing here
  std::function<void()> render;
  std::string fpsText;
  bool fpsRestart = false;
  bool started = false;
  bool audioOpened = false;
  StartupTimings timings;
  std::uint64_t framesDrawn = 0;
};

WindowApp::WindowApp(const AppOptions& options) : impl_(std::make_unique<Impl>(options)) {}

WindowApp::~WindowApp() {
  // Every way out writes the save file, as a quit does.
  if (impl_->store) impl_->store->Flush();
}

StartResult WindowApp::Start() { return impl_->Start(); }
WindowApp::Turn WindowApp::Step(double nowSeconds) { return impl_->Step(nowSeconds); }
int WindowApp::Play() { return impl_->Play(); }
int WindowApp::Screenshot() { return impl_->Screenshot(); }
Runtime& WindowApp::Game() { return *impl_->runtime; }
render::Window& WindowApp::Window() { return impl_->window; }
bool WindowApp::MenuOpen() const { return impl_->menu.IsOpen(); }
int WindowApp::MenuFocus() const { return impl_->menu.Focus(); }
bool WindowApp::GameRunning() const { return impl_->gate.Running(); }
std::uint64_t WindowApp::FramesDrawn() const { return impl_->framesDrawn; }

int RunWindowApp(const AppOptions& options) {
  int code = 0;
  {
    WindowApp app(options);
    if (StartResult started = app.Start(); started.exitCode != 0) {
      Fail(started.message);
      code = started.exitCode;
    } else {
      code = options.screenshot.empty() ? app.Play() : app.Screenshot();
    }
  }
  SDL_Quit();
  return code;
}

}  // namespace tj::app
