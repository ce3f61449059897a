// The extras' scenario scripts (tests/extras/scenarios/NAME.txt) still print what was recorded
// for them (NAME.expected). A scenario is one or more runs of the game executable with the
// extras on, one after another on one save folder, as launches on the days they name: each
// "#> FLAGS" line starts a run with those start flags. tools/record_scenarios.sh records them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace tj::test {
namespace {

const std::filesystem::path kScenarios =
    std::filesystem::path(TAPJUMP_SOURCE_ASSETS).parent_path() / "tests" / "extras" / "scenarios";

struct Launch {
  std::vector<std::string> flags;
  std::string script;
};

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
    ASSERT_FALSE(runs.empty()) << name << ".txt has no \"#> FLAGS\" line";
    const std::filesystem::path expected = kScenarios / (name + ".expected");
    ASSERT_TRUE(std::filesystem::exists(expected))
        << "not recorded yet: tools/record_scenarios.sh build/tapjump " << name;
    TempDir work;
    EXPECT_EQ(Play(runs, work), ReadFile(expected))
        << "if the change is meant, re-record: tools/record_scenarios.sh build/tapjump " << name;
  }
  EXPECT_GT(scenarios, 0) << "no scenario in " << kScenarios;
}

}  // namespace
}  // namespace tj::test
