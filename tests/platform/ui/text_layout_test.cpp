// Fitting text into a box: where lines break, and how far a text that asks to shrink shrinks.
#include <gtest/gtest.h>

#include "platform/ui/text_layout.h"

namespace tj {
namespace {

// Every character half the size wide, lines 1.25 sizes apart: widths are easy to work out.
class HalfEm : public TextMeasure {
 public:
  // The width counts bytes of the view, so the hand-worked numbers hold for plain ASCII text. At
  // size 10 a line of 18 characters is 18 * 10 * 0.5 = 90 units wide.
  float Width(std::string_view line, float size) const override {
    return static_cast<float>(line.size()) * size * 0.5f;
  }
  float LineHeight(float size) const override { return size * 1.25f; }
};

// The defaults describe a box that wraps and keeps the asked size, so a test names the shrink
// settings just where it is about them.
TextFitRequest Box(float w, float h, float size, bool wrap = true, bool shrink = false,
                   float minSize = 4) {
  TextFitRequest r;
  r.boxWidth = w;
  r.boxHeight = h;
  r.fontSize = size;
  r.wrap = wrap;
  r.shrink = shrink;
  r.minFontSize = minSize;
  return r;
}

TEST(TextLayout, WrapsAtWordBoundariesToTheBoxWidth) {
  // Size 10: five units a character, so a 100-wide box holds 20 characters.
  struct Case {
    const char* what;
    const char* text;
    bool wrap;
    const char* lines;
  };
  // The second case is 10 + 1 + 9 = 20 characters, exactly 100 wide, so the limit itself still
  // fits. In the third, "Sound: the speaker" is 18 characters and adding " button." makes 26, so
  // the break falls before "button." and the space at the break is dropped.
  const Case cases[] = {
      {"fits on one line", "Sound and skins", true, "Sound and skins"},
      {"exactly the box width", "aaaaaaaaaa bbbbbbbbb", true, "aaaaaaaaaa bbbbbbbbb"},
      {"breaks at the last space that fits", "Sound: the speaker button. Skins: the shop", true,
       "Sound: the speaker\nbutton. Skins: the\nshop"},
      {"a word wider than the box keeps its own line", "a bbbbbbbbbbbbbbbbbbbbbbbbb c", true,
       "a\nbbbbbbbbbbbbbbbbbbbbbbbbb\nc"},
      {"explicit breaks are kept and each part wraps", "one\ntwo three four five six seven", true,
       "one\ntwo three four five\nsix seven"},
      {"spaces inside a kept line stay as written", "a  b", true, "a  b"},
      {"no wrap: only explicit breaks", "Sound: the speaker button. Skins\nshop", false,
       "Sound: the speaker button. Skins\nshop"},
      {"empty text", "", true, ""},
  };
  const HalfEm measure;
  for (const Case& c : cases) {
    const TextFit fit = FitText(c.text, Box(100, 1000, 10, c.wrap), measure);
    EXPECT_EQ(fit.lines, c.lines) << c.what;
    EXPECT_EQ(fit.fontSize, 10.0f) << c.what << ": no shrink asked, the size stays";
  }
}

TEST(TextLayout, ReportsTheWidestLineAndTheHeightOfAllLines) {
  // A 50-wide box holds 10 characters at size 10. "aaaa bbbbbbbb" needs 13 and "bbbbbbbb cc" needs
  // 11, so each word gets its own line and the widest is 8 * 5 = 40, narrower than the box.
  const TextFit fit = FitText("aaaa bbbbbbbb cc", Box(50, 1000, 10), HalfEm{});
  ASSERT_EQ(fit.lines, "aaaa\nbbbbbbbb\ncc");
  EXPECT_EQ(fit.width, 40.0f);
  EXPECT_EQ(fit.height, 3 * 12.5f);
  EXPECT_TRUE(fit.fits);

  // The single word has no space to break at, so it stays wider than 60 and the fit is reported as
  // failed instead of the word being split.
  const TextFit tooWide = FitText("bbbbbbbbbbbbbbbbbb", Box(60, 1000, 10), HalfEm{});
  EXPECT_FALSE(tooWide.fits);
  const TextFit tooTall = FitText("aaaa bbbb cccc", Box(60, 20, 10), HalfEm{});
  EXPECT_FALSE(tooTall.fits) << "two lines of 12.5 do not fit 20 high";
}

TEST(TextLayout, ShrinkStopsAtTheFirstSizeThatFitsOrAtTheMinimum) {
  struct Case {
    const char* what;
    const char* text;
    TextFitRequest request;
    // A range and not one value, so the test does not fix how finely the size is stepped down,
    // just that it ends close below the largest size that fits.
    float atMost, atLeast;  // the size drawn
    bool fits;
  };
  // In the height case 9 characters at 40 just fill the 180 width, but two lines are 100 high. Two
  // lines fit 60 when 2 * 1.25 * size is at most 60, so the limit is 24.
  const Case cases[] = {
      // 11 characters at 70 is 385 wide; a 240 box needs at most 43.6.
      {"a number too wide for its box", "-2147483648", Box(240, 100, 70, true, true, 20), 43.7f,
       40.0f, true},
      {"fits as asked: keeps its size", "0", Box(240, 100, 70, true, true, 20), 70, 70, true},
      {"never below the minimum", "-2147483648", Box(100, 100, 70, true, true, 30), 30, 30, false},
      {"not asked to shrink: overflows at its size", "-2147483648",
       Box(240, 100, 70, true, false, 20), 70, 70, false},
      // Wrapped to two lines at 40 (90 wide each) it is 100 high; it must also fit 60 high.
      {"height counts too", "aaaaaaaaa bbbbbbbbb", Box(180, 60, 40, true, true, 10), 24.1f, 20.0f,
       true},
  };
  const HalfEm measure;
  for (const Case& c : cases) {
    const TextFit fit = FitText(c.text, c.request, measure);
    EXPECT_LE(fit.fontSize, c.atMost) << c.what;
    EXPECT_GE(fit.fontSize, c.atLeast) << c.what;
    EXPECT_EQ(fit.fits, c.fits) << c.what;
    // A text that does not fit is allowed to stick out of its box, so the measured size is
    // compared with the box just for the cases that fit.
    if (c.fits) {
      EXPECT_LE(fit.width, c.request.boxWidth) << c.what;
      EXPECT_LE(fit.height, c.request.boxHeight) << c.what;
    }
  }
}

TEST(TextLayout, ShrinkingKeepsTheTextAsWritten) {
  // Wrapping is off and the text is one word too wide at 70, so the size has to give way and no
  // character may be cut or break added.
  const TextFit fit = FitText("-2147483648", Box(240, 100, 70, false, true, 20), HalfEm{});
  EXPECT_EQ(fit.lines, "-2147483648");
}

}  // namespace
}  // namespace tj
