// The browser canvas's fit: the largest 9:16 rect inside the page, bars on the other sides.
#include "app/window/page_fit.h"

#include <gtest/gtest.h>

namespace tj::test {
namespace {

// Page sizes are run through FitToAspect, checking the exact size it returns and that the canvas
// never outgrows the page.
TEST(PageFitTest, TheLargestPortraitRectInsideThePage) {
  struct Case {
    int pageW, pageH;
    glm::ivec2 want;
    const char* what;
  };
  // Fractions are cut off, not rounded: 1080 * 9 / 16 is 607.5 and gives 607, and 400 * 16 / 9 is
  // 711.1 and gives 711.
  const Case cases[] = {
      {540, 960, {540, 960}, "a page of the game's own shape is filled"},
      {1920, 1080, {607, 1080}, "a landscape page: bars left and right, height decides"},
      {400, 1000, {400, 711}, "a tall phone page: bars above and below, width decides"},
      {1081, 1920, {1080, 1920}, "one pixel too wide: the odd pixel is a bar, not a stretch"},
      {3, 2, {1, 2}, "a tiny page still gets a canvas"},
      {0, 900, {0, 0}, "a page with no width has no canvas"},
      {900, -5, {0, 0}, "nor one with a negative height"},
  };
  for (const Case& c : cases) {
    const glm::ivec2 got = app::FitToAspect(c.pageW, c.pageH);
    EXPECT_EQ(got, c.want) << c.what << " (" << c.pageW << "x" << c.pageH << ")";
    // The max turns a negative page side into 0, so the {900, -5} row compares its 0 height with
    // 0, not with -5.
    EXPECT_LE(got.x, std::max(c.pageW, 0)) << c.what;
    EXPECT_LE(got.y, std::max(c.pageH, 0)) << c.what;
  }
}

}  // namespace
}  // namespace tj::test
