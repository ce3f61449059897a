// What drawing a level costs on this machine's GL (Mesa's software rasteriser here), with the
// sky, fog, far hills and blob shadows, against the same frame drawn flat in the same run.
// Run it on the display size the game opens (540 x 960), e.g. under xvfb-run with
// `taskset -c 0,1`; the ratio of the two is the figure, not either time.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/level_stage.h"
#include "platform/time/frame_length.h"

namespace {

struct Stage {
  bench::LevelStage level;

  Stage() {
    tj::render::WindowOptions wo;
    wo.allowOffscreen = true;
    if (std::string error = level.OpenWindow(wo); !error.empty()) Die(error);
    if (std::string error = level.LoadLevel(); !error.empty()) Die(error);
    for (int i = 0; i < 60; ++i) level.rt->Frame(tj::kFrameSeconds);
  }
  static void Die(const std::string& why) {
    std::fprintf(stderr, "render_bench: %s\n", why.c_str());
    std::exit(1);
  }
  // What the frame carries of the depth: nothing (the frame as it was drawn before), then
  // one feature more at each step.
  enum Depth { kFlat, kSky, kSkyFog, kAll };
  void Draw(int depth) {
    tj::frame::FrameData& frame = level.frame;
    level.rt->CollectFrame(frame);
    if (depth < kSky) frame.camera.skyTop.a = 0;  // the hills go with the sky
    if (depth < kSkyFog) frame.camera.fogEnd = 0;
    if (depth < kAll)
      for (auto& mesh : frame.meshes) mesh.castsShadow = false;
    const glm::ivec2 size = level.window.DrawableSize();
    level.renderer.Draw(frame, size.x, size.y);
    glFinish();  // the frame's whole cost, not just the queueing of it
    level.window.SwapBuffers();
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

// Arg 0 is the baseline, the level as it was drawn before on a plain clear colour; 1 adds the
// sky with its hills, 2 the fog, 3 the blob shadows (the game as it ships).
void BM_DrawLevel(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  for (auto _ : state) TheStage().Draw(depth);
}
// The GL work runs on the driver's threads, so the clock that counts is the wall clock.
BENCHMARK(BM_DrawLevel)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
