// Small OpenGL helpers of the renderer: shader programs and textures from SDL surfaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The next mip level of a tightly packed w x h RGBA image into `out`: (w/2) x (h/2), at least
// 1 x 1, each texel the rounded mean of the texels it covers.
void HalveRgba(const std::uint8_t* src, int w, int h, std::vector<std::uint8_t>& out);

// Uploads any SDL surface as premultiplied RGBA (converting it to ABGR8888 first, which is
// GL_RGBA byte order in memory). Row 0 of the surface (its top) lands at texture v = 0.
// With `mipmaps`, every level down to 1 x 1 is built on the CPU and uploaded.
TextureInfo UploadSurface(SDL_Surface* surface, bool mipmaps);

}  // namespace tj::render
