// The shipped levels' canvas at the screen shapes a player meets: the end panels leave every
// HUD button and read-out free, SKINS stays out of the world's middle band, and the shut
// settings drop-down folds its icons wholly under the gear's opaque tile.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/settings_button.h"
#include "flow/game_scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

bool Overlap(const frame::CanvasRect& a, const frame::CanvasRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Inside(const frame::CanvasRect& inner, const frame::CanvasRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
std::string Describe(const frame::CanvasRect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f %.0fx%.0f)", r.x, r.y, r.w, r.h);
  return text;
}

// Screens in pixels: the default portrait window, a laptop in fullscreen, a tall phone.
struct Screen {
  const char* what;
  float width, height;
};
const Screen kScreens[] = {
    {"540x960 window", 540, 960}, {"1366x768 fullscreen", 1366, 768}, {"1080x2400 phone", 1080, 2400}};

class CanvasLayoutTest : public SceneFixture {
 protected:
  void Open(int buildIndex) {
    RuntimeOptions options;
    options.assetsDir = TAPJUMP_SOURCE_ASSETS;
    MakeRuntime(options);
    ASSERT_EQ(rt->LoadBuildList(), "");
    game::GameSceneManager::loaded = true;  // a level opened directly, as --level does
    ASSERT_EQ(rt->LoadSceneNow(buildIndex), "");
    Frames(1);
  }
  frame::CanvasRect Rect(const std::string& path) {
    frame::CanvasRect r;
    EXPECT_TRUE(UiRect::WorldRect(Obj(path), rt->CanvasSize(), r)) << path;
    return r;
  }
};

TEST_F(CanvasLayoutTest, EndPanelsLeaveTheHudFreeAndSkinsTheWorldsMiddle) {
  // Still there when a panel comes up (the first jump hid the gear and the shirt): the
  // speaker wherever the drop-down left it, the advert buttons, the level, the bar, the coins.
  const std::vector<std::string> hud = {"Canvas/SoundButton", "Canvas/Skip",
                                        "Canvas/RewardButton", "Canvas/LevelText",
                                        "Canvas/ProgressBar", "Canvas/Coins", "Canvas/CoinIcon"};
  // What a fall or a win shows.
  const std::vector<std::string> panels = {
      "Canvas/WinPanel", "Canvas/RetryPanel", "Canvas/RetryPanel/Backdrop",
      "Canvas/RetryPanel/RetryButton", "Canvas/TapToRetry", "Canvas/ContinueButton",
      "Canvas/ShopButton"};
  for (int level = 1; level <= 30; ++level) {
    ASSERT_NO_FATAL_FAILURE(Open(level - 1));
    for (const Screen& screen : kScreens) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + screen.what);
      rt->SetScreenSize(screen.width, screen.height);
      std::vector<std::pair<std::string, frame::CanvasRect>> taken;
      for (const std::string& path : hud) taken.emplace_back(path, Rect(path));
      // The speaker folded under the gear by a shut drop-down stays there after the jump.
      taken.emplace_back("the speaker folded under the gear", Rect("Canvas/SettingsButton"));
      for (const std::string& panel : panels) {
        const frame::CanvasRect r = Rect(panel);
        for (const auto& [path, other] : taken) {
          EXPECT_FALSE(Overlap(r, other)) << panel << " " << Describe(r) << " covers " << path
                                          << " " << Describe(other);
        }
      }
      EXPECT_FALSE(Overlap(Rect("Canvas/ShopButton"), Rect("Canvas/ContinueButton")));
      // The character and the platforms play across the middle third of the screen's height.
      const float h = rt->CanvasSize().y;
      const frame::CanvasRect band{0, h / 3, rt->CanvasSize().x, h / 3};
      EXPECT_FALSE(Overlap(Rect("Canvas/ShopButton"), band))
          << "SKINS " << Describe(Rect("Canvas/ShopButton")) << " in the middle band";
      // The RETRY card holds its title and button, so a press anywhere on the panel retries.
      EXPECT_TRUE(Inside(Rect("Canvas/RetryPanel/Backdrop"), Rect("Canvas/RetryPanel")));
      EXPECT_TRUE(Inside(Rect("Canvas/RetryPanel/RetryButton"), Rect("Canvas/RetryPanel")));
    }
  }
}

TEST_F(CanvasLayoutTest, AShutDropDownFoldsItsIconsWhollyUnderTheGearsOpaqueTile) {
  for (int level : {1, 5, 30}) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_NO_FATAL_FAILURE(Open(level - 1));
    Get<game::SettingsButton>("Canvas/SettingsButton").OnSettingsButtonClick();
    ASSERT_FALSE(Get<game::SettingsButton>("Canvas/SettingsButton").isSettingsOpen);
    Frames(FramesFor(0.5));  // the closing animation is over
    for (const Screen& screen : kScreens) {
      SCOPED_TRACE(screen.what);
      rt->SetScreenSize(screen.width, screen.height);
      const frame::CanvasRect gear = Rect("Canvas/SettingsButton");
      for (const char* icon : {"Canvas/SoundButton", "Canvas/SkinButton"}) {
        EXPECT_TRUE(Inside(Rect(icon), gear))
            << icon << " " << Describe(Rect(icon)) << " peeks out of the gear " << Describe(gear);
      }
    }
    // The button's own image is a solid tile, the gear is drawn on it: the gear's holes show
    // the tile, not the icons under it.
    EXPECT_EQ(Get<Image>("Canvas/SettingsButton").GetColor().a, 255) << "the tile hides them";
    EXPECT_NE(Get<Image>("Canvas/SettingsButton").Sprite(), "settings") << "the gear is no tile";
    EXPECT_EQ(Get<Image>("Canvas/SettingsButton/Icon").Sprite(), "settings");
    // Drawn after the icons, so it lies over them.
    const auto& children = Obj("Canvas").Children();
    auto index = [&](const char* name) {
      for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->Name() == name) return i;
      }
      ADD_FAILURE() << "no Canvas/" << name;
      return std::size_t{0};
    };
    EXPECT_GT(index("SettingsButton"), index("SoundButton"));
    EXPECT_GT(index("SettingsButton"), index("SkinButton"));
  }
}

}  // namespace
}  // namespace tj::test
