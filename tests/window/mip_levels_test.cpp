// The mip levels the renderer builds on the CPU before uploading a sprite.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/gl_util.h"

namespace {

// Each case gives HalveRgba a small RGBA image and the exact size and bytes of the next smaller
// level, including images one texel wide or high and an odd width.
struct HalveCase {
  const char* name;
  int w, h;
  std::vector<std::uint8_t> src;  // RGBA texels, row by row
  int outW, outH;
  std::vector<std::uint8_t> expected;
};

// Each channel is averaged on its own and rounded to nearest. In the first case red is (0 + 255 +
// 255 + 0) / 4 = 127.5, giving 128, and alpha is 765 / 4 = 191.25, giving 191.
TEST(MipLevels, HalvesByBoxAverage) {
  const std::vector<HalveCase> cases = {
      {"2x2 to one mean texel", 2, 2,
       {0, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}, 1, 1,
       {128, 128, 64, 191}},
      {"rounds to nearest", 2, 2, {1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, 1, 1,
       {2, 0, 0, 0}},
      {"a one-texel column halves its height only", 1, 4,
       {10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 50, 0, 0, 0}, 1, 2, {15, 0, 0, 0, 40, 0, 0, 0}},
      {"a one-texel row halves its width only", 4, 1,
       {0, 10, 0, 0, 0, 30, 0, 0, 0, 0, 100, 0, 0, 0, 200, 0}, 2, 1, {0, 20, 0, 0, 0, 0, 150, 0}},
      {"odd width leaves the last column out", 3, 2,
       {0, 0, 0, 0, 4, 0, 0, 0, 255, 255, 255, 255, 8, 0, 0, 0, 12, 0, 0, 0, 255, 255, 255, 255},
       1, 1, {6, 0, 0, 0}},
      {"1x1 stays itself", 1, 1, {9, 8, 7, 6}, 1, 1, {9, 8, 7, 6}},
  };
  for (const HalveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked first because HalveRgba gets a bare pointer and would read past the end of a source
    // that is too short.
    ASSERT_EQ(c.src.size(), static_cast<std::size_t>(c.w) * c.h * 4);
    std::vector<std::uint8_t> out{1, 2, 3};  // what was there before is replaced
    tj::render::HalveRgba(c.src.data(), c.w, c.h, out);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(c.outW) * c.outH * 4);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
