// The window backend driven by synthetic SDL events on SDL's offscreen video driver: jump keys
// never click a button, Escape's overlay stops the game while frames go on being drawn, a
// virtual game controller jumps and works the overlay.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/window/end_of_run_keys.h"
#include "app/window/window_app.h"
#include "gameplay/player_controller.h"
#include "platform/frame/canvas_math.h"
#include "platform/render/window.h"
#include "platform/runtime.h"
#include "platform/store/save_store.h"
#include "platform/scene/class_state.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_rect.h"
#include "tests/test_support.h"

namespace tj::frame {
// A rect as its numbers in a failure message.
void PrintTo(const CanvasRect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << " " << r.w << "x" << r.h << ")";
}
}  // namespace tj::frame

namespace tj::app {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class WindowAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No display needed: the offscreen driver renders with no visible window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // An offscreen window never has the keyboard focus, and SDL drops a controller's events
    // for an unfocused app unless told otherwise.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    options_.assetsDir = TAPJUMP_SOURCE_ASSETS;
    options_.saveDir = save_.Path();
    options_.level = 1;
    ASSERT_NO_FATAL_FAILURE(Restart());
  }

  // A fresh launch into level 1, a few frames in.
  void Restart() {
    app_.reset();
    SDL_Quit();
    ResetClassState();
    std::filesystem::remove_all(save_.Path());
    app_ = std::make_unique<WindowApp>(options_);
    ASSERT_EQ(app_->Start().message, "");
    Steps(5);
  }

  void TearDown() override {
    app_.reset();
    SDL_Quit();
    ResetClassState();
  }

  WindowApp::Turn Step() {
    now_ += kFrame;
    return app_->Step(now_);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }

  static void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
  }
  void Tap(SDL_Scancode code) {
    Key(code, true);
    Step();
    Key(code, false);
    Step();
  }

  // The window position of a UI object's centre.
  glm::vec2 WindowPosOf(const char* path) {
    SceneObject* object = app_->Game().ActiveScene()->Find(path);
    EXPECT_NE(object, nullptr) << path;
    frame::CanvasRect r;
    const glm::vec2 canvas = app_->Game().CanvasSize();
    EXPECT_TRUE(UiRect::WorldRect(*object, canvas, r));
    const glm::vec2 window = app_->Window().WindowSize();
    const float scale = window.y / canvas.y;
    return {(r.x + r.w / 2) * scale, window.y - (r.y + r.h / 2) * scale};
  }

  void MouseTo(glm::vec2 at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(at.x);
    e.motion.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&e);
  }

  ::game::PlayerController& Player() {
    return *app_->Game().ActiveScene()->Find("Player")->GetComponent<::game::PlayerController>();
  }
  float Flip() {
    return app_->Game().ActiveScene()->Find("Player/Model")->GetTransform().EulerAngles().z;
  }

  test::TempDir save_;
  AppOptions options_;
  std::unique_ptr<WindowApp> app_;
  double now_ = 0.0;
};

TEST_F(WindowAppTest, JumpKeysWithThePointerOverAButtonJumpAndClickNothing) {
  // The sound button would turn the sound on and save it: a click leaves a mark.
  for (SDL_Scancode key : {SDL_SCANCODE_SPACE, SDL_SCANCODE_UP, SDL_SCANCODE_RETURN}) {
    SCOPED_TRACE(SDL_GetScancodeName(key));
    ASSERT_NO_FATAL_FAILURE(Restart());
    MouseTo(WindowPosOf("Canvas/SoundButton"));
    Step();
    ASSERT_TRUE(app_->Game().Ui().IsPointerOverElement(-1)) << "the pointer rests on the button";
    Tap(key);
    Steps(3);
    EXPECT_EQ(Player().currentJump, 1);
    EXPECT_FALSE(app_->Game().Store().HasKey("SoundIconOn")) << "the sound button was clicked";
  }
}

TEST_F(WindowAppTest, EscapeStopsTheGameUnderItsOverlayAndEscapeAgainResumes) {
  Tap(SDL_SCANCODE_SPACE);
  Steps(5);  // the flip is under way
  ASSERT_EQ(Player().currentJump, 1);

  Key(SDL_SCANCODE_ESCAPE, true);
  EXPECT_EQ(Step(), WindowApp::Turn::Paused);
  Key(SDL_SCANCODE_ESCAPE, false);
  ASSERT_TRUE(app_->MenuOpen());
  const double pausedAt = app_->Game().Now();
  const float pausedFlip = Flip();
  const std::uint64_t pausedDrawn = app_->FramesDrawn();
  for (int i = 0; i < 30; ++i) EXPECT_EQ(Step(), WindowApp::Turn::Paused);
  EXPECT_EQ(app_->Game().Now(), pausedAt) << "the level's time stands still";
  EXPECT_EQ(Flip(), pausedFlip) << "the flip tween stands still";
  EXPECT_GE(app_->FramesDrawn(), pausedDrawn + 30) << "frames go on being drawn";
  EXPECT_FALSE(app_->GameRunning());

  Tap(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app_->MenuOpen());
  EXPECT_TRUE(app_->GameRunning());
  Steps(3);
  EXPECT_GT(app_->Game().Now(), pausedAt);
  EXPECT_NE(Flip(), pausedFlip) << "the flip goes on";
}

TEST_F(WindowAppTest, SpaceOrEnterEndsARunThatIsOverOnceItsButtonHasShownAMoment) {
  auto shows = [&](const char* path) {
    SceneObject* o = app_->Game().ActiveScene()->Find(path);
    return o != nullptr && o->ActiveInHierarchy();
  };
  auto stepUntil = [&](const char* path) {
    for (int i = 0; i < 600 && !shows(path); ++i) Step();
    ASSERT_TRUE(shows(path)) << path << " never showed";
  };
  const int held = static_cast<int>(EndOfRunKeys::kDelaySeconds / kFrame + 0.5);

  // A double jump from the start into the gap, as assets/replays/level01-fall.txt.
  Tap(SDL_SCANCODE_SPACE);
  Steps(40);
  Tap(SDL_SCANCODE_SPACE);
  stepUntil(EndOfRunKeys::kRetryPath);
  const Scene* fallen = app_->Game().ActiveScene();
  Tap(SDL_SCANCODE_SPACE);
  Steps(2);
  EXPECT_EQ(app_->Game().ActiveScene(), fallen) << "a late jump press does not retry";
  Steps(held);
  Tap(SDL_SCANCODE_UP);
  Steps(2);
  EXPECT_EQ(app_->Game().ActiveScene(), fallen) << "Up only ever jumps";
  Tap(SDL_SCANCODE_RETURN);
  Steps(2);
  ASSERT_NE(app_->Game().ActiveScene(), fallen) << "Enter pressed RETRY";
  EXPECT_EQ(app_->Game().ActiveScene()->BuildIndex(), 0);
  EXPECT_TRUE(shows("Player")) << "the level afresh";
  EXPECT_EQ(Player().currentJump, 0) << "the key was RETRY's, not a jump";

  // Level 1 won as assets/replays/level01.txt wins it.
  for (int wait : {120, 42, 150}) {
    Tap(SDL_SCANCODE_SPACE);
    Steps(wait - 2);
  }
  Tap(SDL_SCANCODE_SPACE);
  stepUntil(EndOfRunKeys::kNextLevelPath);
  const Scene* won = app_->Game().ActiveScene();
  Steps(held);
  Tap(SDL_SCANCODE_SPACE);
  Steps(2);
  EXPECT_EQ(app_->Game().ActiveScene()->BuildIndex(), 1) << "Space pressed NEXT LEVEL";
  EXPECT_NE(app_->Game().ActiveScene(), won);
  EXPECT_EQ(app_->Game().Store().GetInt("CurrentLevel", -1), 1);
}

TEST_F(WindowAppTest, QuitInTheOverlayEndsTheLoop) {
  Tap(SDL_SCANCODE_ESCAPE);
  Key(SDL_SCANCODE_DOWN, true);
  Step();
  EXPECT_EQ(app_->MenuFocus(), 1);
  Key(SDL_SCANCODE_RETURN, true);
  EXPECT_EQ(Step(), WindowApp::Turn::Quit);
}

// The language: the system's at a first start; the pause overlay's last button moves on to the
// next (after the last, the first) and saves the choice, which the next start keeps over the
// system's.
TEST_F(WindowAppTest, TheLanguageIsTheSystemsUntilThePlayerChoosesOne) {
  std::map<std::string, std::optional<std::string>> was;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    was[name] = v ? std::optional<std::string>(v) : std::nullopt;
    unsetenv(name);
  }
  setenv("LANG", "ru_RU.UTF-8", 1);
  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_EQ(app_->Game().Texts().Language(), "ru");
  EXPECT_FALSE(app_->Game().Store().HasKey("Language")) << "following the system saves nothing";
  Tap(SDL_SCANCODE_ESCAPE);
  for (int i = 0; i < 4; ++i) Tap(SDL_SCANCODE_DOWN);
  Tap(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(app_->MenuOpen()) << "the overlay stays for another press";
  EXPECT_EQ(app_->Game().Texts().Language(), "en") << "Russian is the last: English comes next";
  EXPECT_EQ(app_->Game().Store().GetInt("Language", 0), 1);
  Tap(SDL_SCANCODE_RETURN);
  EXPECT_EQ(app_->Game().Texts().Language(), "de");

  // Started again on the same save, in a Russian system: German, as chosen.
  app_.reset();
  SDL_Quit();
  ResetClassState();
  app_ = std::make_unique<WindowApp>(options_);
  ASSERT_EQ(app_->Start().message, "");
  EXPECT_EQ(app_->Game().Texts().Language(), "de");
  for (const auto& [name, value] : was) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
}

TEST_F(WindowAppTest, CtrlQQuits) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_Q;
  e.key.keysym.sym = SDLK_q;
  e.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&e);
  EXPECT_EQ(Step(), WindowApp::Turn::Quit);
}

TEST_F(WindowAppTest, F11AndAltEnterToggleFullscreenAndNeitherJumps) {
  auto press = [&](SDL_Scancode code, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    Steps(3);
  };
  ASSERT_FALSE(app_->Window().IsFullscreen());
  press(SDL_SCANCODE_F11, KMOD_NONE);
  EXPECT_TRUE(app_->Window().IsFullscreen());
  press(SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_FALSE(app_->Window().IsFullscreen());
  press(SDL_SCANCODE_KP_ENTER, KMOD_RALT);
  EXPECT_TRUE(app_->Window().IsFullscreen());
  EXPECT_EQ(Player().currentJump, 0) << "Alt+Enter is not Enter";
  EXPECT_TRUE(app_->GameRunning());
}

// Where every UI object of the scene stands in the canvas now, by path, with the canvas size.
std::map<std::string, frame::CanvasRect> Layout(Runtime& game) {
  std::map<std::string, frame::CanvasRect> rects;
  const glm::vec2 canvas = game.CanvasSize();
  rects["(canvas)"] = {0, 0, canvas.x, canvas.y};
  std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
    frame::CanvasRect r;
    if (o.GetComponent<UiRect>() != nullptr && UiRect::WorldRect(o, canvas, r)) rects[o.Path()] = r;
    for (const auto& child : o.Children()) walk(*child);
  };
  for (const auto& root : game.ActiveScene()->Roots()) walk(*root);
  return rects;
}

TEST_F(WindowAppTest, EveryChangeOfSizeLaysTheCanvasOutAgainAsAStartAtThatSizeWould) {
  struct Case {
    const char* what;
    const char* scene;  // empty: level 1
  };
  for (const Case& c : {Case{"a level", ""}, Case{"the shop", "MainMenuScene"}}) {
    SCOPED_TRACE(c.what);
    options_.scene = c.scene;
    options_.fullscreen = true;
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_TRUE(app_->Window().IsFullscreen());
    const glm::ivec2 full = app_->Window().DrawableSize();
    const auto startedFull = Layout(app_->Game());

    options_.fullscreen = false;
    ASSERT_NO_FATAL_FAILURE(Restart());
    const glm::ivec2 windowed = app_->Window().DrawableSize();
    ASSERT_NE(windowed, full) << "the test needs a screen of another shape than the window";
    const auto startedWindowed = Layout(app_->Game());
    Key(SDL_SCANCODE_F11, true);
    Key(SDL_SCANCODE_F11, false);
    Steps(3);
    ASSERT_TRUE(app_->Window().IsFullscreen());
    EXPECT_EQ(app_->Window().DrawableSize(), full);
    EXPECT_EQ(Layout(app_->Game()), startedFull) << "F11 lays out as a start in fullscreen";
    Key(SDL_SCANCODE_F11, true);
    Key(SDL_SCANCODE_F11, false);
    Steps(3);
    ASSERT_FALSE(app_->Window().IsFullscreen());
    // SDL's offscreen driver keeps the screen's size on the way back; a desktop gives the
    // window its old size (desktop_test.sh sees that). Either way the canvas follows.
    const glm::ivec2 back = app_->Window().DrawableSize();
    const frame::CanvasSize expected = frame::ComputeCanvasSize(back.x, back.y);
    EXPECT_EQ(app_->Game().CanvasSize(), glm::vec2(expected.width, expected.height)) << "and back";
    if (back == windowed) {
      EXPECT_EQ(Layout(app_->Game()), startedWindowed);
    }

    // A resize by the window manager or the player: a start at that size is the reference.
    SDL_SetWindowSize(app_->Window().Handle(), 700, 500);
    Steps(3);
    const glm::ivec2 resized = app_->Window().DrawableSize();
    ASSERT_EQ(resized, glm::ivec2(700, 500));
    const auto afterResize = Layout(app_->Game());
    options_.width = 700;
    options_.height = 500;
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_EQ(app_->Window().DrawableSize(), resized);
    EXPECT_EQ(afterResize, Layout(app_->Game())) << "a resize lays out as a start at that size";
    options_.width = AppOptions{}.width;
    options_.height = AppOptions{}.height;
  }
}

TEST_F(WindowAppTest, LosingTheFocusOrMinimisingWritesTheSaveFileAtOnce) {
  for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    SCOPED_TRACE(event == SDL_WINDOWEVENT_MINIMIZED ? "minimised" : "focus lost");
    ASSERT_NO_FATAL_FAILURE(Restart());
    // What the mute toggle does: a write in memory, no flush of its own.
    app_->Game().Store().SetInt("SoundIconOn", 1);
    ASSERT_EQ(SaveStore(save_.Path()).GetInt("SoundIconOn", 0), 0) << "not on disk yet";
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(app_->Window().Handle());
    e.window.event = event;
    SDL_PushEvent(&e);
    Step();
    EXPECT_FALSE(app_->GameRunning());
    EXPECT_EQ(SaveStore(save_.Path()).GetInt("SoundIconOn", 0), 1);
  }
}

class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualPad() { Unplug(); }
  void Unplug() {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
    index_ = -1;
  }
  bool Ok() const { return joystick_ != nullptr; }
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(WindowAppTest, AControllerPluggedInWhileRunningJumpsAndWorksTheOverlay) {
  VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  Steps(2);
  ASSERT_EQ(app_->Window().ControllerCount(), 1) << "the controller was picked up";

  auto press = [&](SDL_GameControllerButton b) {
    pad.Set(b, true);
    Step();
    pad.Set(b, false);
    Step();
  };
  press(SDL_CONTROLLER_BUTTON_A);
  Steps(2);
  EXPECT_EQ(Player().currentJump, 1) << "the south button jumps";

  press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(app_->MenuOpen()) << "Start pauses";
  const double pausedAt = app_->Game().Now();
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(app_->MenuFocus(), 1) << "the d-pad moves the focus ring to Quit";
  press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(app_->MenuFocus(), 0);
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(app_->MenuOpen()) << "south on Resume resumes";
  EXPECT_EQ(Player().currentJump, 1) << "the press that resumed is not a jump";
  Steps(2);
  EXPECT_GT(app_->Game().Now(), pausedAt);

  pad.Unplug();
  Steps(2);
  EXPECT_EQ(app_->Window().ControllerCount(), 0) << "an unplugged controller is let go";
}

// The assets folder as a player may give it: absolute, relative to the working folder, or
// through a parent folder. Every sound clip loads from it (a clip that cannot is a warning on
// stderr), and the game starts with the sprites and font read from there too.
TEST_F(WindowAppTest, EveryClipLoadsFromAnAbsoluteOrRelativeAssetsFolder) {
  const std::filesystem::path assets = std::filesystem::path(TAPJUMP_SOURCE_ASSETS).lexically_normal();
  const std::filesystem::path root = assets.parent_path();
  struct WorkingFolder {
    std::filesystem::path before = std::filesystem::current_path();
    ~WorkingFolder() { std::filesystem::current_path(before); }
  } restore;
  std::filesystem::current_path(root);
  for (const std::filesystem::path& form :
       {assets, std::filesystem::path("./assets"), std::filesystem::path("assets"),
        ".." / root.filename() / "assets"}) {
    SCOPED_TRACE(form.string());
    options_.assetsDir = form;
    ::testing::internal::CaptureStderr();
    Restart();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("cannot be"), std::string::npos) << err;
    EXPECT_NE(app_->Game().ActiveScene()->Find("Player"), nullptr);
  }
}

// The game makes no text of its keys, so Xlib is pointed at an empty compose table; a table
// the player named stays theirs (keys reaching the game through a real X server: see
// desktop_test.sh).
TEST(ComposeTableTest, AnEmptyTableUnlessThePlayerNamedOne) {
  const char* before = std::getenv("XCOMPOSEFILE");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  struct Case {
    const char* name;
    std::optional<std::string> set;
    std::string want;
  };
  const Case cases[] = {
      {"unset", std::nullopt, "/dev/null"},
      {"a table of the player's", "/home/player/.XCompose", "/home/player/.XCompose"},
      {"set empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.set) {
      setenv("XCOMPOSEFILE", c.set->c_str(), 1);
    } else {
      unsetenv("XCOMPOSEFILE");
    }
    render::SkipComposeTable();
    const char* now = std::getenv("XCOMPOSEFILE");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(std::string(now), c.want);
  }
  if (saved) {
    setenv("XCOMPOSEFILE", saved->c_str(), 1);
  } else {
    unsetenv("XCOMPOSEFILE");
  }
}

}  // namespace
}  // namespace tj::app
