// The table of fonts by size: each size opened from the file's bytes read once, drawing and
// measuring exactly as a font opened from the file does; a file that cannot be read or is no
// font is a null font with SDL2_ttf's reason, never a crash.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text/fonts_by_size.h"
#include "tests/test_support.h"

namespace tj {
namespace {

const std::string kFont = std::string(TAPJUMP_SOURCE_ASSETS) + "/fonts/DejaVuSans-Bold.ttf";

class FontsBySizeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  void TearDown() override { TTF_Quit(); }
  // A file of `bytes` in a folder of the test's own.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path file = dir_.Path() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test::TempDir dir_;
};

// The pixels and the size of `text` drawn white with `font`, compared byte for byte.
std::vector<unsigned char> Drawn(TTF_Font* font, const char* text, int& w, int& h) {
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
  if (s == nullptr) return {};
  w = s->w;
  h = s->h;
  std::vector<unsigned char> out;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
    out.insert(out.end(), row, row + s->w * 4);
  }
  SDL_FreeSurface(s);
  return out;
}

TEST_F(FontsBySizeTest, SizesFromTheBytesInMemoryDrawAndMeasureAsFromTheFile) {
  FontsBySize table;
  for (const int size : {9, 32, 57, 240}) {
    SCOPED_TRACE("at " + std::to_string(size) + " px");
    TTF_Font* kept = table.Get(kFont.c_str(), size);
    ASSERT_NE(kept, nullptr) << TTF_GetError();
    EXPECT_TRUE(table.InMemory(kFont.c_str()));
    EXPECT_EQ(table.Get(kFont.c_str(), size), kept) << "a size is opened once";
    TTF_Font* fromFile = TTF_OpenFont(kFont.c_str(), size);
    ASSERT_NE(fromFile, nullptr) << TTF_GetError();
    TTF_SetFontHinting(fromFile, TTF_HINTING_LIGHT);
    EXPECT_EQ(TTF_GetFontHinting(kept), TTF_HINTING_LIGHT);
    EXPECT_EQ(TTF_FontLineSkip(kept), TTF_FontLineSkip(fromFile));
    for (const char* text : {"TAP TO JUMP", "+500 COINS", "\xC3\x98 \xE2\x82\xAC", "Wg"}) {
      SCOPED_TRACE(text);
      int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
      const std::vector<unsigned char> a = Drawn(kept, text, w1, h1);
      const std::vector<unsigned char> b = Drawn(fromFile, text, w2, h2);
      ASSERT_FALSE(a.empty());
      EXPECT_EQ(w1, w2);
      EXPECT_EQ(h1, h2);
      EXPECT_TRUE(a == b) << "the pixels differ";
    }
    TTF_CloseFont(fromFile);
  }
  table.CloseAll();
  EXPECT_FALSE(table.InMemory(kFont.c_str()));
  EXPECT_FALSE(table.Tried(32));
}

TEST_F(FontsBySizeTest, AFileThatIsNoFontOrIsNotThereOpensNoSize) {
  const std::string whole = ReadFile(kFont);
  ASSERT_GT(whole.size(), 1000u);
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"missing", (std::filesystem::temp_directory_path() / "no_such_font_here.ttf").string()},
      {"empty", WriteFile("empty.ttf", "")},
      {"not a font", WriteFile("text.ttf", "this is not a font file at all\n")},
      {"cut short", WriteFile("short.ttf", whole.substr(0, 200))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontsBySize table;
    SDL_ClearError();
    EXPECT_EQ(table.Get(c.path.c_str(), 30), nullptr);
    EXPECT_STRNE(TTF_GetError(), "") << "no reason given";
    EXPECT_TRUE(table.Tried(30));
    EXPECT_EQ(table.Get(c.path.c_str(), 30), nullptr) << "tried once, stays unopened";
  }
}

TEST_F(FontsBySizeTest, ANewFileAfterClosingIsReadAfresh) {
  const std::string copy = WriteFile("copy.ttf", ReadFile(kFont));
  FontsBySize table;
  ASSERT_NE(table.Get(kFont.c_str(), 20), nullptr);
  // Another path while the first one's fonts are open: opened from its file, the bytes of
  // the first left to the fonts reading them.
  TTF_Font* other = table.Get(copy.c_str(), 21);
  ASSERT_NE(other, nullptr) << TTF_GetError();
  EXPECT_TRUE(table.InMemory(kFont.c_str()));
  EXPECT_FALSE(table.InMemory(copy.c_str()));
  int w = 0, h = 0;
  EXPECT_FALSE(Drawn(table.Get(kFont.c_str(), 20), "LEVEL 1", w, h).empty());
  table.CloseAll();
  ASSERT_NE(table.Get(copy.c_str(), 20), nullptr);
  EXPECT_TRUE(table.InMemory(copy.c_str()));
}

}  // namespace
}  // namespace tj
