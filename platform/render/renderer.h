// The OpenGL renderer: draws one FrameData (3D meshes, particles, UI, advert, overlay text).
#pragma once

#include <memory>
#include <string>

#include "platform/frame/frame_data.h"

namespace tj::render {

using frame::FrameData;
class SpritePreload;

struct RendererStats {
  int drawCalls = 0;       // of the last Draw
  int textTextures = 0;    // texts currently cached
  int spriteTextures = 0;  // sprites loaded so far
  // The shader programs of the last Init: made from binaries on disk, or compiled; and the
  // binaries SaveProgramCache wrote.
  int programsLoaded = 0, programsCompiled = 0, programsWritten = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();  // calls Shutdown: destroy the renderer before the window (its GL context)
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL context (Window::Open). `assetsDir` holds sprites/ and fonts/.
  // `gles` picks the shader dialect: Window::IsGles(). False with Error() set on failure.
  bool Init(const std::string& assetsDir, bool gles);
  // Before Init: the folder where the shader programs' binaries are kept between starts
  // (render::DefaultProgramCacheFolder() is the usual one). Empty, as it is by default: every
  // program is compiled from its GLSL.
  void UseProgramCache(const std::string& folder);
  // Writes the binaries of the programs Init had to compile, for the next start: a
  // millisecond or so, best spent once the first picture is up.
  void SaveProgramCache();
  // Starts decoding the sprites of `assetsDir` on a thread of their own; needs no GL context,
  // so it can run while the window opens. The sprites look the same with it or without it.
  void PreloadSprites(const std::string& assetsDir);
  // Decodes what the preload has not got to yet and ends its thread. The preload's thread
  // takes the core only when nothing else wants it, so this is for once the first picture
  // is up: later frames then find every sprite ready and nothing decoding behind them.
  void FinishSpritePreload();
  void Shutdown();
  const std::string& Error() const { return error_; }

  // Draws the frame into the current back buffer; the caller swaps afterwards.
  void Draw(const FrameData& frame, int drawableW, int drawableH);

  // Writes what the last Draw left in the back buffer (call it before swapping). False with
  // Error() set when reading or writing fails.
  bool SavePng(const std::string& path, int drawableW, int drawableH);

  RendererStats Stats() const;
  const std::string& FontPath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<SpritePreload> preload_;
  std::string programCacheFolder_;
  std::string error_;
};

}  // namespace tj::render
