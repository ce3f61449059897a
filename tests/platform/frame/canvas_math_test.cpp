// The canvas mapping shared by the window's input and the renderer's UI pass.
#include <gtest/gtest.h>

#include "platform/frame/canvas_math.h"

namespace tj::frame {
namespace {

struct CanvasCase {
  const char* name;
  int w, h;
  float scale, canvasW, canvasH;
};

TEST(FrameCanvasMath, CanvasSizeKeepsTheReferenceInView) {
  const CanvasCase cases[] = {
      {"reference size", 1080, 1920, 1.0f, 1080, 1920},
      {"default window", 540, 960, 0.5f, 1080, 1920},
      {"high-dpi window", 1080, 1920, 1.0f, 1080, 1920},
      {"taller phone", 1080, 2400, 1.0f, 1080, 2400},
      {"wider than portrait", 1200, 1920, 1.0f, 1200, 1920},
      {"landscape desktop", 1920, 1080, 0.5625f, 3413.333f, 1920},
      {"minimised (zero)", 0, 0, 1.0f, 1080, 1920},
  };
  for (const CanvasCase& c : cases) {
    const CanvasSize s = ComputeCanvasSize(c.w, c.h);
    EXPECT_NEAR(s.scale, c.scale, 1e-4f) << c.name;
    EXPECT_NEAR(s.width, c.canvasW, 1e-2f) << c.name;
    EXPECT_NEAR(s.height, c.canvasH, 1e-2f) << c.name;
    EXPECT_GE(s.width, 1080.0f - 1e-3f) << c.name << ": the canvas is at least 1080 wide";
    EXPECT_GE(s.height, 1920.0f - 1e-3f) << c.name << ": the canvas is at least 1920 high";
  }
}

struct PointCase {
  const char* name;
  glm::vec2 pixel;
  glm::vec2 canvas;
};

TEST(FrameCanvasMath, PixelToCanvasFlipsYAndScales) {
  // The default 540 x 960 window: one pixel is two canvas units.
  const PointCase cases[] = {
      {"top-left corner", {0, 0}, {0, 1920}},
      {"bottom-left corner", {0, 960}, {0, 0}},
      {"centre", {270, 480}, {540, 960}},
      {"top-right corner", {540, 0}, {1080, 1920}},
      {"near the bottom right", {530, 950}, {1060, 20}},
  };
  for (const PointCase& c : cases) {
    const glm::vec2 got = PixelToCanvas(c.pixel, 540, 960);
    EXPECT_NEAR(got.x, c.canvas.x, 1e-3f) << c.name;
    EXPECT_NEAR(got.y, c.canvas.y, 1e-3f) << c.name;
  }
}

TEST(FrameCanvasMath, HighDpiWindowCoordinatesBecomeDrawablePixels) {
  // 540 x 960 points drawn on 1080 x 1920 pixels: the window point (270, 240) is pixel
  // (540, 480), canvas (540, 1440).
  const glm::vec2 pixel = WindowToPixel({270, 240}, 540, 960, 1080, 1920);
  EXPECT_FLOAT_EQ(pixel.x, 540);
  EXPECT_FLOAT_EQ(pixel.y, 480);
  const glm::vec2 canvas = WindowToCanvas({270, 240}, 540, 960, 1080, 1920);
  EXPECT_FLOAT_EQ(canvas.x, 540);
  EXPECT_FLOAT_EQ(canvas.y, 1440);
  // The same point on a plain (not high-DPI) window lands on the same canvas spot.
  const glm::vec2 plain = WindowToCanvas({270, 240}, 540, 960, 540, 960);
  EXPECT_FLOAT_EQ(plain.x, canvas.x);
  EXPECT_FLOAT_EQ(plain.y, canvas.y);
}

TEST(FrameCanvasMath, NormalisedTouchBecomesPixels) {
  const glm::vec2 p = NormalizedToPixel({0.25f, 0.75f}, 540, 960);
  EXPECT_FLOAT_EQ(p.x, 135);
  EXPECT_FLOAT_EQ(p.y, 720);
  const glm::vec2 c = PixelToCanvas(p, 540, 960);
  EXPECT_FLOAT_EQ(c.x, 270);
  EXPECT_FLOAT_EQ(c.y, 480);
}

TEST(FrameCanvasMath, CanvasRectToPixels) {
  const CanvasRect r = CanvasToPixelRect({100, 200, 300, 400}, 0.5f);
  EXPECT_EQ(r, (CanvasRect{50, 100, 150, 200}));
}

TEST(FrameCanvasMath, AdCloseButtonSitsInTheTopRightCorner) {
  const CanvasRect r = AdCloseButtonRect(1080, 1920);
  EXPECT_FLOAT_EQ(r.x + r.w, 1080 - kAdCloseButtonMargin);
  EXPECT_FLOAT_EQ(r.y + r.h, 1920 - kAdCloseButtonMargin);
  EXPECT_FLOAT_EQ(r.w, kAdCloseButtonSize);
  EXPECT_FLOAT_EQ(r.h, kAdCloseButtonSize);
  EXPECT_TRUE(r.Contains({r.x + r.w / 2, r.y + r.h / 2})) << "its centre";
  EXPECT_TRUE(r.Contains({r.x, r.y})) << "its rim counts";
  EXPECT_FALSE(r.Contains({540, 960})) << "the middle of the screen";
  // A taller canvas moves it up with the top edge.
  const CanvasRect tall = AdCloseButtonRect(1080, 2400);
  EXPECT_FLOAT_EQ(tall.y - r.y, 480);
  EXPECT_FLOAT_EQ(tall.x, r.x);
}

TEST(FrameCanvasMath, TapOnTheCloseButtonHitsIt) {
  // A tap 60 window pixels from the top-right corner of the default window hits the button.
  const glm::vec2 tap = WindowToCanvas({540 - 60, 60}, 540, 960, 540, 960);
  const CanvasSize size = ComputeCanvasSize(540, 960);
  EXPECT_TRUE(AdCloseButtonRect(size.width, size.height).Contains(tap));
}

}  // namespace
}  // namespace tj::frame
