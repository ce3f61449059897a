// Shader compilation and surface upload for the renderer.
#include "platform/render/gl_util.h"

#include <SDL.h>
#include "platform/render/gl_api.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tj::render {

namespace {

unsigned Compile(GLenum type, bool gles, const char* body, std::string& error) {
  const char* sources[] = {ShaderHeader(gles), body};
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 2, sources, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader does not compile: " + log.c_str();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

void PremultiplyRow(const std::uint8_t* row, int width, std::uint8_t* out) {
  PremultiplyRgba(row, static_cast<std::size_t>(width), out);
}

// Clamped at the edges and filtered, through the mip levels when there are more than one.
void SetSampling(bool mipmapped) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
}

}  // namespace

const char* ShaderHeader(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

unsigned BuildProgram(bool gles, const char* vertexBody, const char* fragmentBody,
                      std::string& error, bool retrievable) {
  const unsigned vs = Compile(GL_VERTEX_SHADER, gles, vertexBody, error);
  if (vs == 0) return 0;
  const unsigned fs = Compile(GL_FRAGMENT_SHADER, gles, fragmentBody, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
#ifndef __EMSCRIPTEN__  // WebGL has no program binaries
  if (retrievable) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#else
  (void)retrievable;
#endif
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    error = std::string("shader program does not link: ") + log.c_str();
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

void PremultiplyRgba(const std::uint8_t* src, std::size_t texels, std::uint8_t* out) {
  for (std::size_t i = 0; i < texels; ++i) {
    const std::uint8_t* p = src + i * 4;
    std::uint8_t* q = out + i * 4;
    const unsigned a = p[3];
    // Most texels of a sprite or a text are opaque or clear, which the rounding leaves as
    // they are or makes all zero.
    if (a == 255) {
      if (q != p) std::memcpy(q, p, 4);
      continue;
    }
    if (a == 0) {
      std::memset(q, 0, 4);
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      // t / 255 without a division: exact for every t up to 255 * 255 + 127.
      const unsigned t = p[c] * a + 127;
      q[c] = static_cast<std::uint8_t>((t + 1 + (t >> 8)) >> 8);
    }
    q[3] = static_cast<std::uint8_t>(a);
  }
}

void HalveRgba(const std::uint8_t* src, int w, int h, std::vector<std::uint8_t>& out) {
  const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  out.assign(static_cast<std::size_t>(nw) * nh * 4, 0);
  // Each texel of the next level averages the 2x2 box it covers (a 1-wide side repeats its
  // one texel); the last row or column of an odd side is left out, as a box filter does.
  for (int y = 0; y < nh; ++y) {
    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < nw; ++x) {
      const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      for (int c = 0; c < 4; ++c) {
        const unsigned sum = src[(static_cast<std::size_t>(y0) * w + x0) * 4 + c] +
                             src[(static_cast<std::size_t>(y0) * w + x1) * 4 + c] +
                             src[(static_cast<std::size_t>(y1) * w + x0) * 4 + c] +
                             src[(static_cast<std::size_t>(y1) * w + x1) * 4 + c];
        out[(static_cast<std::size_t>(y) * nw + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
}

PreparedImage PrepareSurface(SDL_Surface* surface, bool mipmaps) {
  PreparedImage image;
  if (surface == nullptr) return image;
  // A surface in GL_RGBA byte order already (what a PNG with alpha decodes to) is read as it
  // is; any other is converted first. A colour key is made transparent by the conversion.
  const bool asItIs = surface->format->format == SDL_PIXELFORMAT_ABGR8888 &&
                      !SDL_HasColorKey(surface) && surface->w > 0 && surface->h > 0;
  SDL_Surface* rgba =
      asItIs ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (rgba == nullptr) return image;
  SDL_LockSurface(rgba);
  const auto* pixels = static_cast<const Uint8*>(rgba->pixels);
  std::vector<std::uint8_t> level(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y) {
    const Uint8* row = pixels + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    PremultiplyRow(row, rgba->w, level.data() + static_cast<std::size_t>(y) * rgba->w * 4);
  }
  SDL_UnlockSurface(rgba);
  int w = rgba->w, h = rgba->h;
  if (rgba != surface) SDL_FreeSurface(rgba);
  image.levels.push_back({w, h, std::move(level)});
  // Every level down to 1 x 1 is built here rather than by glGenerateMipmap, which a software
  // driver makes slow the first time (it compiles a shader for it) on the way to the first
  // frame.
  while (mipmaps && (w > 1 || h > 1)) {
    PreparedImage::Level next;
    HalveRgba(image.levels.back().texels.data(), w, h, next.texels);
    w = next.width = std::max(1, w / 2);
    h = next.height = std::max(1, h / 2);
    image.levels.push_back(std::move(next));
  }
  return image;
}

bool HasTextureStorage() {
#ifdef __EMSCRIPTEN__
  return true;  // WebGL 2
#else
  if (!epoxy_is_desktop_gl()) return epoxy_gl_version() >= 30;
  return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
#endif
}

namespace {

// Whether `image` is level 0 and each next level halved from it, as glTexStorage2D makes
// them: at most down to 1 x 1, every level of the size it must have.
bool IsMipChain(const PreparedImage& image) {
  int w = image.levels[0].width, h = image.levels[0].height;
  if (w <= 0 || h <= 0) return false;
  for (std::size_t lod = 0; lod < image.levels.size(); ++lod) {
    if (lod > 0) {
      if (w == 1 && h == 1) return false;
      w = std::max(1, w / 2);
      h = std::max(1, h / 2);
    }
    const PreparedImage::Level& l = image.levels[lod];
    if (l.width != w || l.height != h) return false;
  }
  return true;
}

}  // namespace

TextureInfo UploadPrepared(const PreparedImage& image, bool storage) {
  TextureInfo info;
  if (image.levels.empty()) return info;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (storage && IsMipChain(image)) {
    glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(image.levels.size()), GL_RGBA8,
                   image.levels[0].width, image.levels[0].height);
    for (std::size_t lod = 0; lod < image.levels.size(); ++lod) {
      const PreparedImage::Level& l = image.levels[lod];
      glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(lod), 0, 0, l.width, l.height, GL_RGBA,
                      GL_UNSIGNED_BYTE, l.texels.data());
    }
  } else {
    for (std::size_t lod = 0; lod < image.levels.size(); ++lod) {
      const PreparedImage::Level& l = image.levels[lod];
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(lod), GL_RGBA8, l.width, l.height, 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, l.texels.data());
    }
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  SetSampling(image.levels.size() > 1);
  info = {id, image.levels[0].width, image.levels[0].height};
  return info;
}

TextureInfo UploadSurface(SDL_Surface* surface, bool mipmaps, bool storage) {
  if (mipmaps) return UploadPrepared(PrepareSurface(surface, mipmaps), storage);
  // One level: premultiplied in the converted copy itself and uploaded from it row by row
  // through its pitch, so a text drawn for the first time while playing allocates nothing of
  // ours. The texels are those PrepareSurface makes.
  TextureInfo info;
  if (surface == nullptr) return info;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (rgba == nullptr) return info;
  SDL_LockSurface(rgba);
  auto* pixels = static_cast<std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    PremultiplyRow(row, rgba->w, row);
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  SetSampling(false);
  info = {id, rgba->w, rgba->h};
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return info;
}

}  // namespace tj::render
