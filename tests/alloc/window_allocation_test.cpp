// The window's frames of play allocate nothing: level 5 in the window on SDL's offscreen
// driver, the whole turn of the loop (events, input, the game's frame, the frame collected and
// drawn, the swap) counted, through the level's winning run and then a few thousand frames of
// taps with a retry after each fall. Taps come as mouse clicks, touches and the jump key, as a
// player's do. Built on its own, with the counted operator new. As in the headless test, the
// fall's copy of the fire object and the coin count's routine may allocate; a frame that
// makes one is left out, as are the window's first frames and those that load a scene and the
// two after.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window/window_app.h"
#include "bench/counting_allocator.h"
#include "platform/fx/particle_system.h"
#include "platform/render/window.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_length.h"
#include "platform/ui/ui_input.h"
#include "tests/alloc/frame_watch.h"
#include "tests/test_support.h"

namespace {

using tj::alloc_test::Allocating;
using tj::alloc_test::CountAllocations;
using tj::alloc_test::Describe;
using tj::alloc_test::FrameWatch;
using tj::alloc_test::kGoOnButtons;
using tj::alloc_test::kWarmFrames;
using tj::alloc_test::NoteAllocating;

const std::filesystem::path kAssets = TAPJUMP_SOURCE_ASSETS;

// The window's first frames show the level for the first time: sprites and texts go to the
// GL as they first appear.
constexpr int kWindowWarmFrames = 60;

// How a tap reaches the window.
enum class TapBy { Mouse, Finger, Key };

// The game in its window, a turn of the loop at a time, 1/60 s apart.
class WindowGame {
 public:
  explicit WindowGame(int level) {
    tj::ResetClassState();
    options_.assetsDir = kAssets;
    options_.saveDir = save_.Path();
    options_.level = level;
    // The game's own turns, without the extras: the renderer's text cache allocates when the
    // extras' win panel first draws its longer texts (the time, the next-skin line).
    options_.extras = false;
    app_ = std::make_unique<tj::app::WindowApp>(options_);
    started_ = app_->Start();
  }
  ~WindowGame() {
    app_.reset();
    SDL_Quit();
    tj::ResetClassState();
  }
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  const tj::app::StartResult& Started() const { return started_; }
  tj::Runtime& Rt() { return app_->Game(); }

  void Step() {
    now_ += tj::kFrameSeconds;
    turn_ = app_->Step(now_);
  }
  tj::app::WindowApp::Turn LastTurn() const { return turn_; }

  // Presses at a point of the canvas (a button's centre, else the screen's middle) or the
  // jump key; Release lets go of what was pressed. Both reach the game at the next turn.
  void Press(TapBy by) {
    const glm::vec2 at = TapPoint(by);
    held_ = by;
    pressedAt_ = at;
    Send(by, true, at);
  }
  void Release() {
    if (!held_) return;
    Send(*held_, false, pressedAt_);
    held_.reset();
  }
  bool Held() const { return held_.has_value(); }

 private:
  // A button that lets the run go on once it is shown, else the middle of the screen; a
  // button is pressed with the pointer, never the key.
  glm::vec2 TapPoint(TapBy& by) {
    if (tj::Scene* scene = Rt().ActiveScene()) {
      for (const char* path : kGoOnButtons) {
        tj::SceneObject* button = scene->Find(path);
        glm::vec2 at{0.0f};
        if (button && button->ActiveInHierarchy() && Rt().Ui().CenterOf(*button, at)) {
          if (by == TapBy::Key) by = TapBy::Mouse;
          return at;
        }
      }
    }
    return Rt().CanvasSize() * 0.5f;
  }

  // A canvas point (Y up) to the window's coordinates (Y down).
  glm::vec2 ToWindow(glm::vec2 canvas) {
    const glm::vec2 window = app_->Window().WindowSize();
    const float scale = window.y / Rt().CanvasSize().y;
    return {canvas.x * scale, window.y - canvas.y * scale};
  }

  void Send(TapBy by, bool down, glm::vec2 canvas) {
    const glm::vec2 at = ToWindow(canvas);
    SDL_Event e{};
    switch (by) {
      case TapBy::Mouse:
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(at.y);
        break;
      case TapBy::Finger: {
        const glm::vec2 window = app_->Window().WindowSize();
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        e.tfinger.x = at.x / window.x;
        e.tfinger.y = at.y / window.y;
        break;
      }
      case TapBy::Key:
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        e.key.keysym.sym = SDLK_SPACE;
        break;
    }
    SDL_PushEvent(&e);
  }

  tj::test::TempDir save_;
  tj::app::AppOptions options_;
  std::unique_ptr<tj::app::WindowApp> app_;
  tj::app::StartResult started_;
  double now_ = 0.0;
  tj::app::WindowApp::Turn turn_ = tj::app::WindowApp::Turn::Played;
  std::optional<TapBy> held_;
  glm::vec2 pressedAt_{0.0f};
};

struct Played {
  std::vector<Allocating> allocating;
  long tapFrames = 0, steadyFrames = 0;
  long particleFrames = 0;  // counted frames that drew particles
  bool shownGoOn = false;   // a retry or continue button was shown at some point
  long driverAllocations = 0;  // the GL driver's own, in the counted frames
};

// Whether any particle system of the scene has live particles.
bool AnyParticles(const tj::Scene& scene) {
  std::vector<tj::SceneObject*> objects;
  scene.CollectObjects(objects);
  for (const tj::SceneObject* object : objects) {
    if (!object->ActiveInHierarchy()) continue;
    const auto* particles = object->GetComponent<tj::ParticleSystem>();
    if (particles && particles->IsPlaying()) return true;
  }
  return false;
}

bool GoOnShown(tj::Runtime& rt) {
  const tj::Scene* scene = rt.ActiveScene();
  if (!scene) return false;
  for (const char* path : kGoOnButtons) {
    const tj::SceneObject* button = scene->Find(path);
    if (button && button->ActiveInHierarchy()) return true;
  }
  return false;
}

// `frames` turns: the taps of `opening` first, then a tap every `tapEvery` turns, let go the
// turn after; the ways of tapping take turns. `firstCounted`: turns before it are warm-up.
Played Play(WindowGame& game, int frames, const std::vector<bool>& opening, int tapEvery,
            int firstCounted) {
  const TapBy kWays[] = {TapBy::Mouse, TapBy::Finger, TapBy::Key};
  Played played;
  int sinceLoad = 0;  // a scene may have been loaded just before
  int taps = 0;
  for (int i = 0; i < frames; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const bool tap = at < opening.size() ? opening[at] : i % tapEvery == tapEvery - 1;
    if (tap) {
      game.Release();
      game.Press(kWays[taps++ % std::size(kWays)]);
    } else if (game.Held()) {
      game.Release();
    }
    FrameWatch watch(game.Rt());
    const std::uint64_t apartBefore = tj::bench::AllocationsApart();
    const long n = CountAllocations([&] { game.Step(); });
    const std::uint64_t apart = tj::bench::AllocationsApart() - apartBefore;
    EXPECT_EQ(game.LastTurn(), tj::app::WindowApp::Turn::Played) << "turn " << i;
    played.shownGoOn = played.shownGoOn || GoOnShown(game.Rt());
    if (watch.MadeSomething(game.Rt())) {
      if (watch.LoadedAScene(game.Rt())) sinceLoad = 0;
      continue;
    }
    if (++sinceLoad <= kWarmFrames || i < firstCounted) continue;
    ++(tap ? played.tapFrames : played.steadyFrames);
    played.driverAllocations += static_cast<long>(apart);
    if (game.Rt().ActiveScene() && AnyParticles(*game.Rt().ActiveScene())) ++played.particleFrames;
    if (n == 0) continue;
    NoteAllocating(played.allocating, {i, tap, n}, "turn");
  }
  game.Release();
  return played;
}

// The GL driver's libraries (Mesa's, with its LLVM shader compiler, or a vendor's): what they
// allocate is counted apart.
const char* const kGlDriverLibraries[] = {"/dri/",        "libLLVM",     "libgallium",
                                          "libGLX_mesa", "libEGL_mesa", "libnvidia"};

class WindowAllocations : public ::testing::Test {
 protected:
  void SetUp() override {
    // No display needed: the offscreen driver renders with no visible window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Once the window is open, with its GL driver loaded.
  static void CountTheDriverApart() {
    tj::bench::CountApartFrom(kGlDriverLibraries, static_cast<int>(std::size(kGlDriverLibraries)));
  }
  void TearDown() override { tj::bench::CountApartFrom(nullptr, 0); }
};

// Only what a named library's code allocates is counted apart; the game's own allocations
// are counted, whatever else is named.
TEST_F(WindowAllocations, OnlyTheNamedLibrariesAllocationsAreCountedApart) {
  static int* volatile kept = nullptr;
  static volatile bool empty = false;  // read by nobody: keeps the path from being left out
  struct Case {
    const char* what;
    std::function<void()> allocate;
    bool apart;
  };
  const Case kCases[] = {
      {"the game's own new", [] { kept = new int(5); delete kept; }, false},
      {"the game's own vector", [] { std::vector<int> v(100, 1); kept = v.data(); }, false},
      {"the standard library's own code (a path split into its parts)",
       [] {
         std::filesystem::path p("one/two/three/four");
         empty = p.empty();
         (void)empty;
       },
       true},
  };
  const char* const kStandardLibrary[] = {"libstdc++"};
  tj::bench::CountApartFrom(kStandardLibrary, 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t apartBefore = tj::bench::AllocationsApart();
    const long counted = CountAllocations(c.allocate);
    const std::uint64_t apart = tj::bench::AllocationsApart() - apartBefore;
    if (c.apart) {
      EXPECT_GT(apart, 0u);
    } else {
      EXPECT_EQ(apart, 0u);
      EXPECT_GT(counted, 0);
    }
  }
}

TEST_F(WindowAllocations, NoTurnOfLevelFiveInTheWindowAllocates) {
  WindowGame game(5);
  ASSERT_EQ(game.Started().exitCode, 0) << game.Started().message;
  CountTheDriverApart();
  // The winning run (the finish's confetti, the continue button), then the level again with
  // tap rhythms that give single jumps, double jumps, falls and waits on the ground.
  struct Stretch {
    int frames;
    int tapEvery;
    bool winningRun;
  };
  const Stretch kStretches[] = {{1200, 54, true}, {700, 23, false}, {1500, 37, false},
                                {900, 11, false}};
  bool first = true;
  for (const Stretch& s : kStretches) {
    if (!first) {
      ASSERT_EQ(game.Rt().LoadSceneNow(4), "");
    }
    const std::vector<bool> opening =
        s.winningRun ? tj::alloc_test::ReplayTaps(kAssets, "level05") : std::vector<bool>{};
    Played played = Play(game, s.frames, opening, s.tapEvery, first ? kWindowWarmFrames : 0);
    first = false;
    SCOPED_TRACE(std::string(s.winningRun ? "the winning run" : "taps") + ", then a tap every " +
                 std::to_string(s.tapEvery));
    EXPECT_GT(played.tapFrames, 0);
    EXPECT_GT(played.steadyFrames, 0);
    EXPECT_GT(played.particleFrames, 0);
    EXPECT_TRUE(played.shownGoOn);
    EXPECT_TRUE(played.allocating.empty()) << Describe(played.allocating, "turn");
    if (played.driverAllocations > 0) {
      std::fprintf(stderr, "the GL driver allocated %ld times in the counted turns, apart\n",
                   played.driverAllocations);
    }
  }
}

}  // namespace
