// The least a windowed GL program does before its first picture: SDL video, a 540x960 window
// with an OpenGL ES 3.0 context (no multisampling, as the game plays on a software
// rasteriser), one cleared frame presented. The start-up benchmark compares the game with it.
#include <epoxy/gl.h>

#include <cstdio>
#include <ctime>

#include "../bare_gl.h"
#include "../window_frame/process_figures.h"

int main(int, char**) {
  bare::GlWindow gl;
  if (!gl.Open(540, 960, SDL_WINDOW_RESIZABLE, 1)) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  bare::GlWindow::DrainEvents();
  glClearColor(0.4f, 0.6f, 0.9f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(gl.window);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "first present at %.6f s on the monotonic clock, %.1f ms of CPU\n",
               static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9, figures::ProcessCpuMs());
  return 0;
}
