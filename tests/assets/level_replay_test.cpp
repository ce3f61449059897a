// Every shipped level is won by its shipped tap script, and the fall script ends on the floor.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/check/trial.h"
#include "app/headless/headless_runner.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Plays tap scripts through the headless runner and judges each run by the text it prints.
// ReadReplay loads a shipped script, a test appends commands such as scene or print to it, and
// Play runs the result and hands back the output. A save folder passed to two Play calls carries
// saved state from the first to the second, so tests that need a clean start make a new TempDir.
std::string ReadReplay(const std::string& name) {
  std::ifstream in(std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "replays" / name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// With level 0 the start choice keeps its default, which the tests use as an ordinary launch; a
// positive level opens that level directly. A non-zero exit code is a non-fatal failure, so the
// output still reaches the caller's own checks.
std::string Play(const std::string& script, int level, const std::filesystem::path& save) {
  headless::RunOptions o;
  if (level > 0) {
    o.start.kind = app::StartChoice::Kind::Level;
    o.start.level = level;
  }
  o.assetsDir = TAPJUMP_SOURCE_ASSETS;
  o.saveDir = save;
  o.script = script;
  std::ostringstream out, err;
  EXPECT_EQ(headless::Run(o, out, err).exitCode, 0) << err.str();
  return out.str();
}

TEST(LevelReplayTest, EachLevelIsWonByItsReplay) {
  for (int level = 1; level <= 30; ++level) {
    TempDir save;
    char name[32], scene[64];
    std::snprintf(name, sizeof name, "level%02d.txt", level);
    // The runner prints a one-based scene name beside a zero-based index: level 7 must give "scene
    // Level07 6".
    std::snprintf(scene, sizeof scene, "scene Level%02d %d", level, level - 1);
    std::string script = ReadReplay(name);
    // A file that cannot be opened reads as an empty string, so this stops a missing replay from
    // being played as a script with no taps.
    ASSERT_FALSE(script.empty()) << name;
    // Level 1 starts like a launch on an empty save folder; the others are opened directly.
    std::string out = Play(script + "scene\n", level == 1 ? 0 : level, save.Path());
    EXPECT_NE(out.find("log: Hit Finish Line"), std::string::npos) << name << "\n" << out;
    EXPECT_EQ(out.find("log: Hit floor"), std::string::npos) << name << "\n" << out;
    // The scene command runs after the win, so this shows that winning alone does not leave the
    // level.
    EXPECT_NE(out.find(scene), std::string::npos) << name << "\n" << out;
  }
}

TEST(LevelReplayTest, WinThenContinueSavesTheNextLevelAndTheCoins) {
  TempDir save;
  // The strings are joined as they are, so the replay must end in a newline or its last line would
  // run into the wait.
  std::string out = Play(ReadReplay("level01.txt") +
                             "wait 3\nprint Canvas/ContinueButton active\n"
                             "click Canvas/ContinueButton\nscene\ncrash\n",
                         0, save.Path());
  EXPECT_NE(out.find("Canvas/ContinueButton active = true"), std::string::npos) << out;
  EXPECT_NE(out.find("scene Level02 1"), std::string::npos) << out;
  // The next-level button flushed before the crash: both keys are on disk.
  std::string after = Play("prefs\n", 0, save.Path());
  // This second run uses the same save folder and does nothing but list the prefs. CurrentLevel is
  // zero-based, so 1 means Level02.
  EXPECT_NE(after.find("prefs CoinAmount = 50"), std::string::npos) << after;
  EXPECT_NE(after.find("prefs CurrentLevel = 1"), std::string::npos) << after;
}

TEST(LevelReplayTest, FallReplayEndsOnTheFloor) {
  TempDir save;
  std::string out = Play(ReadReplay("level01-fall.txt") +
                             "print Player active\nprint Canvas/RetryPanel active\n",
                         0, save.Path());
  EXPECT_NE(out.find("log: Hit floor"), std::string::npos) << out;
  // The fall leaves the character in the scene but inactive; an absent object would print
  // <missing> instead.
  EXPECT_NE(out.find("Player active = false"), std::string::npos) << out;
  EXPECT_NE(out.find("Canvas/RetryPanel active = true"), std::string::npos) << out;
  EXPECT_EQ(out.find("Hit Finish Line"), std::string::npos) << out;
}

TEST(LevelReplayTest, AfterAFallAPressAnywhereOnThePanelRetriesAndSkinsStaysItsOwn) {
  struct Case {
    const char* what;
    const char* press;  // canvas units, 1080 by 1920
    const char* scene;  // the scene after it
    const char* player;  // whether the character is there: a retry brings it back
  };
  // A retry and a press that does nothing both print "scene Level01 0", so the Player line tells
  // them apart: true after a retry, false when the press was ignored. SKINS leaves the level,
  // where no Player exists.
  const Case cases[] = {
      {"RETRY itself", "540 1195", "scene Level01 0", "Player active = true"},
      {"the title on the card", "540 1465", "scene Level01 0", "Player active = true"},
      {"the card's corner, beside the hint", "120 1110", "scene Level01 0", "Player active = true"},
      {"SKINS, its own button", "540 330", "scene MainMenuScene 30", "Player active = <missing>"},
      {"the world, off the card", "540 800", "scene Level01 0", "Player active = false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir save;
    const std::string out = Play(ReadReplay("level01-fall.txt") + "tap " + c.press +
                                     "\nframes 2\nscene\nprint Player active\n",
                                 0, save.Path());
    // Fatal, because without the fall the press would not be tested against the panel at all.
    ASSERT_NE(out.find("log: Hit floor"), std::string::npos) << out;
    EXPECT_NE(out.find(c.scene), std::string::npos) << out;
    EXPECT_NE(out.find(c.player), std::string::npos) << out;
  }
}

TEST(LevelReplayTest, LogFramesGivesTheFrameEachLineCameIn) {
  const std::string replay = ReadReplay("level02.txt");
  TempDir save;
  const std::string out = Play(replay + "log frames\n", 2, save.Path());
  const std::string mark = "log frame ";
  const std::size_t at = out.find(mark);
  ASSERT_NE(at, std::string::npos) << out;
  // stoi stops at the colon, so "log frame 412: Hit Finish Line" would give 412.
  const int frame = std::stoi(out.substr(at + mark.size()));
  // The comparison runs from the colon to the end of the output, so it also demands that nothing
  // is printed after this line.
  EXPECT_EQ(out.substr(out.find(':', at)), ": Hit Finish Line\n") << out;
  // The same taps stopped one frame before it have not won yet; stopped at it, they have.
  int end = 0;
  std::string error;
  const std::vector<int> taps = check::TapsOfScript(replay, "level02.txt", end, error);
  ASSERT_EQ(error, "");
  TempDir before, on;
  // If the win came at frame 412, the schedule ending at 411 must print no win and the one ending
  // at 412 must print it. Each run has its own save folder, so neither starts from the other's
  // state.
  EXPECT_EQ(Play(check::ScheduleScript(taps, frame - 1), 2, before.Path()).find("Hit Finish Line"),
            std::string::npos);
  EXPECT_NE(Play(check::ScheduleScript(taps, frame), 2, on.Path()).find("Hit Finish Line"),
            std::string::npos);
}

}  // namespace
}  // namespace tj::test
