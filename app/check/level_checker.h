// The level checker (tapjump --check-levels): proves each level winnable by finding a tap
// schedule that wins it on the real headless game, and measures how hard that schedule is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/check/human.h"
#include "app/check/search.h"

namespace tj::check {

struct CheckOptions {
  std::vector<int> levels;  // level numbers; empty = every level of the build list
  int jobs = 1;             // child processes
  bool json = false;
  // Search every level from scratch instead of first trying its shipped replay.
  bool search = false;
  SearchLimits limits;
  std::filesystem::path assetsDir;
  // Where the schedules found by search are written as levelNN.txt; empty = nowhere.
  std::filesystem::path writeReplays;
  bool progress = false;  // progress lines on standard error (a terminal)
  HumanOptions human;     // a player's timing, played on each level's centred schedule
};

struct LevelReport {
  int level = 0;
  std::string scene;
  bool found = false;
  std::string source;  // "replay": its shipped replay wins; "search": found by the search
  std::vector<TapSlack> taps;
  int winFrame = 0;
  double difficulty = 0.0;
  std::int64_t trials = 0;
  bool budgetSpent = false;
  std::string replayProblem;  // why the shipped replay did not win, when it did not
  std::string error;
  std::string written;  // the replay file written, if any
  std::string writeProblem;  // why the replay file could not be written, when it could not
  int stopSignal = 0;  // the signal that stopped a checker process during this level's trials
  int droppedTaps = 0;   // taps of the schedule given that came after the win
  int centredTaps = 0;   // taps of the shipped replay that centring moved
  HumanFigures human;
  int MinWindow() const;
};

// The mean difficulty of each group of five levels (1-5, 6-10, ...) that has a level found
// among the reports: the group's first level number and the mean.
struct GroupDifficulty {
  int firstLevel = 1;
  double mean = 0.0;
  double attempts = 0.0;  // the mean expected attempts, over the levels the model measured
  int measured = 0;       // how many levels of the group that is
};
std::vector<GroupDifficulty> GroupDifficulties(const std::vector<LevelReport>& reports);

// The replay text of a winning schedule, with each tap's slack in a comment.
std::string ReplayText(const LevelReport& report);

// Runs the checker; the table or JSON goes to `out`, problems and progress to `err`.
// Exit status: 0 when every level has a winning schedule and every shipped replay that was
// tried wins, 1 when one does not, a replay cannot be read or written, or a checker process
// was stopped by a signal (each named on `err`), 2 for a usage error.
int RunCheckLevels(const CheckOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tj::check
