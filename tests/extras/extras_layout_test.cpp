// Where the extras sit on the shipped canvases, at the screen shapes a player meets: the win
// panel's time, stars and next-skin bar, the daily reward and the map button cover no button
// or read-out of the game's, and the shop's bar and map button leave the shop's free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extras/extras_install.h"
#include "flow/game_scene_manager.h"
#include "platform/ui/ui_rect.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Loads the shipped scenes with the extras installed and compares canvas rectangles pairwise at
// several screen sizes. Open prepares the runtime and a scene, Rect turns an object path into a
// rectangle for the current canvas size, and ExpectApart runs Overlap on each pairing, using
// Describe for the message. The comparisons are strict, so rectangles that only share an edge
// count as apart: one ending at x 10 and one starting at x 10 fail the test 10 < 10.
bool Overlap(const frame::CanvasRect& a, const frame::CanvasRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// The casts drop fractions, so an overlap of less than one unit can print as two rectangles that
// seem only to touch.
std::string Describe(const frame::CanvasRect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) +
         " " + std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + ")";
}

struct Screen {
  const char* what;
  float width, height;
};
const Screen kScreens[] = {
    {"540x960 window", 540, 960}, {"1366x768 fullscreen", 1366, 768}, {"1080x2400 phone", 1080, 2400}};

class ExtrasLayoutTest : public SceneFixture {
 protected:
  // A buildIndex of 0 or more wins and the scene name is then ignored; the default -1 loads by
  // name. Setting loaded before the load keeps the level's manager from replacing the scene with
  // the saved level. A failed ASSERT only leaves this method, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void Open(const std::string& scene, int buildIndex = -1) {
    RuntimeOptions options;
    options.assetsDir = TAPJUMP_SOURCE_ASSETS;
    MakeRuntime(options);
    ASSERT_EQ(rt->LoadBuildList(), "");
    ASSERT_EQ(extras_.Install(*rt, {}), "");
    game::GameSceneManager::loaded = true;
    ASSERT_EQ(buildIndex >= 0 ? rt->LoadSceneNow(buildIndex) : rt->LoadSceneNow(scene), "");
    Frames(1);
  }
  // A path without a rectangle is recorded as a failure, but the comparison still goes on with r
  // as it stands.
  frame::CanvasRect Rect(const std::string& path) {
    frame::CanvasRect r;
    EXPECT_TRUE(UiRect::WorldRect(Obj(path), rt->CanvasSize(), r)) << path;
    return r;
  }
  // Every rect of `ours` against every rect of `theirs`.
  void ExpectApart(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
    // Pairs are formed across the two lists, not within one, so two extras passed together are not
    // compared with each other.
    for (const std::string& a : ours) {
      for (const std::string& b : theirs) {
        EXPECT_FALSE(Overlap(Rect(a), Rect(b)))
            << a << " " << Describe(Rect(a)) << " covers " << b << " " << Describe(Rect(b));
      }
    }
  }
  extras::Extras extras_;
};

TEST_F(ExtrasLayoutTest, LevelExtrasCoverNothingOfTheGames) {
  const std::vector<std::string> hud = {"Canvas/SettingsButton", "Canvas/SoundButton",
                                        "Canvas/Skip", "Canvas/RewardButton", "Canvas/LevelText",
                                        "Canvas/ProgressBar", "Canvas/Coins", "Canvas/CoinIcon"};
  const std::vector<std::string> endButtons = {"Canvas/WinPanel", "Canvas/ContinueButton",
                                               "Canvas/ShopButton"};
  // At the start the settings drop-down is open, over the speaker and the shirt.
  const std::vector<std::string> dropDown = {"Canvas/SettingsPanel", "Canvas/SkinButton"};
  for (int level : {1, 2, 5, 6, 17, 30}) {
    // Build indices start at 0, so level 17 is index 16. Each level is loaded once and then
    // resized in place, which works because Rect asks for the canvas size on each call.
    ASSERT_NO_FATAL_FAILURE(Open("", level - 1));
    for (const Screen& screen : kScreens) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + screen.what);
      rt->SetScreenSize(screen.width, screen.height);
      ExpectApart({"Canvas/ExtrasRun/RunResult"}, hud);
      ExpectApart({"Canvas/ExtrasRun/RunResult"}, endButtons);
      ExpectApart({"Canvas/ExtrasDaily/Panel"}, hud);
      ExpectApart({"Canvas/ExtrasDaily/Panel"}, dropDown);
      ExpectApart({"Canvas/ExtrasDaily/Panel"}, {"Canvas/ExtrasMap"});
      ExpectApart({"Canvas/ExtrasMap"}, hud);
      ExpectApart({"Canvas/ExtrasMap"}, dropDown);
      ExpectApart({"Canvas/ExtrasMap"}, endButtons);
      ExpectApart({"Canvas/ExtrasMap"}, {"Canvas/RetryPanel"});
    }
  }
}

TEST_F(ExtrasLayoutTest, ShopExtrasCoverNothingOfTheShops) {
  ASSERT_NO_FATAL_FAILURE(Open("MainMenuScene"));
  std::vector<std::string> shop = {"Canvas/Title", "Canvas/Coins", "Canvas/CoinIcon",
                                   "Canvas/BuyButton", "Canvas/BackButton", "Canvas/GameButton"};
  for (int k = 1; k <= 9; ++k) shop.push_back("SkinSelector/SkinSlot00" + std::to_string(k));
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.what);
    rt->SetScreenSize(screen.width, screen.height);
    ExpectApart({"Canvas/ExtrasNextSkin", "Canvas/ExtrasMap"}, shop);
  }
}

}  // namespace
}  // namespace tj::test
