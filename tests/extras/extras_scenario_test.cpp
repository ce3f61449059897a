// The extras' scenario scripts (tests/extras/scenarios/NAME.txt) still print what was recorded
// for them (NAME.expected). A scenario is one or more runs of the game executable with the
// extras on, one after another on one save folder, as launches on the days they name: each
// "#> FLAGS" line starts a run with those start flags. tools/record_scenarios.sh records them.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace tj::test {
namespace {

// Runs the game executable on scripts and checks its printed output against files kept in the
// source tree. SplitRuns cuts a scenario into launches, Play carries them out in order, and the
// first test compares the joined output with the recording. The second test plays each listed
// replay and looks for its par in the output. Launches of one scenario share a save folder, so
// later ones see earlier saves, while each scenario and each replay gets its own TempDir.
const std::filesystem::path kScenarios =
    std::filesystem::path(TAPJUMP_SOURCE_ASSETS).parent_path() / "tests" / "extras" / "scenarios";

struct Launch {
  std::vector<std::string> flags;
  std::string script;
};

// Lines before the first "#>" are dropped, and a flag line with nothing under it gives a launch
// with an empty script. Flags are split at white space without quoting, so "#> --today 2027-01-04"
// becomes two arguments and a value cannot hold a space.
std::vector<Launch> SplitRuns(const std::string& text) {
  std::vector<Launch> runs;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#>", 0) == 0) {
      Launch launch;
      std::istringstream words(line.substr(2));
      for (std::string word; words >> word;) launch.flags.push_back(word);
      runs.push_back(std::move(launch));
    } else if (!runs.empty()) {
      // getline strips the line end, so it is put back; the last line gets one even if the file
      // lacks it.
      runs.back().script += line + "\n";
    }
  }
  return runs;
}

// What tools/record_scenarios.sh writes: each run's flags, then its whole output.
std::string Play(const std::vector<Launch>& runs, const TempDir& work) {
  std::string all;
  std::filesystem::create_directories(work.Path() / "save");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::string flags;
    for (const std::string& f : runs[i].flags) flags += " " + f;
    // This heading is part of the text compared with the recording, so it must match the
    // recorder's output to the character.
    all += "== run" + flags + "\n";
    const std::string script = "run" + std::to_string(i);
    work.Write(script, runs[i].script);
    std::vector<std::string> args = {"--headless", "--extras"};
    args.insert(args.end(), runs[i].flags.begin(), runs[i].flags.end());
    args.insert(args.end(), {"--assets", TAPJUMP_SOURCE_ASSETS, "--save-dir",
                             (work.Path() / "save").string(), "--script",
                             (work.Path() / script).string()});
    GameRun run = RunGame(args, work.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    // Any error output fails the run, even when the exit status is 0.
    EXPECT_EQ(run.err, "");
    all += run.out;
  }
  return all;
}

TEST(ExtrasScenarioTest, EachScenarioPrintsWhatWasRecorded) {
  int scenarios = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kScenarios)) {
    if (entry.path().extension() != ".txt") continue;
    ++scenarios;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    std::vector<Launch> runs = SplitRuns(ReadFile(entry.path()));
    // A fatal failure here ends the whole test, so scenarios after this one are not played.
    ASSERT_FALSE(runs.empty()) << name << ".txt has no \"#> FLAGS\" line";
    const std::filesystem::path expected = kScenarios / (name + ".expected");
    ASSERT_TRUE(std::filesystem::exists(expected))
        << "not recorded yet: tools/record_scenarios.sh build/tapjump " << name;
    TempDir work;
    EXPECT_EQ(Play(runs, work), ReadFile(expected))
        << "if the change is meant, re-record: tools/record_scenarios.sh build/tapjump " << name;
  }
  // Without this an empty folder would pass, since the loop would compare nothing.
  EXPECT_GT(scenarios, 0) << "no scenario in " << kScenarios;
}


// The par of each level is the time its shipped replay wins in, as the game measures it: a
// replay changed without running tools/make_par_times.py again is caught here.
TEST(ExtrasScenarioTest, ParTimesAreTheShippedReplaysTimes) {
  const std::filesystem::path assets = TAPJUMP_SOURCE_ASSETS;
  const nlohmann::json pars = nlohmann::json::parse(ReadFile(assets / "extras" / "par_times.json"));
  std::map<int, int> parOf;
  for (const auto& row : pars["levels"]) parOf[row["level"].get<int>()] = row["parMs"].get<int>();
  std::istringstream list(ReadFile(assets / "replays" / "replays.list"));
  // Accepts rows such as "level01 boot" or "level07 level 7": group 1 is the level, group 2 how to
  // start it. Other rows are skipped.
  const std::regex levelRow(R"(^level(\d+)\s+(boot|level\s+\d+)\s*$)");
  int checked = 0;
  for (std::string line; std::getline(list, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, levelRow)) continue;
    const int level = std::stoi(m[1]);
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_TRUE(parOf.count(level)) << "no par: python3 tools/make_par_times.py build/tapjump";
    TempDir work;
    std::filesystem::create_directories(work.Path() / "save");
    char name[16];
    std::snprintf(name, sizeof name, "level%02d.txt", level);
    // The leading line break keeps the added commands on their own lines if the replay does not
    // end with one.
    work.Write("script", ReadFile(assets / "replays" / name) +
                             "\nwait 0.1\nprint Canvas/ExtrasRun RunRecord.timeMs\n");
    // A fixed day keeps the run independent of the date on which the test is run.
    std::vector<std::string> args = {"--headless", "--extras", "--today", "2027-01-01"};
    if (m[2] == "boot") {
      args.push_back("--boot");
    } else {
      args.insert(args.end(), {"--level", std::to_string(level)});
    }
    args.insert(args.end(), {"--assets", assets.string(), "--save-dir",
                             (work.Path() / "save").string(), "--script",
                             (work.Path() / "script").string()});
    GameRun run = RunGame(args, work.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The closing line break makes the match exact: without it a par of 608 would be found in a
    // printed 6083.
    EXPECT_NE(run.out.find("Canvas/ExtrasRun RunRecord.timeMs = " + std::to_string(parOf[level]) + "\n"),
              std::string::npos)
        << run.out << "if the replay changed on purpose: python3 tools/make_par_times.py build/tapjump --readme README.md";
    ++checked;
  }
  // Each replay was already required to have a par, so with one row per level, equal counts mean
  // that no par lacks a replay.
  EXPECT_EQ(checked, static_cast<int>(parOf.size())) << "a par for a level with no replay";
}

}  // namespace
}  // namespace tj::test
