// Every shipped replay still prints exactly what was recorded for it: the game executable runs
// each replay of assets/replays/replays.list, with after-each.script appended, from an empty
// save folder, and its whole output must equal NAME.expected.
// tools/record_replays.sh re-records them after a change meant to alter what they print.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace tj::test {
namespace {

const std::filesystem::path kReplays = std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "replays";

struct Row {
  int line = 0;
  std::string name;
  std::vector<std::string> start;  // the runner's start flags
};

// The rows of replays.list; a malformed row fails the test with its line number.
std::vector<Row> ReadRows() {
  std::vector<Row> rows;
  std::istringstream in(ReadFile(kReplays / "replays.list"));
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    Row row{number, w[0], {}};
    if (w.size() == 2 && w[1] == "boot") {
      row.start = {"--boot"};
    } else if (w.size() == 3 && w[1] == "level") {
      row.start = {"--level", w[2]};
    } else if (w.size() == 3 && w[1] == "scene") {
      row.start = {"--scene", w[2]};
    } else {
      ADD_FAILURE() << "replays.list:" << number << ": expected NAME boot, NAME level N or NAME scene NAME";
      continue;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(ReplayExpectedTest, EachReplayPrintsWhatWasRecorded) {
  std::vector<Row> rows = ReadRows();
  ASSERT_FALSE(rows.empty()) << "replays.list lists no replay";
  std::string tail = ReadFile(kReplays / "after-each.script");
  ASSERT_FALSE(tail.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE("replays.list:" + std::to_string(row.line) + ": " + row.name);
    std::string replay = ReadFile(kReplays / (row.name + ".txt"));
    ASSERT_FALSE(replay.empty()) << "no replay " << row.name << ".txt";
    ASSERT_TRUE(std::filesystem::exists(kReplays / (row.name + ".expected")))
        << "not recorded yet: tools/record_replays.sh build/tapjump " << row.name;
    TempDir work;
    std::filesystem::create_directories(work.Path() / "save");
    work.Write("script", replay + (replay.back() == '\n' ? "" : "\n") + tail);
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), row.start.begin(), row.start.end());
    for (std::string a : {"--assets", TAPJUMP_SOURCE_ASSETS}) args.push_back(a);
    args.insert(args.end(), {"--save-dir", (work.Path() / "save").string(), "--script",
                             (work.Path() / "script").string()});
    GameRun run = RunGame(args, work.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReadFile(kReplays / (row.name + ".expected")))
        << "if the change is meant, re-record: tools/record_replays.sh build/tapjump " << row.name;
  }
}

TEST(ReplayExpectedTest, EveryShippedReplayIsListed) {
  std::set<std::string> listed;
  for (const Row& row : ReadRows()) {
    EXPECT_TRUE(listed.insert(row.name).second) << row.name << " is listed twice";
  }
  for (const auto& entry : std::filesystem::directory_iterator(kReplays)) {
    if (entry.path().extension() != ".txt") continue;
    std::string name = entry.path().stem().string();
    EXPECT_TRUE(listed.count(name)) << name << ".txt has no row in replays.list";
  }
}

}  // namespace
}  // namespace tj::test
