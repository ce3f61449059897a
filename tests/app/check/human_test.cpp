// A player's timing in the level checker: the jittered schedules, the win rates they give on
// made-up games whose winning frames are known, and the trimming and centring of a schedule.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/check/human.h"
#include "app/check/search.h"

namespace tj::check {
namespace {

// Tap k wins only inside [from, to] (absolute frames); all taps inside win at frame winAt.
struct Windows {
  // Both ends are inclusive, one pair per tap in order. Taps past the last pair are not looked at,
  // so extra ones cannot lose the game.
  std::vector<std::pair<int, int>> windows;
  int winAt = 0;
  // Mutable because Evaluate() is const while its lambda still counts. Tests compare this with the
  // trial total the measured function reports.
  mutable std::int64_t calls = 0;
  // The returned function holds this object's address, so the Windows must outlive each use of it.
  Evaluator Evaluate() const {
    return [this](const std::vector<TrialRequest>& batch) {
      std::vector<TrialResult> out(batch.size());
      for (std::size_t i = 0; i < batch.size(); ++i) {
        ++calls;
        const TrialRequest& r = batch[i];
        // Too few taps lose before the loop runs, which also keeps r.taps[k] within range.
        bool won = r.taps.size() >= windows.size();
        for (std::size_t k = 0; won && k < windows.size(); ++k) {
          won = r.taps[k] >= windows[k].first && r.taps[k] <= windows[k].second;
        }
        out[i].outcome = won ? Outcome::Won : Outcome::Fell;
        out[i].frame = won ? winAt : 1;
      }
      return out;
    };
  }
};

TEST(CheckHumanTest, JitteredTapsStayWithinTheSpreadInOrderAndApart) {
  struct Case {
    const char* name;
    std::vector<int> taps;
    int spread;
  };
  // In the second case 40 may be drawn at 43 and 44 at 41, which would swap the two taps; the gap
  // rule has to push the second one later.
  const Case cases[] = {
      {"far apart", {40, 120, 300}, 3},
      {"a double jump closer than twice the spread", {40, 44, 200}, 3},
      {"taps on the next frames: moved ones keep their gap", {10, 11, 12}, 2},
      {"a tap on the first frame", {1, 60}, 2},
      {"no spread", {5, 6, 90}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same seed, so a failure comes back on the next run whichever cases
    // ran before it.
    SplitMix random(7);
    for (int trial = 0; trial < 500; ++trial) {
      std::vector<int> moved = JitterTaps(c.taps, c.spread, random);
      ASSERT_EQ(moved.size(), c.taps.size());
      // Frames count from 1. With a spread of 2, a tap on frame 1 could otherwise land on -1.
      EXPECT_GE(moved[0], 1);
      for (std::size_t k = 0; k < moved.size(); ++k) {
        // Only the gap rule can push a tap farther, and only later.
        if (k == 0 || c.taps[k] - c.taps[k - 1] >= 2 * c.spread + kMinTapGap) {
          // At this distance the taps keep their minimum gap even when the earlier one moves its
          // full spread later and this one its full spread earlier, so nothing pushes this tap
          // past its own spread. The first tap has no neighbour before it.
          EXPECT_LE(std::abs(moved[k] - c.taps[k]), c.spread) << k;
        }
        EXPECT_GE(moved[k], c.taps[k] - c.spread) << k;
        if (k > 0) {
          EXPECT_GE(moved[k] - moved[k - 1], kMinTapGap) << k;
        }
      }
    }
  }
}

TEST(CheckHumanTest, OffsetsAreUniformAndTheSameForTheSameSeed) {
  for (int spread = 1; spread <= kSpreads; ++spread) {
    SCOPED_TRACE(spread);
    // The two generators advance in step, one call each per draw, so equal values also show that a
    // call takes the same numbers from the generator each time.
    SplitMix random(99), again(99);
    std::map<int, int> seen;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
      // Frame 500 is far from frame 1 and there is no second tap, so neither the lower bound nor
      // the gap rule bends the distribution.
      const int v = JitterTaps({500}, spread, random)[0] - 500;
      EXPECT_EQ(JitterTaps({500}, spread, again)[0] - 500, v);
      ++seen[v];
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(2 * spread + 1));
    EXPECT_EQ(seen.begin()->first, -spread);
    for (const auto& [offset, count] : seen) {
      // For a spread of 1 the standard error is sqrt(1/3 * 2/3 / 20000), about 0.0033, so 0.015
      // leaves over four of them.
      EXPECT_NEAR(count / static_cast<double>(draws), 1.0 / (2 * spread + 1), 0.015) << offset;
    }
  }
}

TEST(CheckHumanTest, WinRatesFollowTheWindows) {
  // Independent taps: a window of w frames around the tap wins at ±d with (w)/(2d+1) once the
  // spread is wider than the window, so the rates are known.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> windows;
    std::vector<int> taps;
    std::array<double, kSpreads> rates;
  };
  // In the lopsided case, offsets 0 and 1 win out of -1..1, giving 2/3; at spread 3, offsets 0..3
  // win out of seven, giving 4/7. Two exact taps multiply: 1/3 * 1/3 = 1/9.
  const Case cases[] = {
      {"a wide window wins at every spread", {{30, 60}}, {45}, {1.0, 1.0, 1.0}},
      {"three frames each side", {{42, 48}}, {45}, {1.0, 1.0, 1.0}},
      {"one frame each side", {{44, 46}}, {45}, {1.0, 3.0 / 5, 3.0 / 7}},
      {"exact", {{45, 45}}, {45}, {1.0 / 3, 1.0 / 5, 1.0 / 7}},
      {"two exact taps", {{45, 45}, {90, 90}}, {45, 90}, {1.0 / 9, 1.0 / 25, 1.0 / 49}},
      {"lopsided: late only", {{45, 48}}, {45}, {2.0 / 3, 3.0 / 5, 4.0 / 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Windows game{c.windows, 200};
    HumanOptions options;
    // At a rate near one half the standard error is about 0.008, so the tolerance of 0.03 below is
    // nearly four of them.
    options.trials = 4000;
    std::int64_t trials = 0;
    HumanFigures h = MeasureHuman(3, c.taps, game.Evaluate(), options, 3600, trials);
    EXPECT_EQ(h.trials, options.trials);
    // HumanFigures counts trials per spread, while the caller's counter takes the sum over all the
    // spreads.
    EXPECT_EQ(trials, kSpreads * options.trials);
    EXPECT_EQ(trials, game.calls);
    for (int spread = 1; spread <= kSpreads; ++spread) {
      EXPECT_NEAR(h.WinRate(spread), c.rates[spread - 1], 0.03) << spread;
    }
    // The expected number of tries is the reciprocal of the rate: a rate of 1/5 means five
    // attempts.
    EXPECT_DOUBLE_EQ(h.Attempts(), 1.0 / h.WinRate(kAttemptsSpread));
  }
}

TEST(CheckHumanTest, TheFigureIsReproducibleAndOffWithNoTrials) {
  // Both windows are narrow enough that some offsets lose, so the win counts depend on the draws
  // and can tell two seeds apart.
  Windows game{{{44, 46}, {100, 101}}, 200};
  HumanOptions options;
  options.trials = 300;
  std::int64_t trials = 0;
  const HumanFigures a = MeasureHuman(9, {45, 100}, game.Evaluate(), options, 3600, trials);
  const HumanFigures b = MeasureHuman(9, {45, 100}, game.Evaluate(), options, 3600, trials);
  EXPECT_EQ(a.wins, b.wins);
  // The offsets do not depend on the level number; another seed draws others.
  const HumanFigures other = MeasureHuman(10, {45, 100}, game.Evaluate(), options, 3600, trials);
  EXPECT_EQ(a.wins, other.wins);
  options.seed += 1;
  const HumanFigures reseeded = MeasureHuman(9, {45, 100}, game.Evaluate(), options, 3600, trials);
  EXPECT_NE(a.wins, reseeded.wins);
  // Back to the first seed for the measurements below.
  options.seed -= 1;

  // No spread here is wide enough to carry a tap from frame 40 to frame 1, so the rate is exactly
  // zero and the attempts come out infinite.
  Windows never{{{1, 1}}, 200};
  const HumanFigures lost = MeasureHuman(9, {40}, never.Evaluate(), options, 3600, trials);
  EXPECT_EQ(lost.WinRate(kAttemptsSpread), 0.0);
  EXPECT_TRUE(std::isinf(lost.Attempts()));

  options.trials = 0;
  // The counter already holds the earlier runs, so "no trials" means it stays where it was, not
  // that it is zero.
  const std::int64_t before = trials;
  const HumanFigures off = MeasureHuman(9, {45, 100}, game.Evaluate(), options, 3600, trials);
  EXPECT_EQ(off.trials, 0);
  EXPECT_EQ(trials, before);
}

TEST(CheckHumanTest, TapsAfterTheWinAreDropped) {
  struct Case {
    std::vector<int> taps;
    int winFrame;
    std::vector<int> kept;
  };
  const Case cases[] = {
      {{10, 50, 686}, 674, {10, 50}},
      {{10, 674}, 674, {10, 674}},
      {{10, 50}, 674, {10, 50}},
      {{700}, 674, {}},
  };
  // Only taps strictly after the win go: 686 is dropped for a win at 674, while a tap on 674
  // itself stays.
  for (const Case& c : cases) EXPECT_EQ(DropTapsAfter(c.taps, c.winFrame), c.kept);
}

TEST(CheckHumanTest, CentringMovesEachTapToTheMiddleOfItsWindow) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> windows;
    std::vector<int> taps;
    std::vector<int> centred;
    int moved;
  };
  // In the last case the true middle is 250, but the slack on both sides of 200 stops at the same
  // cap, so the tap already looks centred.
  const Case cases[] = {
      {"on the edge of one window", {{40, 46}}, {40}, {43}, 1},
      {"already in the middle", {{40, 46}, {80, 84}}, {43, 82}, {43, 82}, 0},
      {"two taps on opposite edges", {{40, 46}, {80, 84}}, {46, 80}, {43, 82}, 2},
      {"a window wider than the slack measured stays put", {{1, 500}}, {200}, {200}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Windows game{c.windows, 300};
    // CentreTaps changes the schedule in place, so it works on a copy of the constant case.
    std::vector<int> taps = c.taps;
    int winFrame = 300;
    std::int64_t trials = 0;
    EXPECT_EQ(CentreTaps(1, taps, winFrame, game.Evaluate(), SearchLimits{}, trials), c.moved);
    EXPECT_EQ(taps, c.centred);
    EXPECT_EQ(trials, game.calls);
  }
}

// A move that puts one tap in the middle of its window while it leaves another tap a single
// frame is not kept: here tap 2 may come anywhere in 80..88 while tap 1 is at most 42, but only
// on 84 when tap 1 is later.
TEST(CheckHumanTest, CentringKeepsNoMoveThatNarrowsAnotherTapsWindow) {
  std::int64_t calls = 0;
  Evaluator evaluate = [&calls](const std::vector<TrialRequest>& batch) {
    std::vector<TrialResult> out(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
      ++calls;
      const std::vector<int>& t = batch[i].taps;
      const bool won = t.size() == 2 && t[0] >= 40 && t[0] <= 48 &&
                       (t[0] <= 42 ? t[1] >= 80 && t[1] <= 88 : t[1] == 84);
      out[i].outcome = won ? Outcome::Won : Outcome::Fell;
      out[i].frame = won ? 300 : 1;
    }
    return out;
  };
  // Tap 1 wins on 40..48 while tap 2 is on 84, so its middle is 44. Moving it there would shrink
  // tap 2's window from nine frames to one, so it must stay on 40.
  std::vector<int> taps = {40, 84};
  int winFrame = 300;
  std::int64_t trials = 0;
  std::vector<TapSlack> slack;
  EXPECT_EQ(CentreTaps(1, taps, winFrame, evaluate, SearchLimits{}, trials, &slack), 0);
  EXPECT_EQ(taps, (std::vector<int>{40, 84}));
  ASSERT_EQ(slack.size(), 2u);
  // Four frames earlier, four later and the tap's own frame: the slack handed back belongs to the
  // schedule that was kept.
  EXPECT_EQ(slack[1].Window(), 9);
  EXPECT_EQ(trials, calls);
}

}  // namespace
}  // namespace tj::check
