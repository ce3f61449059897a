// The game's window frame as a player has it: level 5 (or --level N) in a 540 x 960 window, the
// runtime's frame, the frame collected and drawn, the buffers swapped, vsync off. Prints the
// process CPU time per frame and the peak resident memory, or with --count what one frame
// hands the GL (for the bare program to draw the same). window_frame.py runs it against the
// bare program.
//
//   window_frame_game [--frames N] [--count] [--level N]
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/level_stage.h"
#include "gl_count.h"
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
  int number = 5;
  bool count = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--count") == 0) {
      count = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
      number = std::atoi(argv[++i]);
    } else {
      Die(std::string("unknown argument ") + argv[i] + " (use --frames N, --count, --level N)");
    }
  }
  if (frames <= 0) Die("--frames takes a positive count");

  bench::LevelStage level;
  tj::render::WindowOptions wo;
  // Counting the fragments needs occlusion counts, which only desktop GL has; the timed run
  // keeps the game's own context.
  if (count) wo.preferGles = false;
  if (std::string error = level.OpenWindow(wo); !error.empty()) Die(error);
  if (count) glcount::Install(true);
  if (std::string error = level.LoadLevel(number); !error.empty()) Die(error);
  const glm::ivec2 size = level.size;

  auto oneFrame = [&] {
    level.rt->Frame(tj::kFrameSeconds);
    level.rt->CollectFrame(level.frame);
    level.renderer.Draw(level.frame, size.x, size.y);
    level.window.SwapBuffers();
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

  figures::MeasureFrames(frames, oneFrame);
  return 0;
}
