// Every shipped level is won by its shipped tap script, and the fall script ends on the floor.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/headless/headless_runner.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

std::string ReadReplay(const std::string& name) {
  std::ifstream in(std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "replays" / name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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
  for (int level = 1; level <= 5; ++level) {
    TempDir save;
    std::string name = "level0" + std::to_string(level) + ".txt";
    std::string script = ReadReplay(name);
    ASSERT_FALSE(script.empty()) << name;
    // Level 1 starts like a launch on an empty save folder; the others are opened directly.
    std::string out = Play(script + "scene\n", level == 1 ? 0 : level, save.Path());
    EXPECT_NE(out.find("log: Hit Finish Line"), std::string::npos) << name << "\n" << out;
    EXPECT_EQ(out.find("log: Hit floor"), std::string::npos) << name << "\n" << out;
    EXPECT_NE(out.find("scene Level0" + std::to_string(level) + " " + std::to_string(level - 1)),
              std::string::npos)
        << name << "\n" << out;
  }
}

TEST(LevelReplayTest, WinThenContinueSavesTheNextLevelAndTheCoins) {
  TempDir save;
  std::string out = Play(ReadReplay("level01.txt") +
                             "wait 3\nprint Canvas/ContinueButton active\n"
                             "click Canvas/ContinueButton\nscene\ncrash\n",
                         0, save.Path());
  EXPECT_NE(out.find("Canvas/ContinueButton active = true"), std::string::npos) << out;
  EXPECT_NE(out.find("scene Level02 1"), std::string::npos) << out;
  // The next-level button flushed before the crash: both keys are on disk.
  std::string after = Play("prefs\n", 0, save.Path());
  EXPECT_NE(after.find("prefs CoinAmount = 50"), std::string::npos) << after;
  EXPECT_NE(after.find("prefs CurrentLevel = 1"), std::string::npos) << after;
}

TEST(LevelReplayTest, FallReplayEndsOnTheFloor) {
  TempDir save;
  std::string out = Play(ReadReplay("level01-fall.txt") +
                             "print Player active\nprint Canvas/RetryPanel active\n",
                         0, save.Path());
  EXPECT_NE(out.find("log: Hit floor"), std::string::npos) << out;
  EXPECT_NE(out.find("Player active = false"), std::string::npos) << out;
  EXPECT_NE(out.find("Canvas/RetryPanel active = true"), std::string::npos) << out;
  EXPECT_EQ(out.find("Hit Finish Line"), std::string::npos) << out;
}

}  // namespace
}  // namespace tj::test
