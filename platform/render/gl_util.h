// Small OpenGL helpers of the renderer: shader programs and textures from SDL surfaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace tj::render {

struct TextureInfo {
  unsigned id = 0;  // GL texture name; 0 when there is none
  int width = 0, height = 0;
};

// The lines put before every shader body: the #version line (300 es or 330 core) and, for
// GLES, the precision line.
const char* ShaderHeader(bool gles);

// Compiles and links a program from shared GLSL bodies, with ShaderHeader(gles) prepended.
// With `retrievable` the driver is asked to keep the program's binary for
// glGetProgramBinary. 0 with `error` set on failure.
unsigned BuildProgram(bool gles, const char* vertexBody, const char* fragmentBody,
                      std::string& error, bool retrievable = false);

// Premultiplied alpha: filtering then never bleeds the colour of transparent texels in. Each
// of `texels` RGBA texels of `src` into `out` (which may be `src` itself): every colour
// channel c becomes (c * alpha + 127) / 255, alpha stays.
void PremultiplyRgba(const std::uint8_t* src, std::size_t texels, std::uint8_t* out);

// The next mip level of a tightly packed w x h RGBA image into `out`: (w/2) x (h/2), at least
// 1 x 1, each texel the rounded mean of the texels it covers.
void HalveRgba(const std::uint8_t* src, int w, int h, std::vector<std::uint8_t>& out);

// An image ready for upload: premultiplied RGBA, tightly packed, level 0 first and, with mip
// levels, each next level halved down to 1 x 1. Made without GL, so on any thread.
struct PreparedImage {
  struct Level {
    int width = 0, height = 0;
    std::vector<std::uint8_t> texels;
  };
  std::vector<Level> levels;  // empty: the surface could not be converted
};
PreparedImage PrepareSurface(SDL_Surface* surface, bool mipmaps);

// Whether the current context makes textures of a fixed set of levels at once (glTexStorage2D:
// OpenGL ES 3.0 and WebGL 2, desktop OpenGL 4.2 or ARB_texture_storage).
bool HasTextureStorage();

// A texture of the prepared levels (with more than one, sampled through them); id 0 for an
// empty image. With `storage` (see HasTextureStorage) its levels are made at once and filled,
// rather than each level given on its own, which a driver gathers into one texture again at
// its first draw; the texels sampled are the same.
TextureInfo UploadPrepared(const PreparedImage& image, bool storage = false);

// Uploads any SDL surface as premultiplied RGBA (converting it to ABGR8888 first, which is
// GL_RGBA byte order in memory). Row 0 of the surface (its top) lands at texture v = 0.
// With `mipmaps`, every level down to 1 x 1 is built on the CPU and uploaded (`storage` as
// for UploadPrepared).
TextureInfo UploadSurface(SDL_Surface* surface, bool mipmaps, bool storage = false);

}  // namespace tj::render
