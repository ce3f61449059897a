// The start routine the window and the headless runner share: which scene opens first, when
// the boot load counts as done, and what a bad choice says.
#include "app/start/game_start.h"

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "flow/game_scene_manager.h"
#include "platform/scene/class_state.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// A small game of two levels and one other scene. The store and the log belong to the fixture
// because each GameSession is handed them from outside.
struct StartTest : ::testing::Test {
  TempDir assets;
  SaveStore store;
  DebugLog log;
  void SetUp() override {
    // Static values such as GameSceneManager::loaded outlive a session, so they are reset before
    // and after each test to keep the tests independent of their order.
    ResetClassState();
    log.SetSink(DebugLog::Sink::CaptureOnly);
    assets.Write("scenes/build.json", R"({"levels": ["One", "Two"], "others": ["Shop"]})");
    for (const char* name : {"One", "Two", "Shop"}) {
      assets.Write(std::string("scenes/") + name + ".json", R"({"objects": []})");
    }
    assets.Write("ads.json", R"({"gameId": "4242"})");
  }
  void TearDown() override { ResetClassState(); }
};

TEST_F(StartTest, EachChoiceOpensItsSceneAndOnlyALaunchLeavesTheBootLoadToDo) {
  using Kind = app::StartChoice::Kind;
  // Levels count from 1, so with two levels both 0 and 3 are out of range and end with 2, while an
  // unknown scene name ends with 1. The bootDone value of a failing row is not compared.
  struct Case {
    app::StartChoice choice;
    int exitCode;
    const char* scene;  // nullptr: none loaded
    bool bootDone;      // looked at when the start succeeds
    const char* message;
  } cases[] = {
      {{Kind::Boot, "", 1}, 0, "One", false, ""},
      {{Kind::Level, "", 2}, 0, "Two", true, ""},
      {{Kind::Scene, "Shop", 1}, 0, "Shop", true, ""},
      {{Kind::Level, "", 3}, 2, nullptr, false, "--level 3: the game has 2 levels"},
      {{Kind::Level, "", 0}, 2, nullptr, false, "--level 0: the game has 2 levels"},
      {{Kind::Scene, "Nowhere", 1}, 1, nullptr, true, "no scene named \"Nowhere\" in the build list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice.scene + " level " + std::to_string(c.choice.level));
    // Without this a true left in loaded by one row could pass for the result of the next.
    ResetClassState();
    app::GameSession game(assets.Path(), false, store, log);
    app::StartResult r = game.Start(c.choice);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.message, c.message);
    Scene* scene = game.Rt().ActiveScene();
    EXPECT_EQ(scene ? scene->Name() : std::string("(none)"), c.scene ? c.scene : "(none)");
    if (c.exitCode == 0) {
      EXPECT_EQ(game::GameSceneManager::loaded, c.bootDone);
    }
  }
}

TEST_F(StartTest, TheShippedGameIdReachesEveryAdManagerMadeAfterTheStart) {
  app::GameSession game(assets.Path(), false, store, log);
  // The session's constructor is enough, with no Start call. AdManager takes no arguments here, so
  // the id from ads.json must reach it through shared state.
  EXPECT_EQ(game::AdManager().gameID, "4242");
}

TEST_F(StartTest, ABuildListThatCannotBeReadIsAnErrorNamingTheFile) {
  // Removed before the session is made, so neither the constructor nor Start can have read the
  // list.
  std::filesystem::remove(assets.Path() / "scenes" / "build.json");
  app::GameSession game(assets.Path(), false, store, log);
  app::StartResult r = game.Start({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.message.find("build.json: cannot be read"), std::string::npos) << r.message;
  EXPECT_EQ(game.Rt().ActiveScene(), nullptr);
}

}  // namespace
}  // namespace tj::test
