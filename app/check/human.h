// A player's timing: how often a tap schedule still wins when a person taps it, each tap a
// few frames early or late. Each trial moves every tap by its own whole-frame offset drawn
// uniformly from -spread..+spread and plays the level afresh; a fixed seed makes the figure
// the same on every run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/check/search.h"

namespace tj::check {

// The spreads measured: ±1, ±2 and ±3 frames (about ±17, ±33 and ±50 ms at 60 fps).
inline constexpr int kSpreads = 3;
// The spread the expected attempts are taken at.
inline constexpr int kAttemptsSpread = 2;
// A person cannot tap twice on one frame or the next: moved taps stay this far apart.
inline constexpr int kMinTapGap = 2;
inline constexpr int kDefaultHumanTrials = 1000;
inline constexpr std::uint64_t kDefaultHumanSeed = 0x74617061u;

// A small random source that gives the same numbers on every platform and library.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in [lo, hi], both ends included.
  int Between(int lo, int hi);

 private:
  std::uint64_t state_;
};

// The taps as a person might play them: each moved by an offset in [-spread, spread], then
// kept in order, at least kMinTapGap frames apart and on frame 1 or later.
std::vector<int> JitterTaps(const std::vector<int>& taps, int spread, SplitMix& random);

struct HumanFigures {
  int trials = 0;                    // per spread; 0 when not measured
  std::array<int, kSpreads> wins{};  // trials won at ±1, ±2, ±3
  double WinRate(int spread) const;  // spread 1..kSpreads
  // Expected attempts to win once: 1 / the win rate at ±kAttemptsSpread (infinite when no
  // trial won).
  double Attempts() const;
};

struct HumanOptions {
  int trials = kDefaultHumanTrials;  // per spread; 0 turns the model off
  std::uint64_t seed = kDefaultHumanSeed;
};

// Told after each batch how many of the level's human trials have been played.
using HumanProgressFn = std::function<void(int done, int total)>;

// Plays `options.trials` jittered copies of `taps` at each spread. The random numbers depend
// on the seed and the spread only: a schedule's figure is the same whichever level number it
// has and whichever levels are checked with it. `trials` grows by those run.
HumanFigures MeasureHuman(int level, const std::vector<int>& taps, const Evaluator& evaluate,
                          const HumanOptions& options, int maxFrames, std::int64_t& trials,
                          const HumanProgressFn& progress = {});

}  // namespace tj::check
