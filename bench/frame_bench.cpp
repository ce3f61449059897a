// How long a level takes to load and one frame takes to run, headless, on the shipped scenes.
#include <benchmark/benchmark.h>

#include "flow/game_scene_manager.h"
#include "platform/runtime.h"
#include "platform/time/frame_length.h"
#include "platform/scene/class_state.h"

namespace {

struct Session {
  tj::SaveStore store;
  tj::DebugLog log;
  tj::Runtime rt;
  Session() : rt(Options(), store, log) {
    log.SetSink(tj::DebugLog::Sink::CaptureOnly);
    tj::ResetClassState();
    game::GameSceneManager::loaded = true;
    if (!rt.LoadBuildList().empty()) std::abort();
  }
  static tj::RuntimeOptions Options() {
    tj::RuntimeOptions o;
    o.assetsDir = TAPJUMP_SOURCE_ASSETS;
    return o;
  }
};

void BM_LoadLevel(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    if (!s.rt.LoadSceneNow(static_cast<int>(state.range(0))).empty()) std::abort();
  }
}
BENCHMARK(BM_LoadLevel)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

// A frame of play on a level with moving platforms: physics, UI, animators, the HUD.
void BM_LevelFrame(benchmark::State& state) {
  Session s;
  if (!s.rt.LoadSceneNow(4).empty()) std::abort();
  for (int i = 0; i < 60; ++i) s.rt.Frame(tj::kFrameSeconds);
  for (auto _ : state) s.rt.Frame(tj::kFrameSeconds);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// The same frame plus filling the renderer's draw data.
void BM_LevelFrameWithCollect(benchmark::State& state) {
  Session s;
  if (!s.rt.LoadSceneNow(4).empty()) std::abort();
  tj::frame::FrameData frame;
  for (auto _ : state) {
    s.rt.Frame(tj::kFrameSeconds);
    s.rt.CollectFrame(frame);
    benchmark::DoNotOptimize(frame.meshes.data());
  }
}
BENCHMARK(BM_LevelFrameWithCollect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
