// Small OpenGL helpers of the renderer: shader programs and textures from SDL surfaces.
#pragma once

#include <string>

struct SDL_Surface;

namespace tj::render {

struct TextureInfo {
  unsigned id = 0;  // GL texture name; 0 when there is none
  int width = 0, height = 0;
};

// Compiles and links a program from shared GLSL bodies; the #version line (300 es or
// 330 core) and the ES precision line are prepended here. 0 with `error` set on failure.
unsigned BuildProgram(bool gles, const char* vertexBody, const char* fragmentBody,
                      std::string& error);

// Uploads any SDL surface as premultiplied RGBA (converting it to ABGR8888 first, which is
// GL_RGBA byte order in memory). Row 0 of the surface (its top) lands at texture v = 0.
TextureInfo UploadSurface(SDL_Surface* surface, bool mipmaps);

}  // namespace tj::render
