// The sprites decoded ahead on a thread of their own: each is what decoding it on the spot
// gives, handed over once; what is not a readable PNG is left to the renderer's own loading.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/render/gl_util.h"
#include "platform/render/sprite_preload.h"
#include "tests/test_support.h"
#include "tests/window/prepared_levels.h"

namespace tj::test {
namespace {

using render::PreparedImage;

// What the renderer makes of the file when it decodes it itself.
std::optional<PreparedImage> DecodedOnTheSpot(const std::filesystem::path& file) {
  IMG_Init(IMG_INIT_PNG);
  SDL_Surface* surface = IMG_Load(file.string().c_str());
  if (surface == nullptr) return std::nullopt;
  PreparedImage image = render::PrepareSurface(surface, true);
  SDL_FreeSurface(surface);
  return image;
}

TEST(SpritePreload, EveryShippedSpriteIsWhatDecodingItThereGives) {
  const std::filesystem::path folder = std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "sprites";
  render::SpritePreload preload;
  preload.Start(folder);
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".png") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const std::optional<PreparedImage> want = DecodedOnTheSpot(entry.path());
    ASSERT_TRUE(want.has_value());
    std::optional<PreparedImage> got = preload.Take(name);
    ASSERT_TRUE(got.has_value());
    ExpectSameLevels(*got, *want);
    // Handed over once: the renderer keeps the texture, not the texels.
    EXPECT_FALSE(preload.Take(name).has_value());
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no sprites in " << folder;
}

TEST(SpritePreload, LeavesWhatItCannotDecodeToTheCaller) {
  TempDir dir;
  {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 128));
    ASSERT_EQ(IMG_SavePNG(s, (dir.Path() / "half.png").string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  std::ofstream(dir.Path() / "broken.png") << "not a picture";
  std::ofstream(dir.Path() / "notes.txt") << "not a sprite";
  render::SpritePreload preload;
  preload.Start(dir.Path());
  struct Case {
    const char* name;
    bool ready;
  };
  for (const Case& c : {Case{"half.png", true}, Case{"broken.png", false},
                        Case{"notes.txt", false}, Case{"missing.png", false}}) {
    SCOPED_TRACE(c.name);
    std::optional<PreparedImage> got = preload.Take(c.name);
    EXPECT_EQ(got.has_value(), c.ready);
    if (got && c.ready) {
      const std::optional<PreparedImage> want = DecodedOnTheSpot(dir.Path() / c.name);
      ASSERT_TRUE(want.has_value());
      ExpectSameLevels(*got, *want);
      // 3 x 2, then 1 x 1, where the chain stops.
      ASSERT_EQ(got->levels.size(), 2u);
      EXPECT_EQ(got->levels[1].width, 1);
      EXPECT_EQ(got->levels[1].height, 1);
      // Premultiplied: 200 at alpha 128 is (200 * 128 + 127) / 255.
      EXPECT_EQ(got->levels[0].texels[0], (200 * 128 + 127) / 255);
      EXPECT_EQ(got->levels[0].texels[3], 128);
    }
  }
}

// Finish decodes what the thread has not got to on the caller's thread and ends the thread;
// what it hands over afterwards is the same, and what was taken before stays taken.
TEST(SpritePreload, AfterFinishEverySpriteIsReadyAndTheSame) {
  const std::filesystem::path folder = std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "sprites";
  render::SpritePreload preload;
  preload.Start(folder);
  ASSERT_TRUE(preload.Take("coin.png").has_value());
  preload.Finish();
  preload.Finish();  // a second time: nothing left to do
  EXPECT_FALSE(preload.Take("coin.png").has_value());
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".png" || entry.path().filename() == "coin.png") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::optional<PreparedImage> want = DecodedOnTheSpot(entry.path());
    ASSERT_TRUE(want.has_value());
    std::optional<PreparedImage> got = preload.Take(entry.path().filename().string());
    ASSERT_TRUE(got.has_value());
    ExpectSameLevels(*got, *want);
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no sprites in " << folder;
}

// A preload dropped before its thread is through (the game closed at once) ends without
// decoding the rest, and a fresh one over the same folder still hands over every sprite.
TEST(SpritePreload, DroppedEarlyEndsAndAnotherStillHasEverything) {
  const std::filesystem::path folder = std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "sprites";
  for (int i = 0; i < 20; ++i) {
    render::SpritePreload dropped;
    dropped.Start(folder);
  }
  render::SpritePreload preload;
  preload.Start(folder);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".png") continue;
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_TRUE(preload.Take(entry.path().filename().string()).has_value());
  }
}

TEST(SpritePreload, AFolderThatIsNotThereGivesNothing) {
  TempDir dir;
  render::SpritePreload preload;
  preload.Start(dir.Path() / "no such folder");
  EXPECT_FALSE(preload.Take("coin.png").has_value());
}

}  // namespace
}  // namespace tj::test
