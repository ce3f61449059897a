// The level checker's search over tap schedules, the slack of each tap and the difficulty.
#include "app/check/search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace tj::check {

namespace {

// Frames a move is watched after its last tap: long enough to land and stand.
constexpr int kMoveTail = 150;
// Frames a trial runs after its last tap when looking for the win.
constexpr int kWinTail = 300;
// How many of a stage's ways on are kept to back up to.
constexpr std::size_t kWaysKept = 3;
// A way on must take the character at least this far right (metres).
constexpr float kMinProgress = 0.3f;
// How long after the earliest working wait the chosen one comes (frames).
constexpr int kSettle = 12;
// Ways on that end within this much of each other (metres) count as one.
constexpr float kBucket = 0.5f;

// Waits before a move's first tap, in frames after the previous tap: fine while a jump is in
// the air, coarser for the longer waits that time a moving platform.
std::vector<int> Waits() {
  std::vector<int> w;
  for (int g = 2; g <= 58; g += 4) w.push_back(g);
  for (int g = 64; g <= 240; g += 8) w.push_back(g);
  return w;
}

// The second tap of a double jump, in frames after the first; 0 is a single jump.
std::vector<int> Seconds() {
  std::vector<int> d = {0};
  for (int s = 6; s <= 46; s += 5) d.push_back(s);
  return d;
}

struct Node {
  std::vector<int> taps;
  float x = -std::numeric_limits<float>::infinity();
};

struct Stage {
  std::vector<Node> ways;
  std::size_t next = 0;
};

bool Wins(const TrialResult& r) {
  return r.outcome == Outcome::Won;
}

}  // namespace

int LastFrameFor(const std::vector<int>& taps, int maxFrames) {
  return std::min(maxFrames, (taps.empty() ? 0 : taps.back()) + kWinTail);
}

SearchResult SearchLevel(int level, const Evaluator& evaluate, const SearchLimits& limits,
                         const ProgressFn& progress) {
  SearchResult result;
  const std::vector<int> waits = Waits();
  const std::vector<int> seconds = Seconds();
  std::vector<Stage> stack;
  Node current;
  float bestX = -std::numeric_limits<float>::infinity();
  for (;;) {
    if (result.trials >= limits.trialBudget) {
      result.budgetSpent = true;
      return result;
    }
    const int last = current.taps.empty() ? 0 : current.taps.back();
    std::vector<TrialRequest> batch;
    for (int g : waits) {
      // The first tap of a level may come on its very first frame.
      const int first = current.taps.empty() ? g - 1 : last + g;
      for (int d : seconds) {
        TrialRequest r;
        r.level = level;
        r.taps = current.taps;
        r.taps.push_back(first);
        if (d > 0) r.taps.push_back(first + d);
        if (r.taps.back() >= limits.maxFrames) continue;
        r.lastFrame = std::min(limits.maxFrames, r.taps.back() + kMoveTail);
        batch.push_back(std::move(r));
      }
    }
    std::vector<TrialResult> results = evaluate(batch);
    result.trials += static_cast<std::int64_t>(batch.size());

    // Among the winning moves, and among the ways on that end at one place, the one whose last
    // tap comes kSettle frames after the earliest's (or the latest, if none is that late): the
    // waits just before it also work, so it has slack, and it does not stand about.
    std::vector<std::size_t> wins;
    std::map<long, std::vector<std::size_t>> ways;  // by where they end, the farthest first
    for (std::size_t i = 0; i < results.size(); ++i) {
      const TrialResult& r = results[i];
      if (r.outcome == Outcome::Error) {
        result.error = r.error;
        return result;
      }
      if (Wins(r)) wins.push_back(i);
      if (r.outcome != Outcome::Running || !(r.x > current.x + kMinProgress)) continue;
      bestX = std::max(bestX, r.x);
      ways[-std::lround(r.x / kBucket)].push_back(i);
    }
    auto middle = [&](std::vector<std::size_t> v) {
      std::sort(v.begin(), v.end(), [&](std::size_t a, std::size_t b) {
        return batch[a].taps.back() < batch[b].taps.back();
      });
      const int aim = batch[v.front()].taps.back() + kSettle;
      std::size_t pick = v.front();
      for (std::size_t i : v) {
        if (batch[i].taps.back() > aim) break;
        pick = i;
      }
      return pick;
    };
    if (progress) progress(result.trials, bestX);
    if (!wins.empty()) {
      const std::size_t w = middle(wins);
      result.found = true;
      result.taps = batch[w].taps;
      result.winFrame = results[w].frame;
      break;
    }
    Stage stage;
    for (auto& [bucket, members] : ways) {
      if (stage.ways.size() == kWaysKept) break;
      const std::size_t m = middle(members);
      stage.ways.push_back(Node{batch[m].taps, results[m].x});
    }
    stack.push_back(std::move(stage));
    while (!stack.empty() && stack.back().next == stack.back().ways.size()) stack.pop_back();
    if (stack.empty()) return result;  // every way kept has ended
    current = stack.back().ways[stack.back().next++];
  }

  result.taps = DropTapsAfter(result.taps, result.winFrame);
  CentreTaps(level, result.taps, result.winFrame, evaluate, limits, result.trials);
  return result;
}

std::vector<int> DropTapsAfter(const std::vector<int>& taps, int winFrame) {
  std::vector<int> kept;
  for (int t : taps) {
    if (t <= winFrame) kept.push_back(t);
  }
  return kept;
}

int CentreTaps(int level, std::vector<int>& taps, int& winFrame, const Evaluator& evaluate,
               const SearchLimits& limits, std::int64_t& trials, std::vector<TapSlack>* slackOut) {
  // Each tap in turn goes to the middle of its window, the others unchanged (again while a
  // side was cut off at the cap, once more at most). Moving a tap can widen or narrow its
  // neighbours' windows, so the passes over every tap repeat while one moved. A pass that
  // moved none measured every window on the final schedule: that is its slack.
  // A move is kept only when the schedule's narrowest window is no narrower after it: a tap can
  // still win in the middle of its window while the move leaves another tap a single frame.
  constexpr int kPasses = 6;
  std::vector<bool> everMoved(taps.size(), false);
  if (slackOut) slackOut->clear();
  auto narrowest = [&](const std::vector<int>& t) {
    int least = std::numeric_limits<int>::max();
    for (const TapSlack& s : MeasureSlack(level, t, evaluate, trials)) least = std::min(least, s.Window());
    return least;
  };
  int least = -1;  // measured when a first move is tried
  for (int pass = 0; pass < kPasses; ++pass) {
    bool movedOne = false;
    std::vector<TapSlack> slack(taps.size());
    for (std::size_t i = 0; i < taps.size(); ++i) {
      for (int round = 0; round < 2; ++round) {
        std::vector<TapSlack> one =
            MeasureSlack(level, taps, evaluate, trials, static_cast<int>(i));
        slack[i] = one[i];
        const int shift = (one[i].later - one[i].earlier) / 2;
        if (shift == 0) break;
        std::vector<int> moved = taps;
        moved[i] += shift;
        TrialRequest r{level, moved, LastFrameFor(moved, limits.maxFrames)};
        std::vector<TrialResult> check = evaluate({r});
        ++trials;
        if (!Wins(check[0])) break;
        if (least < 0) least = narrowest(taps);
        const int after = narrowest(moved);
        if (after < least) break;
        least = after;
        taps = std::move(moved);
        winFrame = check[0].frame;
        movedOne = true;
        everMoved[i] = true;
      }
    }
    if (!movedOne) {
      if (slackOut) *slackOut = std::move(slack);
      break;
    }
  }
  // A moved tap can bring the win earlier than a later tap: that one then does nothing.
  const std::size_t kept = DropTapsAfter(taps, winFrame).size();
  taps.resize(kept);
  if (slackOut && slackOut->size() > kept) slackOut->resize(kept);
  return static_cast<int>(std::count(everMoved.begin(), everMoved.begin() + static_cast<long>(kept), true));
}

std::vector<TapSlack> MeasureSlack(int level, const std::vector<int>& taps,
                                   const Evaluator& evaluate, std::int64_t& trials, int only) {
  constexpr int kRing = 4;  // shifts tried on each side of each tap per round
  const int n = static_cast<int>(taps.size());
  std::vector<TapSlack> slack(n);
  struct Side {
    int tap = 0;
    int dir = 0;  // -1 earlier, +1 later
    int limit = 0;  // the largest shift that keeps the taps in order, at most kSlackCap
    int count = 0;  // shifts known to win
    bool done = false;
  };
  std::vector<Side> sides;
  for (int i = 0; i < n; ++i) {
    slack[i].frame = taps[i];
    if (only >= 0 && i != only) continue;
    const int before = i > 0 ? taps[i - 1] : 0;  // frames 1.. are the level's
    const int after = i + 1 < n ? taps[i + 1] : std::numeric_limits<int>::max();
    sides.push_back({i, -1, std::min(kSlackCap, taps[i] - before - 1), 0, false});
    sides.push_back({i, +1, static_cast<int>(std::min<long>(kSlackCap, long(after) - taps[i] - 1)), 0, false});
  }
  for (;;) {
    std::vector<TrialRequest> batch;
    std::vector<std::pair<std::size_t, int>> asked;  // side, shift
    for (std::size_t s = 0; s < sides.size(); ++s) {
      Side& side = sides[s];
      if (side.done || side.count >= side.limit) {
        side.done = true;
        continue;
      }
      for (int k = side.count + 1; k <= std::min(side.limit, side.count + kRing); ++k) {
        TrialRequest r;
        r.level = level;
        r.taps = taps;
        r.taps[side.tap] += side.dir * k;
        r.lastFrame = LastFrameFor(r.taps, std::numeric_limits<int>::max());
        batch.push_back(std::move(r));
        asked.push_back({s, k});
      }
    }
    if (batch.empty()) break;
    std::vector<TrialResult> results = evaluate(batch);
    trials += static_cast<std::int64_t>(batch.size());
    for (std::size_t j = 0; j < asked.size(); ++j) {
      Side& side = sides[asked[j].first];
      if (side.done) continue;
      if (Wins(results[j]) && asked[j].second == side.count + 1) {
        ++side.count;
      } else {
        side.done = true;
      }
    }
  }
  for (const Side& side : sides) {
    (side.dir < 0 ? slack[side.tap].earlier : slack[side.tap].later) = side.count;
  }
  return slack;
}

double Difficulty(const std::vector<TapSlack>& slack) {
  double sum = 0.0;
  for (const TapSlack& s : slack) sum += std::log2(1.0 + 24.0 / s.Window());
  return sum;
}

}  // namespace tj::check
