// The level checker's search, slack and difficulty, on small made-up games where it is known
// which tap schedules win; and its schedule scripts and pipe lines.
#include <gtest/gtest.h>

#include <cmath>

#include "app/check/level_checker.h"
#include "app/check/search.h"
#include "app/check/trial.h"
#include "app/check/worker_pool.h"

namespace tj::check {
namespace {

// A made-up level: tap k wins only inside [from, to] frames (absolute). A tap outside its
// window falls at once; every tap inside moves the character 5 m right; all of them win.
struct WindowGame {
  // Inclusive bounds, one pair per tap in order. At least one pair is needed, since a win reads
  // the last tap.
  std::vector<std::pair<int, int>> windows;
  mutable std::int64_t calls = 0;

  // Judges the taps in order and stops at the first bad one. A schedule whose taps are all good
  // but too few is still running, neither won nor lost.
  TrialResult Play(const TrialRequest& r) const {
    ++calls;
    TrialResult out;
    std::size_t good = 0;
    for (std::size_t k = 0; k < r.taps.size(); ++k) {
      // The index test comes first, so a tap beyond the last window counts as a fall and never
      // reads past the list.
      if (k >= windows.size() || r.taps[k] < windows[k].first || r.taps[k] > windows[k].second) {
        out.outcome = Outcome::Fell;
        // The fall comes one frame after the bad tap, whatever taps were due later.
        out.frame = r.taps[k] + 1;
        return out;
      }
      ++good;
    }
    // Progress grows with each good tap, so two good taps stand at 10 m and a search can tell a
    // promising prefix from an empty one.
    out.x = 5.0f * static_cast<float>(good);
    if (good == windows.size()) {
      out.outcome = Outcome::Won;
      out.frame = r.taps.back() + 20;
    } else {
      // Nothing has gone wrong by the end of the trial, so it runs to the last frame asked for.
      out.outcome = Outcome::Running;
      out.frame = r.lastFrame;
    }
    return out;
  }
  // The function keeps a pointer to this game, so the game must outlive the search. Going through
  // Play() means each trial in a batch is counted.
  Evaluator Evaluate() const {
    return [this](const std::vector<TrialRequest>& batch) {
      std::vector<TrialResult> out;
      for (const TrialRequest& r : batch) out.push_back(Play(r));
      return out;
    };
  }
};

TEST(CheckSearchTest, FindsAWinningScheduleAndCentresEachTapInItsWindow) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> windows;
  };
  const Case cases[] = {
      {"one window", {{20, 36}}},
      {"a window wider than the slack is measured", {{20, 90}}},
      {"a double jump: two taps close together", {{40, 50}, {58, 66}}},
      {"a long wait for a platform, then a narrow tap", {{200, 230}, {262, 264}}},
      {"four taps", {{10, 30}, {50, 66}, {100, 104}, {150, 170}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowGame game{c.windows};
    SearchResult r = SearchLevel(1, game.Evaluate(), SearchLimits{});
    ASSERT_TRUE(r.found);
    ASSERT_EQ(r.taps.size(), c.windows.size());
    // Compared before the direct call to Play() below, which adds one to the same counter.
    EXPECT_EQ(r.trials, game.calls);
    // Zero will do for the last frame, because Play() reads it only when the schedule has not yet
    // won.
    EXPECT_EQ(game.Play({1, r.taps, 0}).outcome, Outcome::Won);
    for (std::size_t k = 0; k < r.taps.size(); ++k) {
      const auto [from, to] = c.windows[k];
      // Nudged to the middle, give or take a frame, when the window fits the measured slack.
      if (to - from <= kSlackCap) {
        // Doubling the tap avoids halves: for 40..50 the sum is 90, so 44, 45 and 46 pass. A
        // difference of 2 here is one frame.
        EXPECT_LE(std::abs(2 * r.taps[k] - (from + to)), 2) << k;
      }
    }
  }
}

TEST(CheckSearchTest, ReportsNotFoundAndWhetherTheBudgetWasSpent) {
  // The second tap's window lies off the search's grid of waits (beyond 240 frames).
  WindowGame unreachable{{{10, 20}, {400, 410}}};
  SearchResult exhausted = SearchLevel(1, unreachable.Evaluate(), SearchLimits{});
  EXPECT_FALSE(exhausted.found);
  // The search ran out of schedules to try before it ran out of trials, which is reported apart
  // from a search cut short.
  EXPECT_FALSE(exhausted.budgetSpent);

  SearchLimits small;
  small.trialBudget = 50;
  WindowGame far{{{10, 20}, {40, 50}, {80, 90}, {120, 130}}};
  SearchResult cut = SearchLevel(1, far.Evaluate(), small);
  EXPECT_FALSE(cut.found);
  EXPECT_TRUE(cut.budgetSpent);
  // At least, not exactly: trials go out in batches, so the count may end past the limit.
  EXPECT_GE(cut.trials, small.trialBudget);
}

TEST(CheckSearchTest, AnErrorTrialEndsTheSearchWithItsMessage) {
  Evaluator broken = [](const std::vector<TrialRequest>& batch) {
    std::vector<TrialResult> out(batch.size());
    // Each result carries the error, so whichever one the search looks at first must end it with
    // this message.
    for (TrialResult& r : out) r.error = "no such level";
    return out;
  };
  SearchResult r = SearchLevel(1, broken, SearchLimits{});
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.error, "no such level");
}

TEST(CheckSearchTest, SlackIsTheRunOfWinningShiftsOnEachSide) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> windows;
    std::vector<int> taps;
    std::vector<std::pair<int, int>> slack;  // earlier, later
  };
  // Slack is the distance to the window's edge: in 47..52 a tap on 48 has 1 frame earlier and 4
  // later. With taps on 40 and 45, the first can go to 44 and the second back to 41, four frames
  // each, though their windows reach much farther.
  const Case cases[] = {
      {"exact: no frame either way", {{50, 50}}, {50}, {{0, 0}}},
      {"lopsided", {{47, 52}}, {48}, {{1, 4}}},
      {"capped on both sides", {{1, 500}}, {200}, {{kSlackCap, kSlackCap}}},
      {"the first frame bounds the earlier side", {{1, 9}}, {3}, {{2, 6}}},
      {"a neighbour bounds a shift: the taps keep their order",
       {{1, 100}, {1, 100}},
       {40, 45},
       {{kSlackCap, 4}, {4, kSlackCap}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowGame game{c.windows};
    std::int64_t trials = 0;
    std::vector<TapSlack> slack = MeasureSlack(1, c.taps, game.Evaluate(), trials);
    ASSERT_EQ(slack.size(), c.slack.size());
    for (std::size_t k = 0; k < slack.size(); ++k) {
      // The frame stays that of the schedule passed in; the shifts tried are only reported as
      // counts.
      EXPECT_EQ(slack[k].frame, c.taps[k]);
      EXPECT_EQ(slack[k].earlier, c.slack[k].first) << k;
      EXPECT_EQ(slack[k].later, c.slack[k].second) << k;
    }
    EXPECT_EQ(trials, game.calls);
  }
}

TEST(CheckSearchTest, SlackStopsAtTheFirstLosingShiftEvenIfFartherOnesWin) {
  // Wins at 50..52 and again at 55..60: later slack is 2, not 10.
  Evaluator gappy = [](const std::vector<TrialRequest>& batch) {
    std::vector<TrialResult> out(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const int t = batch[i].taps[0];
      // Only the outcome is filled in, as slack depends on whether a shifted schedule wins and not
      // on when.
      out[i].outcome = (t >= 50 && t <= 52) || (t >= 55 && t <= 60) ? Outcome::Won : Outcome::Fell;
    }
    return out;
  };
  std::int64_t trials = 0;
  std::vector<TapSlack> slack = MeasureSlack(1, {50}, gappy, trials);
  // Frame 49 already loses, so nothing is counted on the earlier side. On the later side 51 and 52
  // win and 53 ends the run.
  EXPECT_EQ(slack[0].earlier, 0);
  EXPECT_EQ(slack[0].later, 2);
}

TEST(CheckSearchTest, DifficultyGrowsWithTapsAndWithNarrowerWindows) {
  // Builds slack from window widths alone. The window is earlier + later + 1, so with no earlier
  // slack a width of 24 needs 23 frames later.
  auto taps = [](std::vector<int> windows) {
    std::vector<TapSlack> s;
    for (int w : windows) s.push_back({0, 0, w - 1});
    return s;
  };
  // A 24-frame window counts exactly 1.
  EXPECT_DOUBLE_EQ(Difficulty(taps({24})), 1.0);
  // A level that needs no taps has nothing to add up.
  EXPECT_DOUBLE_EQ(Difficulty({}), 0.0);
  EXPECT_GT(Difficulty(taps({24, 24})), Difficulty(taps({24})));
  EXPECT_GT(Difficulty(taps({6})), Difficulty(taps({12})));
  EXPECT_GT(Difficulty(taps({12})), Difficulty(taps({24})));
  // Halving a narrow window adds about one.
  EXPECT_NEAR(Difficulty(taps({3})) - Difficulty(taps({6})), 1.0, 0.2);
}

TEST(CheckSearchTest, GroupsOfFiveAverageTheirFoundLevels) {
  std::vector<LevelReport> reports;
  // Levels 1, 2 and 5 share the first group, 6 opens the second, and 16 opens the fourth, leaving
  // 11..15 with no report.
  for (int level : {1, 2, 5, 6, 16}) {
    LevelReport r;
    r.level = level;
    r.found = true;
    // Using the level number as its difficulty makes each mean show which levels went into it.
    r.difficulty = level;
    reports.push_back(r);
  }
  // Level 3 belongs to the first group but was not found. Its mean must stay 8 / 3; counting this
  // report would divide by 4.
  LevelReport missing;
  missing.level = 3;
  reports.push_back(missing);
  std::vector<GroupDifficulty> groups = GroupDifficulties(reports);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].firstLevel, 1);
  EXPECT_DOUBLE_EQ(groups[0].mean, (1.0 + 2.0 + 5.0) / 3.0);
  EXPECT_EQ(groups[1].firstLevel, 6);
  EXPECT_DOUBLE_EQ(groups[1].mean, 6.0);
  // A group with no level among the reports is left out, and the next keeps its own number.
  EXPECT_EQ(groups[2].firstLevel, 16);
  EXPECT_DOUBLE_EQ(groups[2].mean, 16.0);
}

TEST(CheckTrialTest, ScheduleScriptsAndReplayScriptsGiveTheSameTaps) {
  struct Case {
    const char* name;
    std::vector<int> taps;
    int lastFrame;
  };
  const Case cases[] = {
      {"a tap on the first frame", {1}, 10},
      {"taps on consecutive frames", {5, 6, 7}, 7},
      {"no taps", {}, 30},
      {"wide gaps", {31, 86, 400}, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int end = 0;
    std::string error;
    // Writes the schedule out as a script and reads it back. The end frame and the error come back
    // through the last two arguments.
    EXPECT_EQ(TapsOfScript(ScheduleScript(c.taps, c.lastFrame), "s", end, error), c.taps);
    EXPECT_EQ(error, "");
    // The script also covers the frames after the last tap, and adds none when the last tap is on
    // the last frame, as with 7 above.
    EXPECT_EQ(end, c.lastFrame);
  }
  // A hand-written replay: waits are whole frames, comments and prints take no time.
  int end = 0;
  std::string error;
  // After 30 frames the first tap takes frame 31. At 60 frames a second, 0.9 s is 54 frames, up to
  // 85, so the second tap falls on 86.
  EXPECT_EQ(TapsOfScript("# hi\nframes 30\ntap\nwait 0.9\nprint Player position\ntap # two\n"
                         "wait 1\nquit\nframes 5\n",
                         "s", end, error),
            (std::vector<int>{31, 86}));
  // 86 plus the 60 frames of the last wait. Reading stops at quit, so the 5 frames after it are
  // not counted.
  EXPECT_EQ(end, 146);
}

TEST(CheckTrialTest, ReplaysThatDoMoreThanTapAreRefused) {
  for (const char* script : {"tap 10 20\n", "click Canvas/Skip\n", "ads ready video\n",
                             "touch 0 10 10 began\n", "frames x\n"}) {
    int end = 0;
    std::string error;
    // An empty list alone does not mean refusal, since a script without taps gives one too; the
    // error text tells them apart.
    EXPECT_TRUE(TapsOfScript(script, "s", end, error).empty()) << script;
    EXPECT_NE(error, "") << script;
  }
}

// Frames are counted wide: a replay whose frames add up past what a frame number holds is
// refused at the line that goes past, not wrapped round to a negative frame.
TEST(CheckTrialTest, ReplaysLongerThanAFrameNumberHoldsAreRefused) {
  struct Case {
    const char* script;
    const char* error;  // empty: read
    // Compared only when the script is read.
    int end;
  };
  // The first script taps on the very last frame an int holds and is accepted. In the last one,
  // 36000 s is 2160000 frames, more than the 483647 left after the first line.
  for (const Case& c : {Case{"frames 2147483646\ntap\n", "", 2147483647},
                        Case{"frames 2147483647\ntap\n", "s:2: the replay runs past frame 2147483647", 0},
                        Case{"frames 2147483647\nframes 2147483647\n",
                             "s:2: the replay runs past frame 2147483647", 0},
                        Case{"frames 2147000000\nwait 36000\n", "s:2: the replay runs past frame 2147483647", 0}}) {
    int end = 0;
    std::string error;
    const std::vector<int> taps = TapsOfScript(c.script, "s", end, error);
    EXPECT_EQ(error, c.error) << c.script;
    if (*c.error == '\0') {
      EXPECT_EQ(taps, (std::vector<int>{2147483647}));
      EXPECT_EQ(end, c.end);
    } else {
      EXPECT_TRUE(taps.empty()) << c.script;
    }
  }
}

TEST(CheckTrialTest, RequestsAndResultsCrossThePipeUnchanged) {
  TrialRequest request{7, {1, 2, 300}, 900};
  TrialRequest back;
  ASSERT_TRUE(WorkerPool::DecodeRequest(WorkerPool::EncodeRequest(request), back));
  EXPECT_EQ(back.level, 7);
  EXPECT_EQ(back.taps, request.taps);
  EXPECT_EQ(back.lastFrame, 900);

  TrialResult result;
  result.outcome = Outcome::LeftView;
  result.frame = 412;
  result.x = 12.345678f;
  result.y = -3.25f;
  result.grounded = true;
  // The pipe carries one result per line, so a line break inside the message would cut the result
  // in two. It has to come out as a space.
  result.error = "two\nlines";
  TrialResult got;
  std::string line = WorkerPool::EncodeResult(result);
  // The first line break found is the last character, so there is no other.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  // The decoder takes the line without its line break.
  ASSERT_TRUE(WorkerPool::DecodeResult(line.substr(0, line.size() - 1), got));
  EXPECT_EQ(got.outcome, Outcome::LeftView);
  EXPECT_EQ(got.frame, 412);
  EXPECT_FLOAT_EQ(got.x, result.x);
  EXPECT_FLOAT_EQ(got.y, result.y);
  EXPECT_TRUE(got.grounded);
  EXPECT_EQ(got.error, "two lines");

  // Nothing at all, too few fields, an outcome number that is refused, and an outcome that is no
  // number.
  for (const char* bad : {"", "1 2", "9 1 0 0 0", "x 1 0 0 0"}) {
    EXPECT_FALSE(WorkerPool::DecodeResult(bad, got)) << bad;
  }
  EXPECT_FALSE(WorkerPool::DecodeRequest("1 10 3 5 6", back));
}

TEST(CheckTrialTest, ReplayTextPlaysTheScheduleAndSaysEachTapsSlack) {
  LevelReport r;
  r.level = 12;
  // Each entry is the tap's frame, then its slack earlier and later.
  r.taps = {{31, 2, 5}, {40, 0, 3}};
  r.winFrame = 100;
  std::string text = ReplayText(r);
  int end = 0;
  std::string error;
  // The whole text must read as a script, so the notes for the reader in it may not disturb the
  // taps.
  EXPECT_EQ(TapsOfScript(text, "replay", end, error), (std::vector<int>{31, 40}));
  EXPECT_EQ(error, "");
  // The replay goes on past the winning frame, so playing it reaches the win.
  EXPECT_GT(end, r.winFrame);
  EXPECT_NE(text.find("--level 12"), std::string::npos);
  EXPECT_NE(text.find("2 earlier, 5 later"), std::string::npos) << text;
}

}  // namespace
}  // namespace tj::check
