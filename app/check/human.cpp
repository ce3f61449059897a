// A player's timing: jittered copies of a schedule played as trials, counted by spread.
#include "app/check/human.h"

#include <algorithm>
#include <limits>

namespace tj::check {

namespace {

// Trials sent to the evaluator at once: enough to keep every child busy, few enough for the
// progress line to move.
constexpr int kBatch = 200;

}  // namespace

// The state moves on by a fixed odd step and wraps at 64 bits, so it passes through all 2^64
// values before repeating; any seed will do, zero included.
std::uint64_t SplitMix::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Needs lo <= hi, with hi - lo fitting in an int. For -2..2 the span is 5, and a draw with
// remainder 4 gives 2.
int SplitMix::Between(int lo, int hi) {
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  // Rejects the top sliver of the range so that every value is equally likely.
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                              std::numeric_limits<std::uint64_t>::max() % span;
  std::uint64_t v = Next();
  while (v >= limit) v = Next();
  return lo + static_cast<int>(v % span);
}

// Draws one offset per tap, in order, so the same generator state gives the same schedule.
std::vector<int> JitterTaps(const std::vector<int>& taps, int spread, SplitMix& random) {
  std::vector<int> moved(taps.size());
  for (std::size_t i = 0; i < taps.size(); ++i) {
    int t = taps[i] + random.Between(-spread, spread);
    // Measured from the previous tap as moved, not as planned. Taps 10 and 12 with offsets +2 and
    // -2 become 12 and 10, and the second is then pushed to 14.
    const int least = i == 0 ? 1 : moved[i - 1] + kMinTapGap;
    moved[i] = std::max(t, least);
  }
  return moved;
}

// A spread outside the measured range gives 0 rather than reading past the array.
double HumanFigures::WinRate(int spread) const {
  if (trials <= 0 || spread < 1 || spread > kSpreads) return 0.0;
  return wins[static_cast<std::size_t>(spread - 1)] / static_cast<double>(trials);
}

// A win rate of 0.25 gives 4 attempts. Unmeasured figures also give infinity, so callers look at
// trials first.
double HumanFigures::Attempts() const {
  const double rate = WinRate(kAttemptsSpread);
  return rate > 0.0 ? 1.0 / rate : std::numeric_limits<double>::infinity();
}

HumanFigures MeasureHuman(int level, const std::vector<int>& taps, const Evaluator& evaluate,
                          const HumanOptions& options, int maxFrames, std::int64_t& trials,
                          const HumanProgressFn& progress) {
  HumanFigures figures;
  if (options.trials <= 0) return figures;
  figures.trials = options.trials;
  const int total = kSpreads * options.trials;
  int done = 0;
  for (int spread = 1; spread <= kSpreads; ++spread) {
    // A fresh generator for each spread keeps its draws independent of how many the spreads before
    // it used.
    SplitMix random(options.seed ^ static_cast<std::uint64_t>(spread));
    for (int start = 0; start < options.trials; start += kBatch) {
      std::vector<TrialRequest> batch;
      for (int k = start; k < std::min(options.trials, start + kBatch); ++k) {
        TrialRequest r;
        r.level = level;
        r.taps = JitterTaps(taps, spread, random);
        // Taken from the moved taps, since the last one may now come later than planned.
        r.lastFrame = LastFrameFor(r.taps, maxFrames);
        batch.push_back(std::move(r));
      }
      const std::vector<TrialResult> results = evaluate(batch);
      trials += static_cast<std::int64_t>(batch.size());
      for (const TrialResult& r : results) {
        if (r.outcome == Outcome::Won) ++figures.wins[static_cast<std::size_t>(spread - 1)];
      }
      done += static_cast<int>(batch.size());
      if (progress) progress(done, total);
    }
  }
  return figures;
}

}  // namespace tj::check
