// Prepared sprite levels uploaded to a texture, read back level by level: the same texels
// whether the levels are made at once (texture storage) or each given on its own, in an
// OpenGL ES and a desktop OpenGL context of SDL's offscreen driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/gl_api.h"
#include "platform/render/gl_util.h"
#include "platform/render/window.h"

namespace tj::render {
namespace {

// Levels down to 1 x 1 of a w x h picture, every texel telling its level and place apart.
PreparedImage Chain(int w, int h) {
  PreparedImage image;
  // The loop has no bound of its own: both sides shrink towards 1 and the 1 x 1 level, pushed
  // before the check, ends it. w and h must start at 1 or more.
  for (int lod = 0;; ++lod) {
    PreparedImage::Level l{w, h, {}};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Sums past 255 wrap in the cast: x = 127 at level 0 gives 889, stored as 121. Alpha needs
        // no wrap at the sizes used here, as 128 x 128 goes no lower than 255 - 127 - 127 = 1.
        l.texels.push_back(static_cast<std::uint8_t>(x * 7 + lod));
        l.texels.push_back(static_cast<std::uint8_t>(y * 11 + lod * 3));
        l.texels.push_back(static_cast<std::uint8_t>(lod * 40));
        l.texels.push_back(static_cast<std::uint8_t>(255 - x - y));
      }
    }
    image.levels.push_back(std::move(l));
    if (w == 1 && h == 1) break;
    // Each side halves rounding down and stays at 1 once there, as OpenGL sizes its mip levels: 5
    // x 3, 2 x 1, 1 x 1, and 1 x 6, 1 x 3, 1 x 1.
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  return image;
}

// The texels of level `lod` of `texture`, read through a framebuffer.
std::vector<std::uint8_t> ReadLevel(unsigned texture, int lod, int w, int h) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, lod);
  std::vector<std::uint8_t> out;
  // A level that cannot be attached leaves the result empty, which then fails the caller's
  // comparison with the expected texels.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    out.resize(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  return out;
}

// Runs each test in a fresh window and context; the parameter is true to ask for OpenGL ES and
// false for desktop OpenGL.
class TextureUploadTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Set before the window opens, because SDL picks its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.msaaSamples = 0;
    options.forceOffscreen = true;
    options.allowOffscreen = true;
    options.preferGles = GetParam();
    // A skip here also skips the test body, but TearDown still runs.
    if (!window_.Open(options)) GTEST_SKIP() << "no GL context: " << window_.Error();
  }
  void TearDown() override {
    window_.Close();
    SDL_Quit();
  }
  Window window_;
};

TEST_P(TextureUploadTest, EveryLevelHoldsItsTexelsMadeAtOnceOrOneByOne) {
  EXPECT_EQ(window_.IsGles(), GetParam());
  const bool storage = HasTextureStorage();
  if (window_.IsGles()) {
    EXPECT_TRUE(storage) << "OpenGL ES 3.0 has texture storage";
  }
  for (const auto& [w, h] :
       {std::pair{128, 128}, std::pair{5, 3}, std::pair{1, 6}, std::pair{1, 1}}) {
    const PreparedImage image = Chain(w, h);
    for (const bool atOnce : {false, true}) {
      SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) +
                   (atOnce ? ", made at once" : ", level by level"));
      // Without texture storage both passes go level by level, and the immutable flag is then
      // expected to be 0 in both.
      const TextureInfo t = UploadPrepared(image, atOnce && storage);
      ASSERT_NE(t.id, 0u);
      EXPECT_EQ(t.width, w);
      EXPECT_EQ(t.height, h);
      GLint immutable = 0;
      // The query reads whichever texture is bound, so it relies on UploadPrepared leaving its new
      // texture bound.
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
      EXPECT_EQ(immutable != 0, atOnce && storage);
      for (std::size_t lod = 0; lod < image.levels.size(); ++lod) {
        const PreparedImage::Level& l = image.levels[lod];
        EXPECT_EQ(ReadLevel(t.id, static_cast<int>(lod), l.width, l.height), l.texels)
            << "level " << lod;
      }
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
      glDeleteTextures(1, &t.id);
    }
  }
}

TEST_P(TextureUploadTest, LevelsThatAreNoHalvingChainAreGivenOneByOne) {
  // Without storage every upload goes level by level anyway, so the fallback would not be put to
  // the test.
  if (!HasTextureStorage()) GTEST_SKIP() << "no texture storage here";
  struct Case {
    const char* what;
    PreparedImage image;
  };
  PreparedImage tooMany = Chain(2, 2);
  tooMany.levels.push_back(tooMany.levels.back());  // a 1 x 1 after the 1 x 1
  PreparedImage wrongSize = Chain(8, 4);
  wrongSize.levels[1].width = 3;
  // Level 1 of 8 x 4 should be 4 x 2, 32 bytes. The 24 bytes kept match the 3 x 2 it now claims,
  // so only its place in the chain is wrong.
  wrongSize.levels[1].texels.resize(3 * 2 * 4);
  const Case cases[] = {{"a level past 1 x 1", tooMany}, {"a level of the wrong size", wrongSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextureInfo t = UploadPrepared(c.image, true);
    ASSERT_NE(t.id, 0u);
    // Starts at 1 so that a query that writes nothing fails the check.
    GLint immutable = 1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    EXPECT_EQ(immutable, 0);
    EXPECT_EQ(ReadLevel(t.id, 0, c.image.levels[0].width, c.image.levels[0].height),
              c.image.levels[0].texels);
    // Empties GL's error flags, so whatever the odd levels raised does not carry over into the
    // next case.
    while (glGetError() != GL_NO_ERROR) {
    }
    glDeleteTextures(1, &t.id);
  }
}

INSTANTIATE_TEST_SUITE_P(Contexts, TextureUploadTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OpenGlEs" : "DesktopOpenGl";
                         });

}  // namespace
}  // namespace tj::render
