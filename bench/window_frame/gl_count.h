// Counts what a program hands the GL in its frames: draw calls, triangles, the fragments that
// reach the framebuffer (where the context has occlusion counting) and the texture bytes
// uploaded. It swaps libepoxy's entry points for counting ones, so the renderer under count
// runs unchanged; only the measuring programs under bench/ use it.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace glcount {

struct TextureUpload {
  int width = 0;
  int height = 0;
  int level = 0;
};

struct Counts {
  std::int64_t draws = 0;
  std::int64_t triangles = 0;
  std::int64_t fragments = 0;  // stays 0 without occlusion counting
  std::vector<TextureUpload> uploads;
};

// Starts counting on the current context (call after it is made current and before the first
// frame to count). With fragments true, each draw is wrapped in a samples-passed query, which
// needs a desktop GL context.
void Install(bool fragments);
// What was counted since Install; ResetDraws starts the draw, triangle and fragment counts
// again and keeps the texture uploads.
Counts& Current();
void ResetDraws();

}  // namespace glcount
