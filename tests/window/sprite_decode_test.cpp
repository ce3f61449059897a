// A sprite from its file to the premultiplied levels the renderer uploads: the file read whole
// and decoded from memory, the same texels whatever pixel format the picture arrives in, and
// the premultiply's rounding exact for every colour and alpha.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/gl_util.h"
#include "platform/render/sprite_preload.h"
#include "tests/test_support.h"
#include "tests/window/prepared_levels.h"

namespace tj::test {
namespace {

using render::PreparedImage;

TEST(SpriteDecode, PremultiplyRoundsEveryColourAtEveryAlphaToNearest) {
  // Every (colour, alpha) pair once: 256 texels of one alpha at a time, in a copy and in place.
  std::vector<std::uint8_t> src(256 * 4), out(256 * 4);
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned c = 0; c < 256; ++c) {
      src[c * 4 + 0] = static_cast<std::uint8_t>(c);
      src[c * 4 + 1] = static_cast<std::uint8_t>(255 - c);
      src[c * 4 + 2] = static_cast<std::uint8_t>(c ^ 0x5a);
      src[c * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    render::PremultiplyRgba(src.data(), 256, out.data());
    std::vector<std::uint8_t> inPlace = src;
    render::PremultiplyRgba(inPlace.data(), 256, inPlace.data());
    ASSERT_EQ(inPlace, out) << "in place differs at alpha " << a;
    for (unsigned c = 0; c < 256; ++c) {
      for (int ch = 0; ch < 3; ++ch) {
        const unsigned v = src[c * 4 + ch];
        ASSERT_EQ(out[c * 4 + ch], (v * a + 127) / 255) << "colour " << v << " alpha " << a;
      }
      ASSERT_EQ(out[c * 4 + 3], a);
    }
  }
}

// A small picture with clear, opaque and half-covered texels, in RGBA byte order.
SDL_Surface* Picture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_ABGR8888);
  if (s == nullptr) return nullptr;
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      std::uint8_t* p = px + y * s->pitch + x * 4;
      p[0] = static_cast<std::uint8_t>(40 * x + 7);
      p[1] = static_cast<std::uint8_t>(90 * y + 3);
      p[2] = static_cast<std::uint8_t>(200 - 30 * x);
      p[3] = static_cast<std::uint8_t>(x == 0 ? 0 : x == 4 ? 255 : 60 * x + 11 * y);
    }
  }
  return s;
}

TEST(SpriteDecode, TheSameLevelsWhateverFormatThePictureArrivesIn) {
  SDL_Surface* rgba = Picture();
  ASSERT_NE(rgba, nullptr) << SDL_GetError();
  const PreparedImage want = render::PrepareSurface(rgba, true);
  ASSERT_EQ(want.levels.size(), 3u);  // 5 x 3, 2 x 1, 1 x 1
  // Texel (1, 0): colour 47, 3, 170 at alpha 60.
  EXPECT_EQ(want.levels[0].texels[4], (47 * 60 + 127) / 255);
  EXPECT_EQ(want.levels[0].texels[0], 0) << "a clear texel keeps no colour";
  for (const Uint32 format :
       {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    SDL_Surface* other = SDL_ConvertSurfaceFormat(rgba, format, 0);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    ExpectSameLevels(render::PrepareSurface(other, true), want);
    SDL_FreeSurface(other);
  }
  {
    // A surface of a row longer than its texels (as SDL aligns some).
    SDL_Surface* padded = SDL_CreateRGBSurfaceWithFormat(0, 7, 3, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(padded, nullptr);
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(padded->pixels, 5, 3, 32, padded->pitch,
                                                           SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(view, nullptr);
    SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
    ASSERT_EQ(SDL_BlitSurface(rgba, nullptr, view, nullptr), 0) << SDL_GetError();
    SCOPED_TRACE("pitch past the width");
    ExpectSameLevels(render::PrepareSurface(view, true), want);
    SDL_FreeSurface(view);
    SDL_FreeSurface(padded);
  }
  {
    // A colour key in the picture's own format: the keyed colour is clear.
    SDL_Surface* keyed = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_NE(keyed, nullptr);
    const auto* first = static_cast<const std::uint8_t*>(keyed->pixels) + 4;  // texel (1, 0)
    SDL_SetColorKey(keyed, SDL_TRUE,
                    SDL_MapRGBA(keyed->format, first[0], first[1], first[2], first[3]));
    SCOPED_TRACE("colour key");
    const PreparedImage got = render::PrepareSurface(keyed, false);
    ASSERT_EQ(got.levels.size(), 1u);
    EXPECT_EQ(got.levels[0].texels[7], 0) << "the keyed texel is clear";
    EXPECT_EQ(got.levels[0].texels[4 * 4 + 3], 255) << "the others keep their alpha";
    SDL_FreeSurface(keyed);
  }
  SDL_FreeSurface(rgba);
}

TEST(SpriteDecode, AFileIsWhatSdlImageReadsFromItOrAClearError) {
  IMG_Init(IMG_INIT_PNG);
  TempDir dir;
  SDL_Surface* picture = Picture();
  ASSERT_NE(picture, nullptr);
  const std::string png = (dir.Path() / "picture.png").string();
  ASSERT_EQ(IMG_SavePNG(picture, png.c_str()), 0) << IMG_GetError();
  // A picture of another kind under a sprite's name is still read as what it is.
  const std::string bmp = (dir.Path() / "bitmap.png").string();
  ASSERT_EQ(SDL_SaveBMP(picture, bmp.c_str()), 0) << SDL_GetError();
  std::string whole;
  {
    std::ifstream in(png, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(whole.size(), 60u);
  std::ofstream(dir.Path() / "cut.png", std::ios::binary) << whole.substr(0, whole.size() / 2);
  std::ofstream(dir.Path() / "header.png", std::ios::binary) << whole.substr(0, 8);
  std::ofstream(dir.Path() / "empty.png", std::ios::binary);
  std::ofstream(dir.Path() / "text.png", std::ios::binary) << "not a picture";
  const PreparedImage want = render::PrepareSurface(picture, true);
  SDL_FreeSurface(picture);

  struct Case {
    const char* name;
    bool decodes;
  };
  for (const Case& c : {Case{"picture.png", true}, Case{"bitmap.png", true}, Case{"cut.png", false},
                        Case{"header.png", false}, Case{"empty.png", false},
                        Case{"text.png", false}, Case{"missing.png", false}}) {
    SCOPED_TRACE(c.name);
    SDL_ClearError();
    const std::string path = (dir.Path() / c.name).string();
    SDL_Surface* got = render::LoadSpriteSurface(path);
    EXPECT_EQ(got != nullptr, c.decodes) << IMG_GetError();
    if (got == nullptr) {
      EXPECT_STRNE(IMG_GetError(), "") << "no reason given";
      continue;
    }
    ExpectSameLevels(render::PrepareSurface(got, true), want);
    // What SDL2_image makes of the file read as a file, format sniffing and all.
    SDL_Surface* direct = IMG_Load(path.c_str());
    ASSERT_NE(direct, nullptr) << IMG_GetError();
    ExpectSameLevels(render::PrepareSurface(got, true), render::PrepareSurface(direct, true));
    SDL_FreeSurface(direct);
    SDL_FreeSurface(got);
  }
}

}  // namespace
}  // namespace tj::test
