// Every way into the skin shop and every way back out returns the player to the level they
// left, on the shipped scenes: the level is reached by play from a launch (each level won by
// its shipped replay and left through NEXT LEVEL), and a new launch after the trip resumes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/headless_runner.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

std::string Replay(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.txt", level);
  std::string text = ReadFile(std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "replays" / name);
  EXPECT_FALSE(text.empty()) << name;
  return text + (text.empty() || text.back() == '\n' ? "" : "\n");
}

std::string SceneLine(int level) {
  char line[64];
  std::snprintf(line, sizeof line, "scene Level%02d %d", level, level - 1);
  return line;
}

std::string Play(const std::string& script, const std::filesystem::path& save, int level = 0) {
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

// From a launch on an empty save folder to `level`: each level before it won by its replay,
// then its NEXT LEVEL pressed once the button shows.
std::string ReachByPlay(int level) {
  std::string script;
  for (int n = 1; n < level; ++n) script += Replay(n) + "wait 3.5\nclick Canvas/ContinueButton\n";
  return script;
}

// Taps that end `level` on the floor: a tap every 0.35 s, as few as it takes, found on the level
// opened directly (the world is the same however it was reached). None comes after the fall.
std::string FallTaps(int level) {
  std::string taps;
  for (int count = 1; count <= 40; ++count) {
    taps += "tap\nwait 0.35\n";
    TempDir save;
    const std::string out = Play(taps + "wait 4\n", save.Path(), level);
    // The first count that falls: one fewer did not, so the fall comes after the last tap.
    if (out.find("log: Hit floor") != std::string::npos) return taps + "wait 4\n";
  }
  ADD_FAILURE() << "no run of taps ends level " << level << " on the floor";
  return "";
}

// Every "CurrentLevel" the output's prefs lines show, in order.
std::vector<int> SavedLevels(const std::string& out) {
  std::vector<int> levels;
  const std::string key = "prefs CurrentLevel = ";
  for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
    levels.push_back(std::stoi(out.substr(at + key.size())));
  }
  return levels;
}

TEST(ShopPathsTest, EveryWayIntoTheShopAndBackReturnsToTheLevelLeft) {
  struct Way {
    const char* what;
    const char* script;
  };
  const Way exits[] = {{"PLAY", "click Canvas/GameButton\n"}, {"LEVEL", "click Canvas/BackButton\n"}};
  for (int level : {2, 20}) {
    const std::string reach = ReachByPlay(level);
    const std::string fall = FallTaps(level);
    struct Entry {
      const char* what;
      std::string script;
      bool falls;
    };
    const Entry entries[] = {
        {"the HUD's shirt", "click Canvas/SkinButton\n", false},
        {"the fall panel's SKINS", fall + "click Canvas/ShopButton\n", true},
        {"the win panel's SKINS", Replay(level) + "click Canvas/ShopButton\n", false},
    };
    for (const Entry& entry : entries) {
      for (const Way& exit : exits) {
        SCOPED_TRACE("level " + std::to_string(level) + ", in by " + entry.what + ", out by " +
                     exit.what);
        TempDir save;
        const std::string out = Play(reach + "scene\nprefs\n" + entry.script + "scene\nprefs\n" + exit.script +
                                         "scene\nprefs\nframes 30\nscene\n",
                                     save.Path());
        const std::size_t reached = out.find(SceneLine(level));
        ASSERT_NE(reached, std::string::npos) << "not reached by play\n" << out;
        if (entry.falls) {
          EXPECT_NE(out.find("log: Hit floor", reached), std::string::npos) << out;
        }
        const std::size_t shop = out.find("scene MainMenuScene 30", reached);
        ASSERT_NE(shop, std::string::npos) << "not in the shop\n" << out;
        const std::size_t back = out.find(SceneLine(level), shop);
        EXPECT_NE(back, std::string::npos) << "not back on the level left\n" << out;
        EXPECT_EQ(out.substr(out.rfind("scene ")), SceneLine(level) + "\n")
            << "still there half a second later\n" << out;

        const std::string boot = Play("frames 2\nscene\nprefs\n", save.Path());
        EXPECT_NE(boot.find(SceneLine(level)), std::string::npos)
            << "a new launch resumes the level left\n" << boot;
        std::vector<int> saved = SavedLevels(out);
        for (int s : SavedLevels(boot)) saved.push_back(s);
        ASSERT_EQ(saved.size(), 4u) << out << boot;
        for (int s : saved) EXPECT_GE(s, level - 1) << "\"CurrentLevel\" went below the level left";
      }
    }
  }
}

}  // namespace
}  // namespace tj::test
