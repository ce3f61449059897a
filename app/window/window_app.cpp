// The window backend's main loop: SDL window, renderer, sound, pause overlay and ad network
// around the runtime.
#include "app/window/window_app.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/start/game_start.h"
#include "app/start/language_choice.h"
#include "app/start/startup_timings.h"
#include "app/window/end_of_run_keys.h"
#include "app/window/frame_clock.h"
#include "app/window/input_router.h"
#include "app/window/pause_gate.h"
#include "app/window/pause_menu.h"
#include "app/window/sdl_audio_output.h"
#include "extras/world_map.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/log/log.h"
#include "platform/frame/canvas_math.h"
#include "platform/frame/frame_data.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/runtime.h"
#include "platform/store/save_lock.h"
#include "platform/store/save_store.h"
#include "platform/texts/languages.h"
#include "platform/time/frame_length.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>

#include "app/start/property_printer.h"
#include "app/window/page_fit.h"
#include "platform/ui/ui_input.h"
#endif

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

// A GPU the kernel knows of: a DRM render or card node, or the proprietary driver's own.
bool GpuDevicePresent() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", ec);
}

// The languages the player's system asks for, most wanted first: the browser's list, or the
// locale variables as gettext reads them.
std::vector<std::string> SystemLocales() {
#ifdef __EMSCRIPTEN__
  const char* list = emscripten_run_script_string(
      "(navigator.languages && navigator.languages.length ? navigator.languages"
      " : [navigator.language || '']).join(':')");
  std::vector<std::string> out;
  std::string_view rest = list != nullptr ? list : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    if (colon != 0) out.emplace_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return out;
#else
  return LocalesFromEnvironment([](const char* name) { return std::getenv(name); });
#endif
}

int Fail(const std::string& message) {
  std::cerr << "tapjump: " << message << "\n";
  return 1;
}

[[maybe_unused]] SaveStore MakeStore(const std::filesystem::path& saveDir, SaveFolderLock& lock) {
  if (saveDir.empty()) {
    Warn(
        "no folder for the save file (neither HOME nor XDG_DATA_HOME is set, and no "
        "--save-dir); progress lasts for this session only");
    return SaveStore();
  }
  return OpenLockedStore(saveDir, lock);
}

#ifdef __EMSCRIPTEN__
// What the game tells the page (app/web/shell.html): a cue played, a log line, the pause
// overlay opened or closed.
EM_JS(void, PageCue, (const char* clip), { if (Module.tapjumpCue) Module.tapjumpCue(UTF8ToString(clip)); });
EM_JS(void, PageLogLine, (const char* line), {
  if (Module.tapjumpLogLine) Module.tapjumpLogLine(UTF8ToString(line));
  else console.log(UTF8ToString(line));
});
EM_JS(void, PageMenu, (int open), { if (Module.tapjumpMenu) Module.tapjumpMenu(open !== 0); });

// The sound output as the page sees it: every cue the game plays goes on to the speakers and
// is told to the page by its clip's name (the page vibrates on a jump), muted or not.
class PageCueAudio : public AudioOutput {
 public:
  explicit PageCueAudio(SdlAudioOutput& out) : out_(out) {}
  void Play(const std::string& clipPath, float volume) override {
    PageCue(clipPath.c_str());
    out_.Play(clipPath, volume);
  }
  void SetPaused(bool paused) override { out_.SetPaused(paused); }
  void SetSuspended(bool suspended) override { out_.SetSuspended(suspended); }
  bool Preload(const std::string& clipPath, std::string& error) override {
    return out_.Preload(clipPath, error);
  }

 private:
  SdlAudioOutput& out_;
};
#endif

}  // namespace

struct WindowApp::Impl {
  explicit Impl(const AppOptions& options)
      : options(options),
        clock(kLongestFrameSeconds, kFrameSeconds),
        timings(options.timings) {
    fpsText.reserve(32);
    fpsText = "-- fps";
    render = [this] { Draw(); };
  }

  StartResult Start() {
    timings.Mark("libraries loaded, command line read");
    // The game reads keys, never typed text.
    render::SkipComposeTable();
    render::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    // A screenshot is a picture of the size asked, not a window a player must reach. In a
    // browser the page decides the size (FitCanvasToPage).
#ifdef __EMSCRIPTEN__
    wo.fitToDisplay = false;
#else
    wo.fitToDisplay = options.screenshot.empty();
#endif
#ifndef __EMSCRIPTEN__  // a page's icons are the page's own, not the game's download
    wo.iconPath = (options.assetsDir / "icons" / "tapjump-128.png").string();
#endif
    // A screenshot run renders as fast as it can; its frames are fixed steps, not real time.
    wo.vsync = options.screenshot.empty();
    SkipUnreachableWayland();
    // On a CPU rasteriser multisampling triples the cost of a frame for edges that hardly
    // show; play goes without it. A screenshot keeps it: it is drawn once, and looked at.
    // The choice is made before the window exists where it can be: a machine with no GPU
    // device node has nothing but the CPU rasteriser.
    const bool play = options.screenshot.empty();
    if (play && !GpuDevicePresent()) wo.msaaSamples = 0;
    // The sprites are decoded on a thread from here on, whenever a core has nothing else to
    // do: while the window opens the process mostly waits for the display server, and a
    // second core is loading the GL driver (see render::Window::Open), which the thread does
    // not slow, as it takes only a core no one else wants. Those the first frame asks for
    // before the thread got to them are decoded then, the rest once the first picture is up
    // (see AfterPresent).
    renderer.PreloadSprites(options.assetsDir.string());
    if (!window.Open(wo)) return {1, window.Error()};
    if (play && IsSoftwareGl(window.GlVersion()) && window.MsaaSamples() > 0) {
      // A GPU is there, yet the context is the CPU's (a virtual X server, say): the window
      // is made again without multisampling.
      wo.msaaSamples = 0;
      if (!window.Open(wo)) return {1, window.Error()};
      timings.Mark("window again without multisampling");
    }
    timings.Mark("SDL video, window and GL context: " + window.GlVersion() + ", " +
                 std::to_string(window.MsaaSamples()) + "x multisampling" +
                 (window.GlDriverPreloaded() ? ", GL driver loaded ahead" : ""));
    renderer.UseProgramCache(options.cacheDir.string());
    if (!renderer.Init(options.assetsDir.string(), window.IsGles())) {
      return {1, "cannot start the renderer: " + renderer.Error()};
    }
    timings.Mark("renderer and font");
    // The sound device is opened after the first picture is up (see OpenAudioOnce): finding
    // that there is no sound card can take a tenth of a second.
    // The save folder is made only once there is a game to save: not for a machine with no
    // display.
#ifdef __EMSCRIPTEN__
    store.emplace(MakeBrowserStore());
    // The game's log lines go to the page, which shows them at the console's plain level
    // and feels them (a fall, a win) where the phone vibrates.
    log.SetForward([](std::string_view line) {
      const std::string text(line);
      PageLogLine(text.c_str());
    });
#else
    store.emplace(MakeStore(options.saveDir, saveLock));
#endif
    // In the window the simulated network plays the part of the real one: adverts load by
    // themselves and the player watches or closes them.
    game.emplace(options.assetsDir, true, *store, log);
    runtime = &game->Rt();
    ads = &game->Ads();
    ShowIn(ChooseLanguage(options.language, *store, SystemLocales()));

    Relayout();
#ifdef __EMSCRIPTEN__
    runtime->SetAudioOutput(&pageAudio);
#else
    runtime->SetAudioOutput(&audio);
#endif
    runtime->adView = [this](frame::AdView& out) { out = ads->CurrentView(); };
    started = true;
    timings.Mark("game loaded");
    if (options.extras) {
      if (StartResult on = game->EnableExtras(options.today); on.exitCode != 0) return on;
      menu.ShowMap(true);
    }
    StartResult result = game->Start(ChooseStart(options));
    timings.Mark("first scene");
    return result;
  }

  // After the first present: the icon and controllers, the sound device, then the clips the
  // game asked for before it.
  void AfterPresent() {
    if (audioOpened) return;
    audioOpened = true;
    timings.MarkPresent();
    window.AfterFirstPresent();
    audio.Open();
    timings.Mark("sound device, after the first present");
    renderer.FinishSpritePreload();
    timings.Mark("the sprites the first frame did not need");
    renderer.SaveProgramCache();
    const render::RendererStats stats = renderer.Stats();
    timings.Mark("shader programs: " + std::to_string(stats.programsLoaded) + " from the cache, " +
                 std::to_string(stats.programsCompiled) + " compiled, " +
                 std::to_string(stats.programsWritten) + " written to it");
    timings.Done();
  }

  // The render step of the frame: what the runtime shows, drawn into the back buffer.
  void Draw() {
    if (framesDrawn == 0) timings.Mark("first frame's step");
    runtime->CollectFrame(frame);
    if (options.showFps) frame.overlayText = fpsText;
    menu.Collect(runtime->CanvasSize(), frame.appUi, frame.ad.visible);
    DrawLastFrame();
  }

  void DrawLastFrame() {
    const glm::ivec2 size = window.DrawableSize();
    if (framesDrawn == 0) timings.Mark("first frame collected");
    if (size.x > 0 && size.y > 0) renderer.Draw(frame, size.x, size.y);
    if (framesDrawn == 0) timings.Mark("first frame drawn");
    ++framesDrawn;
  }

  // The one layout pass: whenever the drawable differs from the size the canvas was last laid
  // out for, however it came to change (a drag, F11 or Alt+Enter, the window manager, the
  // page), the canvas and with it the HUD, the shop, the pause overlay and the advert are laid
  // out again. A fullscreen toggle refreshes the window's sizes itself, so the size events
  // that follow it can find nothing new; the size is compared, not the events counted.
  void Relayout() {
    const glm::ivec2 size = window.DrawableSize();
    if (size.x <= 0 || size.y <= 0 || size == laidOutFor) return;
    laidOutFor = size;
    runtime->SetScreenSize(static_cast<float>(size.x), static_cast<float>(size.y));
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

  // Every text from the next frame on in `language`; English when its table cannot be read.
  void ShowIn(const LanguageInfo& language) {
    if (std::string error = game->UseLanguage(language); !error.empty())
      Warn("texts: " + error + "; the game stays in the language it was shown in");
    const LanguageInfo* shown = LanguageByCode(runtime->Texts().Language());
    menu.SetLanguageName(shown != nullptr ? shown->name : English().name);
#ifdef __EMSCRIPTEN__
    // The page's own words follow.
    EM_ASM({ if (typeof tapjumpLanguageChosen === 'function') tapjumpLanguageChosen(UTF8ToString($0)); },
           runtime->Texts().Language().c_str());
#endif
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
          case PauseMenu::Action::NextLanguage:
            ShowIn(NextLanguage(runtime->Texts().Language(), *store));
            store->Flush();
            break;
          case PauseMenu::Action::Map:
            CloseMenu();
            if (runtime->ActiveScene()) extras::OpenMap(*runtime, *runtime->ActiveScene());
            break;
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
      // Space or Enter ends a run that is over: RETRY after a fall, NEXT LEVEL after a win.
      // Over an advert no key reaches the game, this one included.
      if (e.type == frame::InputEvent::Type::ControlDown && !ads->CurrentView().visible) {
        const EndOfRunKeys::Shown press = endKeys.Press(e.control, runtime->Now());
        if (EndOfRunKeys::Click(runtime->ActiveScene(), press)) {
          // One press per showing: a second key in the same poll is a jump key again.
          endKeys.Watch(EndOfRunKeys::Shown::None, runtime->Now());
          continue;
        }
      }
      forGame.push_back(e);
    }
    router.Queue(forGame);
    return true;
  }

  WindowApp::Turn Step(double now) {
    window.PollEvents(events);
    if (events.toggleFullscreen) window.ToggleFullscreen();
    Relayout();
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

    const double dt = clock.Next(now);
    runtime->Frame(exactFramesLeft >= 0 ? kFrameSeconds : dt, render);
    endKeys.Watch(EndOfRunKeys::InScene(runtime->ActiveScene()), runtime->Now());
    window.SwapBuffers();
    AfterPresent();
    return Turn::Played;
  }

#ifdef __EMSCRIPTEN__
  // The save folder is in memory; the page filled it before main from its own storage (see
  // app/web/storage.js) and keeps every flush that reaches the file. A page that found the
  // game open in another tab of the same copy plays on without saving, as a second desktop
  // copy does. Without storage the store stays in memory: the page has said so once already.
  SaveStore MakeBrowserStore() {
    const int state = EM_ASM_INT({
      var s = Module.tapjumpStorage;
      return !s || !s.available ? 0 : s.owner ? 2 : 1;
    });
    if (state == 0) return SaveStore();
    if (state == 1) return SaveStore(kBrowserSaveDir, SaveStore::Access::ReadOnly);
    SaveStore saved(kBrowserSaveDir);
    saved.SetWrittenHook([this] {
      EM_ASM({ Module.tapjumpKeepSave(); });
      if (store) written = store->Values();
    });
    written = saved.Values();
    return saved;
  }

  // The browser writes the store by itself a moment after a change, as a phone's platform
  // does: a tab a phone kills in the background keeps what was won. Nothing here for a store
  // that does not write.
  void KeepChangesSoon(double now) {
    if (!store || !store->Writes()) return;
    if (store->Values() == written) {
      changedSince = -1.0;
      return;
    }
    if (changedSince < 0.0) changedSince = now;
    if (now - changedSince >= kAutoWriteSeconds) {
      store->Flush();
      written = store->Values();
      changedSince = -1.0;
    }
  }

  // The page is being hidden or closed: what is in memory goes to storage now.
  void PageHidden() {
    if (store) store->Flush();
  }

  // The vibration setting of the page, a saved key of its own (on unless switched off).
  bool Vibration() const { return !store || store->GetInt(kVibrationKey, 1) != 0; }
  void SetVibration(bool on) {
    if (store) store->SetInt(kVibrationKey, on ? 1 : 0);
  }

  // The browser calls the frames from here on: the function never returns.
  void RunInBrowser() {
    SDL_AddEventWatch(&Impl::WatchPage, this);
    FitCanvasToPage();
    // A replay in the browser test starts held, so that its frames count from the first.
    if (EM_ASM_INT({ return typeof tapjumpTest === 'object' && tapjumpTest.startHeld ? 1 : 0; })) {
      exactFramesLeft = 0;
    }
    EM_ASM({ Module.tapjumpReady = true; });
    emscripten_set_main_loop_arg(&Impl::BrowserFrame, this, 0, 1);
  }

  static void BrowserFrame(void* self) { static_cast<Impl*>(self)->OneBrowserFrame(); }

  void OneBrowserFrame() {
    FitCanvasToPage();
    const double now = Seconds();
    KeepChangesSoon(now);
    if (exactFramesLeft == 0) return;  // held: the picture stays, the page's events wait
    const bool menuWasOpen = menu.IsOpen();
    const Turn turn = Step(now);
    if (turn == Turn::Quit) {
      // The page says goodbye and offers a new start; the frames end here.
      store->Flush();
      emscripten_cancel_main_loop();
      EM_ASM({ if (Module.tapjumpQuit) Module.tapjumpQuit(); });
      return;
    }
    if (menu.IsOpen() != menuWasOpen) {
      PageMenu(menu.IsOpen() ? 1 : 0);
    }
    if (turn != Turn::Played) return;
    if (exactFramesLeft > 0) --exactFramesLeft;
    if (++framesRun == 1) EM_ASM({ if (Module.tapjumpFirstFrame) Module.tapjumpFirstFrame(); });
  }

  // A hidden tab gets no animation frames, so its next frame could be long in coming: the
  // pause and the flush happen here, as the page reports it, as a phone app's must.
  static int WatchPage(void* self, SDL_Event* e) {
    auto* impl = static_cast<Impl*>(self);
    frame::WindowEvents page;
    if (e->type == SDL_APP_TERMINATING ||
        (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN)) {
      page.enteringBackground = true;
    } else if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SHOWN) {
      page.enteredForeground = true;
    } else {
      return 1;
    }
    const bool focusNow =
        (SDL_GetWindowFlags(impl->window.Handle()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    impl->Apply(impl->gate.Apply(page, focusNow));
    return 1;
  }

  // The canvas is the largest 9:16 rect in the page's room (the page less a phone's safe-area
  // insets), and follows its size.
  void FitCanvasToPage() {
    const glm::ivec2 fit = FitToAspect(
        EM_ASM_INT({ return Math.floor(Module.tapjumpRoom ? Module.tapjumpRoom().width : window.innerWidth); }),
        EM_ASM_INT({ return Math.floor(Module.tapjumpRoom ? Module.tapjumpRoom().height : window.innerHeight); }));
    if (fit.x <= 0 || fit.y <= 0 || fit == fitted) return;
    fitted = fit;
    SDL_SetWindowSize(window.Handle(), fit.x, fit.y);
  }

  // The page's test hooks: a property by the headless runner's names, a saved key, and
  // where a UI object is, in CSS pixels from the canvas's top-left.
  std::string Print(const std::string& path, const std::string& property) const {
    return app::PrintProperty(runtime->ActiveScene(), path, property);
  }
  std::string Saved(const std::string& key) const {
    return store->HasKey(key) ? std::to_string(store->GetInt(key, 0)) : "<missing>";
  }
  std::string PointOf(const std::string& path) const {
    Scene* scene = runtime->ActiveScene();
    SceneObject* object = scene != nullptr ? scene->Find(path) : nullptr;
    glm::vec2 at{0.0f};
    if (object == nullptr || !runtime->Ui().CenterOf(*object, at)) return "<missing>";
    const glm::ivec2 drawable = window.DrawableSize();
    const glm::ivec2 css = window.WindowSize();
    const float scale = frame::ComputeCanvasSize(drawable.x, drawable.y).scale;
    if (drawable.x <= 0 || drawable.y <= 0 || scale <= 0.0f) return "<missing>";
    const float x = at.x * scale * static_cast<float>(css.x) / static_cast<float>(drawable.x);
    const float y = (static_cast<float>(drawable.y) - at.y * scale) * static_cast<float>(css.y) /
                    static_cast<float>(drawable.y);
    return std::to_string(x) + " " + std::to_string(y);
  }
  // From now on frames are exactly 1/60 s and only `frames` more run; the page's input waits
  // in SDL's queue meanwhile, so a tap lands in the frame after the call. For a replay.
  void RunExactFrames(int frames) { exactFramesLeft = std::max(frames, 0); }

  static constexpr const char* kBrowserSaveDir = "/save";
  static constexpr const char* kVibrationKey = "Vibration";
  static constexpr double kAutoWriteSeconds = 1.5;
  std::map<std::string, std::int32_t> written;  // the values the file holds
  double changedSince = -1.0;  // when the values first differed from the file's, -1 never
  int framesRun = 0;
  glm::ivec2 fitted{0, 0};
#endif
  int exactFramesLeft = -1;  // -1: real time; else exact 1/60 s frames, this many more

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
      Relayout();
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
  // With no sounds folder of its own: the clip paths it is handed already start with the
  // assets folder, and joining a relative assets folder twice would lose every clip.
  SdlAudioOutput audio;
#ifdef __EMSCRIPTEN__
  PageCueAudio pageAudio{audio};
#endif
  DebugLog log;  // the game's lines go to stderr
  SaveFolderLock saveLock;  // held while the game runs
  std::optional<SaveStore> store;
  std::optional<GameSession> game;
  Runtime* runtime = nullptr;
  ads::SimulatedAdNetwork* ads = nullptr;
  InputRouter router;
  EndOfRunKeys endKeys;
  PauseGate gate;
  PauseMenu menu;
  FrameClock clock;
  frame::WindowEvents events;
  glm::ivec2 laidOutFor{0, 0};  // the drawable size the canvas is laid out for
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
render::RendererStats WindowApp::RenderStats() const { return impl_->renderer.Stats(); }

#ifdef __EMSCRIPTEN__
namespace {
// The page's one game, for the page's calls below; it lives as long as the page.
WindowApp::Impl* browserGame = nullptr;
std::string browserAnswer;  // the last text handed to the page, valid until the next call
}  // namespace
#endif

int RunWindowApp(const AppOptions& options) {
#ifdef __EMSCRIPTEN__
  // The browser calls the frames: the game and its options stay for the page's whole life.
  static const AppOptions kept = options;
  auto* app = new WindowApp(kept);
  if (StartResult started = app->Start(); started.exitCode != 0) {
    Fail(started.message);
    return started.exitCode;
  }
  browserGame = &app->Inner();
  browserGame->RunInBrowser();
  return 0;
#endif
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

#ifdef __EMSCRIPTEN__
// The test hooks the page reaches through Module.ccall. Before the game has started they
// answer as for an empty game.
extern "C" {

EMSCRIPTEN_KEEPALIVE int tapjump_frames() {
  return tj::app::browserGame != nullptr ? tj::app::browserGame->framesRun : 0;
}

EMSCRIPTEN_KEEPALIVE const char* tapjump_print(const char* path, const char* property) {
  tj::app::browserAnswer = tj::app::browserGame != nullptr && path != nullptr && property != nullptr
                               ? tj::app::browserGame->Print(path, property)
                               : "<missing>";
  return tj::app::browserAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tapjump_saved(const char* key) {
  tj::app::browserAnswer = tj::app::browserGame != nullptr && key != nullptr
                               ? tj::app::browserGame->Saved(key)
                               : "<missing>";
  return tj::app::browserAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tapjump_point(const char* path) {
  tj::app::browserAnswer = tj::app::browserGame != nullptr && path != nullptr
                               ? tj::app::browserGame->PointOf(path)
                               : "<missing>";
  return tj::app::browserAnswer.c_str();
}

// The page calls these: on pagehide and on hiding, and for its vibration switch.
EMSCRIPTEN_KEEPALIVE void tapjump_page_hidden() {
  if (tj::app::browserGame != nullptr) tj::app::browserGame->PageHidden();
}

EMSCRIPTEN_KEEPALIVE int tapjump_vibration() {
  return tj::app::browserGame != nullptr && tj::app::browserGame->Vibration() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tapjump_set_vibration(int on) {
  if (tj::app::browserGame != nullptr) tj::app::browserGame->SetVibration(on != 0);
}

EMSCRIPTEN_KEEPALIVE void tapjump_run_exact_frames(int frames) {
  if (tj::app::browserGame != nullptr) tj::app::browserGame->RunExactFrames(frames);
}

}  // extern "C"
#endif
