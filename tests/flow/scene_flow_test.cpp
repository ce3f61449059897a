// Scene flow: the boot load of the saved level once per process, the next-level, restart and
// load buttons, and each way into and out of the skin shop with its saved keys and flushes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flow/game_scene_manager.h"
#include "flow/scene_main_menu.h"
#include "flow/skin_button_click.h"
#include "platform/scene/class_state.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Presses the buttons of GameSceneManager, SkinButtonClick and SceneMainMenu and checks which
// scene loads, which keys are written and whether they reach the disk. The scenes are small JSON
// texts: five identical levels at build indices 0 to 4 and a shop opened by name. Handlers write
// their keys at once, but the scene changes at the end of the frame, so tests read the old scene's
// state before Frames(1) and the new scene after it. `store` holds values in memory and OnDisk()
// shows the flushed ones; several tests depend on that difference.
const std::string kLevel = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameSceneManager"}]},
    {"name": "ShopButton", "components": [{"type": "SkinButtonClick", "sceneCurrent": 77}]},
    )" + SoundsObject() + "]}";

// The two back buttons differ in their fallback: BackButton sets getLastScene to 2, while
// PlainBack leaves it at its default of 0.
const std::string kShop = R"({"objects": [
    {"name": "Menu", "components": [{"type": "SceneMainMenu"}]},
    {"name": "BackButton", "components": [{"type": "SkinButtonClick", "getLastScene": 2}]},
    {"name": "PlainBack", "components": [{"type": "SkinButtonClick"}]},
    )" + SoundsObject() + "]}";

class NavigationTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    UseScenes({{"Level01", kLevel},
               {"Level02", kLevel},
               {"Level03", kLevel},
               {"Level04", kLevel},
               {"Level05", kLevel}},
              {{"MainMenuScene", kShop}});
  }
  // Opens a scene as a test entry point: the process has booted already.
  void Open(int buildIndex) {
    // With this flag unset, the manager's start would load the saved level and add an extra entry
    // to the recorded loads.
    game::GameSceneManager::loaded = true;
    ASSERT_EQ(rt->LoadSceneNow(buildIndex), "");
    Frames(1);
  }
  void OpenShop() {
    game::GameSceneManager::loaded = true;
    ASSERT_EQ(rt->LoadSceneNow("MainMenuScene"), "");
    Frames(1);
  }
  // The singleton belongs to the scene now loaded, so call this again after a scene change instead
  // of keeping the reference.
  game::GameSceneManager& Manager() { return *game::GameSceneManager::singleton; }
  int Active() const { return rt->ActiveBuildIndex(); }
  // Writes through a separate store, then replaces the fixture's own so that it starts from the
  // file just written.
  void SaveOnDisk(const std::string& key, std::int32_t value) {
    tj::SaveStore disk(SaveFolder());
    disk.SetInt(key, value);
    disk.Flush();
    store = tj::SaveStore(SaveFolder());
  }
};

TEST_F(NavigationTest, BootLoadsTheSavedLevelOnceAndNoLaterStartLoadsAgain) {
  struct Case {
    const char* what;
    bool saved;
    std::int32_t level;
    std::vector<int> loads;
    std::int32_t levelNumber;
  };
  // The first entry of loads is the test's own load of index 0 and the second is the boot load.
  // levelNumber counts from 1, so build index 4 reads as 5.
  const Case cases[] = {
      {"first launch loads build index 0 a second time", false, 0, {0, 0}, 1},
      {"saved level 4", true, 4, {0, 4}, 5},
      {"saved level 0", true, 0, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset clears the static loaded flag, so the next start boots again. The folder is
    // emptied before SaveOnDisk, or the level just saved would be deleted with it.
    tj::ResetClassState();  // a new process
    std::filesystem::remove_all(SaveFolder());
    if (c.saved) SaveOnDisk("CurrentLevel", c.level);
    UseScenes({{"Level01", kLevel},
               {"Level02", kLevel},
               {"Level03", kLevel},
               {"Level04", kLevel},
               {"Level05", kLevel}});
    loads.clear();
    ASSERT_EQ(rt->LoadSceneNow(0), "");
    Frames(1);
    EXPECT_TRUE(game::GameSceneManager::loaded);
    // The boot load brings in a scene with a manager of its own, so more frames are run to show
    // that its start finds loaded set and loads nothing.
    Frames(5);
    EXPECT_EQ(loads, c.loads) << "the second copy's start does nothing";
    EXPECT_EQ(Manager().GetCurrentSceneIndex(), c.levelNumber);
    EXPECT_EQ(store.HasKey("CurrentLevel"), c.saved) << "the boot load writes nothing";

    ASSERT_EQ(rt->LoadSceneNow(0), "") << "back to build index 0 later in the process";
    Frames(5);
    Manager().RestartGame();
    Frames(5);
    std::vector<int> expected = c.loads;
    // One 0 is for the direct load and one for the restart, so a saved level of 4 gives 0, 4, 0,
    // 0.
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(loads, expected) << "no second boot load";
  }
}

TEST_F(NavigationTest, NextLevelSavesAndFlushesIPlusOneBeforeTheNextLevelShows) {
  Open(2);
  Manager().OnPlayerPressNextLevelButton();
  EXPECT_EQ(Manager().level_index, 3);
  // The disk is read before the frame ends, which shows that the flush does not wait for the load.
  EXPECT_EQ(OnDisk().at("CurrentLevel"), 3) << "on disk already";
  EXPECT_EQ(Active(), 2) << "the load waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(Active(), 3);
  EXPECT_EQ(Manager().level_index, 0) << "a fresh manager in the new scene";
}

TEST_F(NavigationTest, NextLevelAfterTheLastHandsTheIndexOnUnchecked) {
  // Index 4 is the last level in this build list, so the press saves 5, one past the end.
  Open(4);
  Manager().OnPlayerPressNextLevelButton();
  EXPECT_EQ(OnDisk().at("CurrentLevel"), 5);
  Frames(1);
  EXPECT_EQ(loads.size(), 2u) << "the engine decides what index 5 loads";
}

TEST_F(NavigationTest, LoadButtonsThatWriteNothing) {
  struct Case {
    const char* what;
    void (game::GameSceneManager::*press)();
    std::int32_t levelIndex;
    int loaded;
  };
  // All rows start in scene 3. The first two leave level_index at 0, so loading 3 or 4 can only
  // come from the active build index, while LoadLevel ignores that index and uses the field.
  const Case cases[] = {
      {"restart loads the same build index", &game::GameSceneManager::RestartGame, 0, 3},
      {"next scene loads build index + 1", &game::GameSceneManager::LoadNextScene, 0, 4},
      {"load level of a fresh manager loads 0", &game::GameSceneManager::LoadLevel, 0, 0},
      {"load level loads level_index", &game::GameSceneManager::LoadLevel, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(3);
    const auto before = store.Values();
    Manager().level_index = c.levelIndex;
    (Manager().*c.press)();
    Frames(1);
    EXPECT_EQ(Active(), c.loaded);
    EXPECT_EQ(store.Values(), before) << "no key changes";
    EXPECT_TRUE(OnDisk().empty());
  }
}

TEST_F(NavigationTest, BackToLevelLoadsAndSavesTheManagersOwnLevelIndex) {
  // Scene 3 is open in both rounds, so 0 or 2 shows that the button follows the field and not the
  // active scene. With a fresh manager's 0, this saves level 0.
  for (std::int32_t levelIndex : {0, 2}) {
    SCOPED_TRACE(levelIndex);
    Open(3);
    Manager().level_index = levelIndex;
    Manager().OnPlayerPressBackToLevelButton();
    EXPECT_EQ(OnDisk().at("CurrentLevel"), levelIndex);
    Frames(1);
    EXPECT_EQ(Active(), levelIndex);
  }
}

TEST_F(NavigationTest, SkinButtonIntoTheShopAndBackReturnsToTheRememberedScene) {
  Open(3);
  Get<game::SkinButtonClick>("ShopButton").OnSkinButtonClicked();
  // The scene file gives this field 77, so a 3 shows that the click replaced it with the active
  // build index.
  EXPECT_EQ(Get<game::SkinButtonClick>("ShopButton").sceneCurrent, 3);
  EXPECT_EQ(store.GetInt("CurrentScene", -1), 3);
  EXPECT_TRUE(OnDisk().empty()) << "not flushed";
  EXPECT_EQ(Clips(), std::vector<std::string>{"click.wav"})
      << "the click cue of the scene being left";
  Frames(1);
  EXPECT_EQ(ActiveName(), "MainMenuScene");

  Get<game::SkinButtonClick>("BackButton").OnGameButtonClicked();
  // The remembered scene replaces the fallback of 2 set in the scene file.
  EXPECT_EQ(Get<game::SkinButtonClick>("BackButton").getLastScene, 3);
  Frames(1);
  EXPECT_EQ(Active(), 3);
  // Plays add up across scene changes, so this one is still the click from the way in.
  EXPECT_EQ(Clips().size(), 1u) << "the way back plays no cue";
  EXPECT_FALSE(store.HasKey("CurrentLevel")) << "untouched by both";
}

TEST_F(NavigationTest, SkinButtonBackWithNoRememberedSceneLoadsTheSceneSetFallback) {
  struct Case {
    const char* button;
    int loaded;
  };
  // With no "CurrentScene" key the button loads its own getLastScene, and unlike SceneMainMenu's
  // button it saves nothing.
  for (const Case c : {Case{"BackButton", 2}, Case{"PlainBack", 0}}) {
    SCOPED_TRACE(c.button);
    OpenShop();
    Get<game::SkinButtonClick>(c.button).OnGameButtonClicked();
    Frames(1);
    EXPECT_EQ(Active(), c.loaded);
    EXPECT_TRUE(store.Values().empty()) << "nothing is written";
  }
}

TEST_F(NavigationTest, SelectionButtonIntoTheShopAndBackToGameSaveTheLevelWithFlushes) {
  Open(2);
  Manager().OnPlayerPressSkinSelectionButton();
  EXPECT_EQ(Manager().level_index, 2);
  EXPECT_EQ(OnDisk().at("CurrentLevel"), 2);
  EXPECT_EQ(OnDisk().at("CurrentScene"), 2) << "carried to disk by the flush of the level";
  Frames(1);
  EXPECT_EQ(ActiveName(), "MainMenuScene");
  EXPECT_TRUE(Clips().empty()) << "this way in plays no cue";
  // The load happened at the end of the previous frame; one more frame lets the menu's start read
  // the saved level.
  Frames(1);
  EXPECT_EQ(Get<game::SceneMainMenu>("Menu").level_index, 2);

  // The value read at the shop's start is the one used, and it is written and flushed again.
  store.SetInt("CurrentLevel", 4);
  // With the file gone, a value on disk can only come from a new flush by the press. The store
  // holds 4 by now, so finding 2 shows that the menu's own field was written.
  std::filesystem::remove(SaveFolder() / tj::SaveStore::kFileName);
  Get<game::SceneMainMenu>("Menu").OnPlayerPressBackToGame();
  EXPECT_EQ(OnDisk().at("CurrentLevel"), 2);
  Frames(1);
  EXPECT_EQ(Active(), 2);
}

TEST_F(NavigationTest, SelectionButtonIntoTheShopThenPlayReturnsToTheLevelLeft) {
  // "CurrentScene" left from an older trip through the shirt button, or none at all.
  for (bool stale : {false, true}) {
    // The round without the key has to come first, because the press writes "CurrentScene" into
    // the store that both rounds use.
    SCOPED_TRACE(stale ? "a stale remembered scene" : "no remembered scene");
    Open(3);
    if (stale) store.SetInt("CurrentScene", 0);
    Manager().OnPlayerPressSkinSelectionButton();
    EXPECT_EQ(store.GetInt("CurrentScene", -1), 3);
    Frames(1);
    ASSERT_EQ(ActiveName(), "MainMenuScene");
    // PlainBack falls back to 0 and the stale key is also 0, so arriving at 3 proves that the
    // selection button recorded the level being left.
    Get<game::SkinButtonClick>("PlainBack").OnGameButtonClicked();
    Frames(1);
    EXPECT_EQ(Active(), 3);
    EXPECT_EQ(OnDisk().at("CurrentLevel"), 3);
  }
}

TEST_F(NavigationTest, BackToGameWithNoSavedLevelLoadsZeroAndSavesIt) {
  OpenShop();
  Get<game::SceneMainMenu>("Menu").OnPlayerPressBackToGame();
  // With nothing saved the menu's level_index is 0, and the press creates the key with that value.
  EXPECT_EQ(OnDisk().at("CurrentLevel"), 0);
  Frames(1);
  EXPECT_EQ(Active(), 0);
}

}  // namespace
}  // namespace tj::test
