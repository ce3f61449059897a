// What drawing a level costs on this machine's GL (Mesa's software rasteriser here), with the
// sky, fog, far hills and blob shadows, against the same frame drawn flat in the same run.
// Run it on the display size the game opens (540 x 960), e.g. under xvfb-run with
// `taskset -c 0,1`; the ratio of the two is the figure, not either time.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "flow/game_scene_manager.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "platform/time/frame_length.h"

namespace {

struct Stage {
  tj::SaveStore store;
  tj::DebugLog log;
  std::unique_ptr<tj::Runtime> rt;
  tj::render::Window window;
  tj::render::Renderer renderer;
  tj::frame::FrameData frame;

  Stage() {
    log.SetSink(tj::DebugLog::Sink::CaptureOnly);
    tj::render::WindowOptions wo;
    wo.vsync = false;
    wo.msaaSamples = 0;  // as the game plays on a software rasteriser
    wo.allowOffscreen = true;
    wo.fitToDisplay = false;
    if (!window.Open(wo)) Die(window.Error());
    if (!renderer.Init(TAPJUMP_SOURCE_ASSETS, window.IsGles())) Die(renderer.Error());
    tj::ResetClassState();
    game::GameSceneManager::loaded = true;
    tj::RuntimeOptions o;
    o.assetsDir = TAPJUMP_SOURCE_ASSETS;
    const glm::ivec2 size = window.DrawableSize();
    o.screenWidth = static_cast<float>(size.x);
    o.screenHeight = static_cast<float>(size.y);
    rt = std::make_unique<tj::Runtime>(o, store, log);
    if (!rt->LoadBuildList().empty() || !rt->LoadSceneNow(4).empty()) Die("no level 5");
    for (int i = 0; i < 60; ++i) rt->Frame(tj::kFrameSeconds);
  }
  static void Die(const std::string& why) {
    std::fprintf(stderr, "render_bench: %s\n", why.c_str());
    std::exit(1);
  }
  // What the frame carries of the depth: nothing (the frame as it was drawn before), then
  // one feature more at each step.
  enum Depth { kFlat, kSky, kSkyFog, kAll };
  void Draw(int depth) {
    rt->CollectFrame(frame);
    if (depth < kSky) frame.camera.skyTop.a = 0;  // the hills go with the sky
    if (depth < kSkyFog) frame.camera.fogEnd = 0;
    if (depth < kAll)
      for (auto& mesh : frame.meshes) mesh.castsShadow = false;
    const glm::ivec2 size = window.DrawableSize();
    renderer.Draw(frame, size.x, size.y);
    glFinish();  // the frame's whole cost, not just the queueing of it
    window.SwapBuffers();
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
