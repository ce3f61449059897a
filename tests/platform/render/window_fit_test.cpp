// The first window's size and place: shrunk, keeping its shape, until it fits the display's
// usable area with the window manager's frame, and centred there.
#include <gtest/gtest.h>

#include "platform/render/window.h"

namespace tj::render {
namespace {

TEST(FitWindow, ShrinksKeepingTheShapeAndCentresTheFramedWindow) {
  struct Case {
    const char* what;
    int w, h;
    DisplayArea area;
    // The first value is the top border and the third the bottom, so {20, 1, 5, 1} takes 25 from
    // the height and 2 from the width.
    FrameBorders borders;
    // Position and size of the content without its frame, so y starts below the title bar.
    WindowPlacement expected;
  };
  // In the first row 768 - 25 leaves 743 for 9:16 content; 46 whole steps give 414x736, and the
  // spare 7 rows halve to 3, so y is 20 + 3 = 23.
  const Case cases[] = {
      {"540x960 on a 1366x768 laptop with a title bar", 540, 960, {0, 0, 1366, 768}, {20, 1, 5, 1},
       {476, 23, 414, 736}},
      {"1080x1920 on a 1080x1920 screen, title bar included", 1080, 1920, {0, 0, 1080, 1920},
       {30, 0, 0, 0}, {9, 31, 1062, 1888}},
      {"a panel at the top shifts the usable area", 540, 960, {0, 40, 1366, 728}, {20, 0, 0, 0},
       {485, 62, 396, 704}},
      {"a second display to the right", 540, 960, {1920, 0, 1280, 1024}, {0, 0, 0, 0},
       {1920 + 370, 32, 540, 960}},
      {"what fits stays as asked", 540, 960, {0, 0, 1920, 1080}, {24, 2, 2, 2},
       {690, 71, 540, 960}},
      {"landscape is kept landscape", 1600, 900, {0, 0, 1366, 768}, {20, 0, 0, 0},
       {19, 20, 1328, 747}},
      {"a shape with no small whole steps is scaled", 1001, 1999, {0, 0, 800, 600},
       {0, 0, 0, 0}, {250, 0, 300, 600}},
      {"no room at all leaves the size", 540, 960, {0, 0, 0, 0}, {20, 0, 0, 0},
       {-270, -470, 540, 960}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowPlacement p = FitWindow(c.w, c.h, c.area, c.borders);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
    // The empty area is left out because its unshrunk window starts at x = -270, outside it.
    if (c.area.width > 0) {
      // The framed window lies inside the area.
      EXPECT_GE(p.x - c.borders.left, c.area.x);
      EXPECT_GE(p.y - c.borders.top, c.area.y);
      // Borders are added back because the placement excludes them: 476 + 414 + 1 = 891, within
      // 1366.
      EXPECT_LE(p.x + p.width + c.borders.right, c.area.x + c.area.width);
      EXPECT_LE(p.y + p.height + c.borders.bottom, c.area.y + c.area.height);
    }
  }
}

}  // namespace
}  // namespace tj::render
