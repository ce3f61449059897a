// The game's window frame as a player has it: level 5 played in a 540 x 960 window, the
// runtime's frame, the frame collected and drawn, the buffers swapped, vsync off. Prints the
// process CPU time per frame and the peak resident memory, or with --count what one frame
// hands the GL (for the bare program to draw the same). window_frame.py runs it against the
// bare program.
//
//   window_frame_game [--frames N] [--count]
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "flow/game_scene_manager.h"
#include "gl_count.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "platform/time/frame_length.h"
#include "process_figures.h"

namespace {

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "window_frame_game: %s\n", why.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  bool count = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--count") == 0) {
      count = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else {
      Die(std::string("unknown argument ") + argv[i] + " (use --frames N, --count)");
    }
  }
  if (frames <= 0) Die("--frames takes a positive count");

  tj::SaveStore store;
  tj::DebugLog log;
  log.SetSink(tj::DebugLog::Sink::CaptureOnly);
  tj::render::Window window;
  tj::render::WindowOptions wo;
  wo.vsync = false;
  wo.msaaSamples = 0;  // as the game plays on a software rasteriser
  wo.fitToDisplay = false;
  // Counting the fragments needs occlusion counts, which only desktop GL has; the timed run
  // keeps the game's own context.
  if (count) wo.preferGles = false;
  if (!window.Open(wo)) Die(window.Error());
  if (count) glcount::Install(true);
  tj::render::Renderer renderer;
  if (!renderer.Init(TAPJUMP_SOURCE_ASSETS, window.IsGles())) Die(renderer.Error());
  tj::ResetClassState();
  game::GameSceneManager::loaded = true;
  tj::RuntimeOptions o;
  o.assetsDir = TAPJUMP_SOURCE_ASSETS;
  const glm::ivec2 size = window.DrawableSize();
  o.screenWidth = static_cast<float>(size.x);
  o.screenHeight = static_cast<float>(size.y);
  auto rt = std::make_unique<tj::Runtime>(o, store, log);
  if (!rt->LoadBuildList().empty() || !rt->LoadSceneNow(4).empty()) Die("no level 5");

  tj::frame::FrameData frame;
  auto oneFrame = [&] {
    rt->Frame(tj::kFrameSeconds);
    rt->CollectFrame(frame);
    renderer.Draw(frame, size.x, size.y);
    window.SwapBuffers();
  };
  // The first frames load what the level shows first; they are not what a frame costs.
  for (int i = 0; i < 60; ++i) oneFrame();
  glFinish();

  if (count) {
    glcount::ResetDraws();
    for (int i = 0; i < frames; ++i) oneFrame();
    const glcount::Counts& c = glcount::Current();
    std::printf("size %d %d\n", size.x, size.y);
    std::printf("frames %d draws %lld triangles %lld fragments %lld\n", frames,
                static_cast<long long>(c.draws), static_cast<long long>(c.triangles),
                static_cast<long long>(c.fragments));
    for (const glcount::TextureUpload& u : c.uploads)
      std::printf("texture %d %d %d\n", u.width, u.height, u.level);
    return 0;
  }

  const double before = figures::ProcessCpuMs();
  for (int i = 0; i < frames; ++i) oneFrame();
  glFinish();
  const double after = figures::ProcessCpuMs();
  std::printf("cpu_ms_per_frame %.4f peak_rss_kb %ld\n", (after - before) / frames,
              figures::PeakRssKb());
  return 0;
}
