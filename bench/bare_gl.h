// What the bare GL programs the game is measured against share: SDL video and a window with
// an OpenGL ES 3.0 context, double-buffered with a 24-bit depth buffer and no multisampling
// (as the game plays on a software rasteriser). They stay free of the game's code on purpose,
// so this is plain SDL and GL.
#pragma once

#include <SDL.h>

namespace bare {

struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  GlWindow() = default;
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow() {
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  // SDL video, the window of `width` x `height` with `flags` (SDL_WINDOW_OPENGL is added) and
  // its context current, swapping with `swapInterval` (1 waits for vsync, 0 does not). False
  // when any of it fails; SDL_GetError() says why.
  bool Open(int width, int height, Uint32 flags, int swapInterval) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, SDL_WINDOW_OPENGL | flags);
    if (window == nullptr) return false;
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) return false;
    SDL_GL_SetSwapInterval(swapInterval);
    return true;
  }

  // Handles whatever events are waiting, as a program must for its window to show.
  static void DrainEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
    }
  }
};

}  // namespace bare
