// The level checker run as players' tools run it: the game executable over the shipped
// levels, and over a copy of the assets with a level made impossible.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/test_support.h"

namespace tj::test {
namespace {

const std::filesystem::path kAssets = TAPJUMP_SOURCE_ASSETS;

// Trials of a player's timing per spread here: fewer than the checker's default of 1000, so
// the run stays short.
constexpr int kHumanTrials = 300;

TEST(CheckLevelsTest, EveryLevelIsWonByItsReplayAndTheRampNeverFalls) {
  TempDir work;
  GameRun run = RunGame({"--check-levels", "--json", "--human-trials", std::to_string(kHumanTrials),
                         "--assets", kAssets.string()},
                        work.Path());
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  nlohmann::json doc = nlohmann::json::parse(run.out);
  const nlohmann::json build = nlohmann::json::parse(ReadFile(kAssets / "scenes" / "build.json"));
  ASSERT_EQ(doc["levels"].size(), build["levels"].size());
  for (const nlohmann::json& level : doc["levels"]) {
    SCOPED_TRACE("level " + level["level"].dump());
    EXPECT_TRUE(level["found"].get<bool>());
    // Every level ships a replay that wins it, so the check needs no search.
    EXPECT_EQ(level["source"], "replay");
    EXPECT_FALSE(level["taps"].empty());
    EXPECT_GT(level["difficulty"].get<double>(), 0.0);
    ASSERT_TRUE(level.contains("human"));
    const nlohmann::json& human = level["human"];
    EXPECT_EQ(human["trials"], kHumanTrials);
    // Taps three frames off win no more often than taps one frame off.
    EXPECT_GE(human["winRate"]["1"].get<double>(), human["winRate"]["3"].get<double>());
    EXPECT_FALSE(human["attempts"].is_null()) << "no trial won";
  }
  const nlohmann::json& groups = doc["groups"];
  ASSERT_EQ(groups.size(), (doc["levels"].size() + 4) / 5);
  for (std::size_t g = 1; g < groups.size(); ++g) {
    EXPECT_GE(groups[g]["difficulty"].get<double>(), groups[g - 1]["difficulty"].get<double>())
        << "the group from level " << groups[g]["firstLevel"] << " is easier than the one before";
  }
  if (groups.size() > 1) {
    EXPECT_GE(groups.back()["difficulty"].get<double>(),
              1.5 * groups.front()["difficulty"].get<double>())
        << "the last group of five is not clearly harder than the first";
  }
}

TEST(CheckLevelsTest, ALevelWithItsFinishOutOfReachFailsNamingIt) {
  TempDir work;
  const std::filesystem::path assets = work.Path() / "assets";
  std::filesystem::copy(kAssets, assets, std::filesystem::copy_options::recursive);
  // The finish line of level 1 goes far above anything the character can reach.
  nlohmann::json level = nlohmann::json::parse(ReadFile(assets / "scenes" / "Level01.json"));
  bool moved = false;
  for (nlohmann::json& o : level["objects"]) {
    if (o["name"] == "FinishLine") {
      o["position"][1] = 40.0;
      moved = true;
    }
  }
  ASSERT_TRUE(moved);
  std::ofstream(assets / "scenes" / "Level01.json") << level.dump();

  GameRun run = RunGame({"--check-levels", "1", "2", "--budget", "2000", "--assets",
                         assets.string()},
                        work.Path());
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("level 1 (Level01): no winning schedule found within the search budget"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("does not prove it unwinnable"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("level01.txt does not win"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("level 2"), std::string::npos) << run.err;
  // The table still has both rows: the impossible one says so, the other is measured.
  EXPECT_NE(run.out.find("NOT FOUND"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Level02"), std::string::npos) << run.out;
}

TEST(CheckLevelsTest, AWrongLevelNumberIsAUsageError) {
  TempDir work;
  for (std::vector<std::string> args : {std::vector<std::string>{"--check-levels", "0"},
                                        {"--check-levels", "9999"},
                                        {"--check-levels", "two"},
                                        {"--jobs", "2"}}) {
    GameRun run = RunGame(args, work.Path());
    EXPECT_EQ(run.status, 2) << args[1] << ": " << run.err;
  }
}

}  // namespace
}  // namespace tj::test
