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

#include "app/window/frame_clock.h"
#include "app/window/input_router.h"
#include "app/window/pause_gate.h"
#include "app/window/sdl_audio_output.h"
#include "platform/ads/ad_network_config.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/log/log.h"
#include "platform/render/canvas_math.h"
#include "platform/render/frame_data.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "platform/store/save_store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/headless/property_printer.h"
#include "platform/ui/event_system.h"
#include "app/window/page_fit.h"
#endif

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
#ifndef __EMSCRIPTEN__  // a browser has the one video driver
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  const char* runtimeDir = SDL_getenv("XDG_RUNTIME_DIR");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if ((driver != nullptr && *driver != '\0') || (runtimeDir != nullptr && *runtimeDir != '\0')) {
    return;
  }
  if (wayland != nullptr && wayland[0] == '/') return;  // a socket by absolute path
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
#endif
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

[[maybe_unused]] SaveStore MakeStore(const std::filesystem::path& saveDir) {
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
  r.adGameId = ads::LoadShippedAdSettings(o.assetsDir).gameId;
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
#ifdef __EMSCRIPTEN__
    store_.emplace(MakeBrowserStore());
#else
    store_.emplace(MakeStore(options_.saveDir));
#endif
    runtime_.emplace(MakeRuntimeOptions(options_), *store_, log_);

    const glm::ivec2 size = window_.DrawableSize();
    runtime_->SetScreenSize(static_cast<float>(size.x), static_cast<float>(size.y));
    runtime_->SetAudioOutput(&audio_);
    runtime_->SetAds(&ads_, [this](double now) {
      ads_.Tick(now);
      ads_.DeliverPending();
    });
    runtime_->adView = [this](render::AdOverlay& out) {
      const ads::AdView view = ads_.CurrentView();
      out.visible = view.visible;
      out.placement = view.placement;
      out.secondsLeft = view.secondsLeft;
      out.rewarded = view.rewarded;
    };
    if (std::string error = LoadFirstScene(); !error.empty()) return Fail(error);

#ifdef __EMSCRIPTEN__
    return RunInBrowser();
#endif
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
      MarkBootDone();
      return runtime_->LoadSceneNow(options_.scene);
    }
    if (options_.level > 0) {
      const int levels = runtime_->Build().levelCount;
      if (options_.level > levels) {
        return "--level " + std::to_string(options_.level) + ": the game has " +
               std::to_string(levels) + " levels";
      }
      MarkBootDone();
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
    fpsSince_ = Seconds();
    fpsFrames_ = 0;
    for (;;) {
      const double frameStart = Seconds();
      const Step step = PlayFrame(std::nullopt);
      if (step == Step::Quit) return 0;
      if (step == Step::Paused) {
        SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
        continue;
      }
      // Vsync normally holds the loop to the display; where the driver ignores it (software
      // GL, a virtual X server) the loop would spin, so it sleeps off what is left.
      const double left = period - (Seconds() - frameStart);
      if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
  }

  enum class Step { Ran, Paused, Quit };

#ifdef __EMSCRIPTEN__
 public:
  // What the page may ask of the game (its test hooks): frames run so far, a property by the
  // headless runner's names, where a UI object is in CSS pixels from the canvas's top-left.
  int FramesRun() const { return framesRun_; }
  std::string Print(const std::string& path, const std::string& property) const {
    return headless::PrintProperty(runtime_->ActiveScene(), path, property);
  }
  std::string PointOf(const std::string& path) {
    Scene* scene = runtime_->ActiveScene();
    SceneObject* object = scene != nullptr ? scene->Find(path) : nullptr;
    glm::vec2 at{0.0f};
    if (object == nullptr || !runtime_->Ui().CenterOf(*object, at)) return "<missing>";
    const glm::ivec2 drawable = window_.DrawableSize();
    const glm::ivec2 css = window_.WindowSize();
    const float scale = render::ComputeCanvasSize(drawable.x, drawable.y).scale;
    if (drawable.x <= 0 || drawable.y <= 0 || scale <= 0.0f) return "<missing>";
    const float x = at.x * scale * static_cast<float>(css.x) / static_cast<float>(drawable.x);
    const float y = (static_cast<float>(drawable.y) - at.y * scale) * static_cast<float>(css.y) /
                    static_cast<float>(drawable.y);
    return std::to_string(x) + " " + std::to_string(y);
  }
  // From now on frames are exactly 1/60 s and only `frames` more run; the page's input waits
  // in SDL's queue meanwhile, so a tap lands in the frame after the call. For a replay.
  void RunExactFrames(int frames) { exactFramesLeft_ = std::max(frames, 0); }
  std::string Saved(const std::string& key) const {
    return store_->HasKey(key) ? std::to_string(store_->GetInt(key, 0)) : "<missing>";
  }

 private:
  // The save folder lives on IndexedDB (mounted and read back by the page before main);
  // every flush that reaches the file is copied on to it. Without storage the store stays in
  // memory: the page has said so once already.
  static SaveStore MakeBrowserStore() {
    const bool kept =
        EM_ASM_INT({ return Module.tapjumpStorage && Module.tapjumpStorage.available ? 1 : 0; });
    if (!kept) return SaveStore();
    SaveStore store(kBrowserSaveDir);
    store.SetWrittenHook([] { EM_ASM({ Module.tapjumpKeepSave(); }); });
    return store;
  }

  // The browser calls the frames from here on: the function never returns.
  int RunInBrowser() {
    SDL_AddEventWatch(&WindowApp::WatchPage, this);
    FitCanvasToPage();
    // A replay in the browser test starts held, so that its frames count from the first.
    if (EM_ASM_INT({ return typeof tapjumpTest === 'object' && tapjumpTest.startHeld ? 1 : 0; })) {
      exactFramesLeft_ = 0;
    }
    EM_ASM({ Module.tapjumpReady = true; });
    emscripten_set_main_loop_arg(&WindowApp::BrowserFrame, this, 0, 1);
    return 0;
  }

  static void BrowserFrame(void* self) { static_cast<WindowApp*>(self)->OneBrowserFrame(); }

  void OneBrowserFrame() {
    FitCanvasToPage();
    if (exactFramesLeft_ == 0) return;  // held: the picture stays, the events wait
    const Step step = PlayFrame(exactFramesLeft_ > 0 ? std::optional<double>(kFixedFrame)
                                                     : std::nullopt);
    if (step == Step::Quit) {
      store_->Flush();
      emscripten_cancel_main_loop();
      return;
    }
    if (step != Step::Ran) return;
    if (exactFramesLeft_ > 0) --exactFramesLeft_;
    if (++framesRun_ == 1) EM_ASM({ if (Module.tapjumpFirstFrame) Module.tapjumpFirstFrame(); });
  }

  // A hidden tab gets no animation frames, so the next frame could be long in coming: the
  // pause and the flush happen here, as the page reports it, as a phone app's must.
  static int WatchPage(void* self, SDL_Event* e) {
    auto* app = static_cast<WindowApp*>(self);
    render::WindowEvents page;
    if (e->type == SDL_APP_TERMINATING ||
        (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN)) {
      page.enteringBackground = true;
    } else if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SHOWN) {
      page.enteredForeground = true;
    } else {
      return 1;
    }
    const bool focusNow =
        (SDL_GetWindowFlags(app->window_.Handle()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    const PauseGate::Change change = app->gate_.Apply(page, focusNow);
    if (change.flush) app->store_->Flush();
    if (change.paused) app->audio_.SetSuspended(true);
    if (change.resumed) {
      app->audio_.SetSuspended(false);
      app->clock_.Restart();
    }
    return 1;
  }

  // The canvas is the largest 9:16 rect in the page, and follows the page's size.
  void FitCanvasToPage() {
    const glm::ivec2 fit = FitToAspect(EM_ASM_INT({ return window.innerWidth; }),
                                       EM_ASM_INT({ return window.innerHeight; }));
    if (fit.x <= 0 || fit.y <= 0 || fit == fitted_) return;
    fitted_ = fit;
    SDL_SetWindowSize(window_.Handle(), fit.x, fit.y);
  }

  static constexpr const char* kBrowserSaveDir = "/save";
  int framesRun_ = 0;
  int exactFramesLeft_ = -1;  // -1: real time, frames as the browser gives them
  glm::ivec2 fitted_{0, 0};

 public:
#endif

  // One pass of the loop: the platform's events, then a frame of the game unless it is
  // paused. `fixedDt` replaces the real clock's frame length (the browser test's exact frames).
  Step PlayFrame(std::optional<double> fixedDt) {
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
      fpsSince_ = Seconds();
      fpsFrames_ = 0;
    }
    router_.Queue(events_.input);
    if (events_.quitRequested) return Step::Quit;

    if (!gate_.Running()) {
      // No frames: time, physics, tweens and routines stand still where they were.
      router_.Route(runtime_->Input(), InputRouter::Target::Nobody, {});
      if (!gate_.InBackground()) {
        DrawLastFrame();
        window_.SwapBuffers();
      }
      return Step::Paused;
    }

    const glm::vec2 canvas = runtime_->CanvasSize();
    const bool advert = ads_.CurrentView().visible;
    const InputRouter::Outcome outcome = router_.Route(
        runtime_->Input(), advert ? InputRouter::Target::Advert : InputRouter::Target::Game,
        render::AdCloseButtonRect(canvas.x, canvas.y));
    if (outcome.closeAdvert) ads_.Close();

    const double dt = clock_.Next(Seconds());
    runtime_->Frame(fixedDt ? *fixedDt : dt, render_);
    window_.SwapBuffers();

    ++fpsFrames_;
    const double now = Seconds();
    if (now - fpsSince_ >= kFpsInterval) {
      char text[32];
      std::snprintf(text, sizeof text, "%.0f fps", fpsFrames_ / (now - fpsSince_));
      fpsText_.assign(text);
      fpsSince_ = now;
      fpsFrames_ = 0;
    }
    return Step::Ran;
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
  render::WindowEvents events_;
  render::FrameData frame_;  // reused every frame, so steady play allocates nothing here
  std::function<void()> render_;
  std::string fpsText_;
  double fpsSince_ = 0.0;
  int fpsFrames_ = 0;
};

#ifdef __EMSCRIPTEN__
// The page's one game, for the page's calls below; it lives as long as the page.
WindowApp* browserGame = nullptr;
std::string browserAnswer;  // the last text handed to the page, valid until the next call
#endif

}  // namespace

int RunWindowApp(const AppOptions& options) {
#ifdef __EMSCRIPTEN__
  static const AppOptions kept = options;
  browserGame = new WindowApp(kept);
  return browserGame->Run();
#endif
  int code = 0;
  {
    WindowApp app(options);
    code = app.Run();
  }
  SDL_Quit();
  return code;
}

}  // namespace tj::app

#ifdef __EMSCRIPTEN__
// The test hooks the page reaches through Module.ccall. Before the first frame they answer
// as for an empty game.
extern "C" {

EMSCRIPTEN_KEEPALIVE int tapjump_frames() {
  return tj::app::browserGame != nullptr ? tj::app::browserGame->FramesRun() : 0;
}

EMSCRIPTEN_KEEPALIVE const char* tapjump_print(const char* path, const char* property) {
  tj::app::browserAnswer = tj::app::browserGame != nullptr && path != nullptr && property != nullptr
                               ? tj::app::browserGame->Print(path, property)
                               : "<missing>";
  return tj::app::browserAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tapjump_point(const char* path) {
  tj::app::browserAnswer = tj::app::browserGame != nullptr && path != nullptr
                               ? tj::app::browserGame->PointOf(path)
                               : "<missing>";
  return tj::app::browserAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tapjump_saved(const char* key) {
  tj::app::browserAnswer = tj::app::browserGame != nullptr && key != nullptr
                               ? tj::app::browserGame->Saved(key)
                               : "<missing>";
  return tj::app::browserAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE void tapjump_run_exact_frames(int frames) {
  if (tj::app::browserGame != nullptr) tj::app::browserGame->RunExactFrames(frames);
}

}  // extern "C"
#endif
