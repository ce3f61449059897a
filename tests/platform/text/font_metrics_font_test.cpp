// Font metrics measuring with a table of fonts that is not their own (the renderer's, that
// draws the texts): the same widths and line heights as with fonts of their own, each size
// opened in the shared table only.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <string>

#include "platform/text/font_metrics.h"
#include "platform/text/fonts_by_size.h"

namespace tj {
namespace {

const std::string kFont = std::string(TAPJUMP_SOURCE_ASSETS) + "/fonts/DejaVuSans-Bold.ttf";

TEST(FontMetricsShared, MeasureAsTheirOwnAndOpenEachSizeInTheSharedTable) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  {
    FontsBySize table;
    FontMetrics own, shared;
    std::string error;
    ASSERT_TRUE(own.Open(kFont, error)) << error;
    shared.ShareFonts(&table);
    ASSERT_TRUE(shared.Open(kFont, error)) << error;
    struct Case {
      const char* text;
      float size, scale;
    };
    const Case cases[] = {{"LEVEL 1", 72, 0.5f},  {"Tap to jump", 40, 1.0f},
                          {"2147483647", 54, 0.5f}, {"W", 4, 1.0f},
                          {"Ø €", 400, 1.0f},        {"Reward earned: close the ad", 44, 0.5f}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size));
      own.SetScale(c.scale);
      shared.SetScale(c.scale);
      EXPECT_GT(own.Width(c.text, c.size), 0.0f);
      EXPECT_EQ(shared.Width(c.text, c.size), own.Width(c.text, c.size));
      EXPECT_EQ(shared.LineHeight(c.size), own.LineHeight(c.size));
      EXPECT_TRUE(table.Tried(shared.PixelSize(c.size))) << "measured with a font of its own";
    }
    // Back to a table of its own: the shared one is left as it was.
    shared.ShareFonts(nullptr);
    shared.SetScale(1.0f);
    own.SetScale(1.0f);
    EXPECT_FALSE(table.Tried(shared.PixelSize(23)));
    EXPECT_EQ(shared.Width("LEVEL 1", 23), own.Width("LEVEL 1", 23));
    EXPECT_FALSE(table.Tried(shared.PixelSize(23)));
    own.Close();
    shared.Close();
    // The shared table's fonts are its own to close, and still open.
    TTF_Font* still = table.Get(kFont.c_str(), 36);
    ASSERT_NE(still, nullptr);
    EXPECT_GT(TTF_FontLineSkip(still), 0);
  }
  TTF_Quit();
}

}  // namespace
}  // namespace tj
