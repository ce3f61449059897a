// The level checker's search: tap schedules that win a level, each tap's slack, and the
// difficulty figure derived from them. Trials are run in batches by an evaluator, so the
// search does not know whether they run here or in child processes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/check/trial.h"

namespace tj::check {

// Runs a batch of trials and answers one result per request, in order.
using Evaluator = std::function<std::vector<TrialResult>(const std::vector<TrialRequest>&)>;

struct SearchLimits {
  std::int64_t trialBudget = 40000;  // trials one level's search may use
  int maxFrames = 60 * 60;           // no winning run is longer than this
};

// Told now and then how far a search has come.
using ProgressFn = std::function<void(std::int64_t trials, float bestX)>;

struct SearchResult {
  bool found = false;
  bool budgetSpent = false;  // the search stopped because it had used its budget
  std::vector<int> taps;
  int winFrame = 0;
  std::int64_t trials = 0;
  std::string error;  // the level could not be played at all
};

// Searches a winning schedule for `level`: moves of one tap, or of two taps (a double jump),
// after every wait on a grid, taken best first by how far right they leave the character
// alive, backing up to the next best when a way ends; it stops at the first win or when the
// budget is spent. A found schedule then loses its taps after the win and is centred
// (CentreTaps).
SearchResult SearchLevel(int level, const Evaluator& evaluate, const SearchLimits& limits,
                         const ProgressFn& progress = {});

// The window of one tap: it may come `earlier` frames earlier or `later` frames later, the
// other taps unchanged, and the schedule still wins. Each side is measured up to kSlackCap.
struct TapSlack {
  int frame = 0;
  int earlier = 0;
  int later = 0;
  int Window() const { return earlier + later + 1; }
};
inline constexpr int kSlackCap = 8;

// The taps of a winning schedule up to its win frame: later ones do nothing.
std::vector<int> DropTapsAfter(const std::vector<int>& taps, int winFrame);

// Moves each tap of a winning schedule in turn to the middle of the frames at which it still
// wins, the others unchanged, passing over all of them again while one moved (six passes at
// most), keeping a move only when no tap's window becomes narrower than the narrowest before it,
// then drops the taps that come after the win. `winFrame` follows the schedule. Answers how many taps moved; `trials` grows by those run. When the
// last pass found every tap in its middle, its slack is given in `slack`, else that is empty.
int CentreTaps(int level, std::vector<int>& taps, int& winFrame, const Evaluator& evaluate,
               const SearchLimits& limits, std::int64_t& trials,
               std::vector<TapSlack>* slack = nullptr);

// Measures the slack of every tap of a winning schedule (or of tap `only` alone, the others
// then left at 0); `trials` grows by those it ran.
std::vector<TapSlack> MeasureSlack(int level, const std::vector<int>& taps,
                                   const Evaluator& evaluate, std::int64_t& trials,
                                   int only = -1);

// The difficulty figure: the sum over the taps of log2(1 + 24 / window), the window in
// frames. A tap with a 0.4 s window (24 frames) counts 1; each halving of a window adds
// about 1; a wide window still counts a little, so more taps make a level harder.
double Difficulty(const std::vector<TapSlack>& slack);

// The frame a trial of these taps runs to when nothing ends it first.
int LastFrameFor(const std::vector<int>& taps, int maxFrames);

}  // namespace tj::check
