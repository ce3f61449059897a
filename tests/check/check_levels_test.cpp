// The level checker run as players' tools run it: the game executable over the shipped
// levels, and over a copy of the assets with a level made impossible.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/test_support.h"

namespace tj::test {
namespace {

const std::filesystem::path kAssets = TAPJUMP_SOURCE_ASSETS;

// Trials of a player's timing per spread here: fewer than the checker's default of 1000, so
// the run stays short. They are the first 300 of the default run's (one fixed seed), so the
// figures here are those of the first 300 trials, not a fresh sample.
constexpr int kHumanTrials = 300;

// The ramp of levels 6-30, by the expected attempts A (1 / the win rate with each tap moved by
// up to 2 frames): no level above 2.5 (6-10: 1.25), no step down by more than 15% nor up by
// more than 60%, each group of five harder on average than the one before, 15-40 s each.
constexpr int kRampFirst = 6, kRampLast = 30, kEasyLast = 10;
constexpr double kMostAttempts = 2.5, kMostAttemptsEasy = 1.25, kDip = 0.85, kWall = 1.6;
constexpr double kShortest = 15.0, kLongest = 40.0;

TEST(CheckLevelsTest, EveryLevelIsWonByItsReplayAndLevelsSixToThirtyClimbAsAPlayerPlays) {
  TempDir work;
  GameRun run = RunGame({"--check-levels", "--json", "--human-trials", std::to_string(kHumanTrials),
                         "--assets", kAssets.string()},
                        work.Path());
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  nlohmann::json doc = nlohmann::json::parse(run.out);
  const nlohmann::json build = nlohmann::json::parse(ReadFile(kAssets / "scenes" / "build.json"));
  ASSERT_EQ(doc["levels"].size(), build["levels"].size());
  std::map<int, double> attempts;
  for (const nlohmann::json& level : doc["levels"]) {
    const int n = level["level"].get<int>();
    SCOPED_TRACE("level " + std::to_string(n));
    ASSERT_TRUE(level["found"].get<bool>());
    // Every level ships a replay that wins it, so the check needs no search.
    EXPECT_EQ(level["source"], "replay");
    EXPECT_FALSE(level["taps"].empty());
    EXPECT_GT(level["difficulty"].get<double>(), 0.0);
    ASSERT_TRUE(level.contains("human"));
    const nlohmann::json& human = level["human"];
    EXPECT_EQ(human["trials"], kHumanTrials);
    // Taps three frames off win no more often than taps one frame off.
    EXPECT_GE(human["winRate"]["1"].get<double>(), human["winRate"]["3"].get<double>());
    if (n < kRampFirst || n > kRampLast) continue;
    // The shipped replays of these levels are the checker's own centred schedules: nothing to
    // trim after the win, no tap off the middle of its window.
    EXPECT_EQ(level["droppedTaps"], 0);
    EXPECT_EQ(level["centredTaps"], 0);
    ASSERT_FALSE(human["attempts"].is_null()) << "no trial won";
    const double a = human["attempts"].get<double>();
    attempts[n] = a;
    EXPECT_LE(a, n <= kEasyLast ? kMostAttemptsEasy : kMostAttempts);
    const double seconds = level["seconds"].get<double>();
    EXPECT_GE(seconds, kShortest);
    EXPECT_LE(seconds, kLongest);
  }
  ASSERT_EQ(attempts.size(), static_cast<std::size_t>(kRampLast - kRampFirst + 1));
  for (int n = kRampFirst + 1; n <= kRampLast; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    EXPECT_GE(attempts[n], kDip * attempts[n - 1]) << "a dip after level " << n - 1;
    EXPECT_LE(attempts[n], kWall * attempts[n - 1]) << "a wall after level " << n - 1;
  }
  double before = 0.0;
  for (int first = kRampFirst; first <= kRampLast; first += 5) {
    double sum = 0.0;
    for (int n = first; n < first + 5; ++n) sum += attempts[n];
    EXPECT_GT(sum / 5.0, before) << "the group from level " << first
                                 << " is not harder than the one before";
    before = sum / 5.0;
  }
  // The checker's own group means agree with these.
  for (const nlohmann::json& g : doc["groups"]) {
    const int first = g["firstLevel"].get<int>();
    if (first < kRampFirst) continue;
    double sum = 0.0;
    for (int n = first; n < first + 5; ++n) sum += attempts[n];
    EXPECT_NEAR(g["attempts"].get<double>(), sum / 5.0, 1e-3) << first;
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
