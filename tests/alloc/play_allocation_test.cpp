// Frames of play allocate nothing: every shipped level played through its winning replay and
// then with a tap every few frames, retrying after each fall, and clicks in the shop after the
// first. Built on its own, with the counted operator new. The fall's copy of the fire object
// and the coin count's routine are made at run time and may allocate; a frame that makes one
// is left out, as are the frames that load a scene and the two after.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/start/game_start.h"
#include "bench/counting_allocator.h"
#include "platform/audio/audio_output.h"
#include "platform/runtime.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/store/save_store.h"
#include "platform/time/frame_length.h"
#include "platform/ui/ui_input.h"
#include "tests/alloc/frame_watch.h"

namespace {

using tj::alloc_test::Allocating;
using tj::alloc_test::CountAllocations;
using tj::alloc_test::Describe;
using tj::alloc_test::FrameWatch;
using tj::alloc_test::kGoOnButtons;
using tj::alloc_test::kWarmFrames;
using tj::alloc_test::NoteAllocating;

const std::filesystem::path kAssets = TAPJUMP_SOURCE_ASSETS;

// An output that only counts its cues: the sound card's output keeps nothing per cue either,
// while the headless runner's record of every cue is a growing list by design.
class CountingAudioOutput : public tj::AudioOutput {
 public:
  void Play(const std::string&, float) override { ++plays; }
  void SetPaused(bool) override {}
  void SetSuspended(bool) override {}
  bool Preload(const std::string&, std::string&) override { return true; }
  long plays = 0;
};

// The game as it starts on a level or the menu, with the counting output.
struct Game {
  tj::SaveStore store;
  tj::DebugLog log;
  tj::app::GameSession session;
  CountingAudioOutput audio;
  int exitCode = 0;
  explicit Game(const tj::app::StartChoice& choice) : session(kAssets, false, store, log) {
    log.SetSink(tj::DebugLog::Sink::CaptureOnly);
    session.Rt().SetAudioOutput(&audio);
    exitCode = session.Start(choice).exitCode;
  }
  tj::Runtime& Rt() { return session.Rt(); }
};

tj::app::StartChoice Level(int level) {
  tj::app::StartChoice choice;
  choice.kind = tj::app::StartChoice::Kind::Level;
  choice.level = level;
  return choice;
}

struct Played {
  std::vector<Allocating> allocating;
  std::vector<int> counted;  // the frames looked at
  long tapFrames = 0, steadyFrames = 0, leftOut = 0;
};

// Runs one frame and counts what it allocated, keeping the allocations' call stacks.
long CountedFrame(tj::Runtime& rt, const std::function<void()>& inFrame = {}) {
  return CountAllocations([&] { rt.Frame(tj::kFrameSeconds, inFrame); });
}

void Press(tj::Runtime& rt, glm::vec2 at) {
  tj::InputState& in = rt.Input();
  in.mousePresent = true;
  in.mousePosition = at;
  in.pointerDown = true;
  in.pointerHeld = true;
}

void Release(tj::Runtime& rt, glm::vec2 at) {
  tj::InputState& in = rt.Input();
  in.mousePresent = true;
  in.mousePosition = at;
  in.pointerUp = true;
  in.pointerHeld = false;
}

// A click as a player makes it: pressed in one frame, let go in the next. What the two frames
// allocated, with the call stacks kept.
long Click(tj::Runtime& rt, glm::vec2 at) {
  return CountAllocations([&] {
    Press(rt, at);
    rt.Frame(tj::kFrameSeconds);
    Release(rt, at);
    rt.Frame(tj::kFrameSeconds);
  });
}

// Where to tap in this frame: a button that lets the run go on once it is shown, else the
// screen's centre.
glm::vec2 TapPoint(tj::Runtime& rt) {
  if (tj::Scene* scene = rt.ActiveScene()) {
    for (const char* path : kGoOnButtons) {
      tj::SceneObject* button = scene->Find(path);
      glm::vec2 at{0.0f};
      if (button && button->ActiveInHierarchy() && rt.Ui().CenterOf(*button, at)) return at;
    }
  }
  return rt.CanvasSize() * 0.5f;
}

// `frames` frames of `game`: the taps of `opening` first, then a tap every `tapEvery`
// frames, on the retry or continue button when one is shown, the pointer let go the frame
// after. `plant` runs inside each frame, for the test that the count sees what a frame
// allocates.
Played Play(Game& game, int frames, const std::vector<bool>& opening, int tapEvery,
            const std::function<void(int)>& plant = {}) {
  tj::Runtime& rt = game.Rt();
  Played played;
  int sinceLoad = 0;
  glm::vec2 pressedAt{0.0f};
  for (int i = 0; i < frames; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const bool tap = at < opening.size() ? opening[at] : i % tapEvery == tapEvery - 1;
    if (tap) {
      pressedAt = TapPoint(rt);
      Press(rt, pressedAt);
    } else if (rt.Input().pointerHeld) {
      Release(rt, pressedAt);
    }
    FrameWatch watch(rt);
    std::function<void()> inFrame;
    if (plant) inFrame = [&plant, i] { plant(i); };
    long n = CountedFrame(rt, inFrame);
    if (watch.MadeSomething(rt)) {
      sinceLoad = rt.ActiveScene() != watch.scene ? 0 : sinceLoad;
      ++played.leftOut;
      continue;
    }
    if (++sinceLoad <= kWarmFrames) {
      ++played.leftOut;
      continue;
    }
    ++(tap ? played.tapFrames : played.steadyFrames);
    played.counted.push_back(i);
    if (n == 0) continue;
    NoteAllocating(played.allocating, {i, tap, n}, "frame");
  }
  return played;
}

constexpr int kFrames = 10000;

TEST(PlayAllocations, NoFrameOfAShippedLevelAllocates) {
  // One game played level after level, as a player goes on; its very first tap is counted
  // like every other.
  Game game(Level(1));
  ASSERT_EQ(game.exitCode, 0);
  tj::Runtime& rt = game.Rt();
  // Tap rhythms that give single jumps, double jumps and long waits on the ground.
  const int kTapEvery[] = {54, 23, 37, 90, 11};
  const int levels = rt.Build().levelCount;
  ASSERT_GE(levels, 1);
  for (int level = 1; level <= levels; ++level) {
    ASSERT_EQ(rt.LoadSceneNow(level - 1), "") << "level " << level;
    const int tapEvery = kTapEvery[level % std::size(kTapEvery)];
    const long playsBefore = game.audio.plays;
    char replay[16];
    std::snprintf(replay, sizeof replay, "level%02d", level);
    Played played = Play(game, kFrames, tj::alloc_test::ReplayTaps(kAssets, replay), tapEvery);
    SCOPED_TRACE("level " + std::to_string(level) + ", a tap every " + std::to_string(tapEvery));
    EXPECT_GT(played.tapFrames, 0);
    EXPECT_GT(game.audio.plays, playsBefore);
    EXPECT_TRUE(played.allocating.empty()) << Describe(played.allocating, "frame");
  }
}

TEST(PlayAllocations, ASecondClickInTheShopAllocatesNothing) {
  tj::app::StartChoice menu;
  menu.kind = tj::app::StartChoice::Kind::Scene;
  menu.scene = "MainMenuScene";
  // The first click equips skin 1, the save's first write of the equipped skin; then skins
  // armed and re-armed, a purchase without the coins, skin 1 equipped again, twice over.
  const char* const kButtons[] = {"SkinSelector/SkinSlot001", "SkinSelector/SkinSlot002",
                                  "SkinSelector/SkinSlot005", "Canvas/BuyButton",
                                  "SkinSelector/SkinSlot009", "SkinSelector/SkinSlot001"};
  Game game(menu);
  ASSERT_EQ(game.exitCode, 0);
  tj::Runtime& rt = game.Rt();
  for (int i = 0; i < 10; ++i) rt.Frame(tj::kFrameSeconds);
  bool stacksWritten = false;
  bool firstClick = true;
  for (int round = 0; round < 2; ++round) {
    for (const char* path : kButtons) {
      tj::SceneObject* button = rt.ActiveScene()->Find(path);
      ASSERT_NE(button, nullptr) << path;
      glm::vec2 at{0.0f};
      ASSERT_TRUE(rt.Ui().CenterOf(*button, at)) << path;
      long n = Click(rt, at);
      if (firstClick) {
        firstClick = false;
        continue;
      }
      EXPECT_EQ(n, 0) << "a click on " << path << " in round " << round + 1;
      if (n > 0 && !stacksWritten) {
        stacksWritten = true;
        tj::bench::WriteKeptStacks(STDERR_FILENO);
      }
    }
  }
  EXPECT_GT(game.audio.plays, 0);
}

// The count sees an allocation made inside a frame, and only in the frames that made one.
TEST(PlayAllocations, AnAllocationInAFrameIsCaught) {
  Game game(Level(1));
  ASSERT_EQ(game.exitCode, 0);
  // Steady frames and tap frames (a tap every 54 frames lands on frame 53, 107, ...).
  auto planted = [](int frame) { return frame % 100 == 50 || frame % 54 == 53; };
  static int* volatile kept = nullptr;
  Played played = Play(game, 600, {}, 54, [&planted](int frame) {
    if (!planted(frame)) return;
    kept = new int(frame);
    delete kept;
  });
  std::vector<int> caught, expected;
  for (const Allocating& a : played.allocating) caught.push_back(a.frame);
  for (int f : played.counted) {
    if (planted(f)) expected.push_back(f);
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(caught, expected);
}

}  // namespace
