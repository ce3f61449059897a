// Delayed calls falling due together: the cost of one frame's pass over N of them. With one
// sweep per pass the time per call stays flat as N grows (the fitted complexity reads O(N)).
#include <benchmark/benchmark.h>

#include "platform/scene/component.h"
#include "platform/scene/scheduler.h"

namespace {

class Target : public tj::Component {};

void BM_CallsFallingDueTogether(benchmark::State& state) {
  Target owner;
  int fired = 0;
  const tj::Scheduler::Call ring = [&fired](tj::Component&) { ++fired; };
  const auto n = static_cast<int>(state.range(0));
  tj::Scheduler scheduler;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) scheduler.CallLater(owner, &ring, 1.0);
    state.ResumeTiming();
    scheduler.Advance(1.0);
  }
  if (fired != n * static_cast<int>(state.iterations())) state.SkipWithError("calls lost");
  state.SetComplexityN(n);
}
BENCHMARK(BM_CallsFallingDueTogether)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
