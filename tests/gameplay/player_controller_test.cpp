// The player controller: taps and their guards, jumps and flips, contacts giving the jumps
// back, and the two ends of a run, the floor hit and the win.
#include "gameplay/player_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/coin_manager.h"
#include "platform/anim/animator.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "platform/tween/tween_runner.h"
#include "platform/ui/text.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// The character body at (2, 3, 0) with its flipped model as a child, the objects the
// controller drives, a canvas with the skip, settings, skin and continue buttons and a
// 200 x 200 pad at (100, 100) that takes pointer hits, and the floor, finish and a wall.
std::string LevelScene(const std::string& controllerExtra = "") {
  // The extra text goes in right before the closing brace of the controller, so it must begin with
  // a comma. LowerFloor differs from Ground only in the case of its tag, which tests the exact
  // match. The fire template stands far from the player, so a copy at the player's place cannot be
  // mistaken for it.
  return R"({"objects": [
    {"name": "Player", "position": [2, 3, 0], "components": [
      {"type": "RigidBody", "gravityScale": 0},
      {"type": "PlayerController", "player": "Player/Model", "JumpX": 4, "JumpY": 7,
       "tapSound": "Player/Tap", "hideUI": "Hint", "fireParticle": "Fire",
       "tapToRetry": "Retry", "tapToRetryPannel": "Panel", "finishLineAnimation": "Finish",
       "continueButton": "Canvas/Continue")" +
         controllerExtra + R"(}],
     "children": [{"name": "Model"},
                  {"name": "Tap", "components": [{"type": "AudioSource", "clip": "tap.wav"}]}]},
    {"name": "Hint"},
    {"name": "Fire", "position": [50, 60, 0], "components": [{"type": "ParticleSystem"}]},
    )" + AnimatorObject("Retry", {"TapToRetry"}) +
         ", " + AnimatorObject("Panel", {"TapToRetryPannel"}) + ", " +
         AnimatorObject("Finish", {"FinishLineAnimation001"}) + ", " + SoundsObject() + R"(,
    {"name": "Wallet", "components": [{"type": "CoinManager", "playerCoins": 120,
                                       "playerCoinsTextAmount": "Canvas/Coins"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Skip", "position": [40, 0, 0]},
      {"name": "SettingsButton"}, {"name": "SkinButton"},
      {"name": "Continue", "active": false},
      {"name": "Coins", "components": [{"type": "Text", "raycastTarget": false}]},
      {"name": "Pad", "position": [100, 100, 0], "components": [
        {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [200, 200]},
        {"type": "Image"}]}]},
    {"name": "Ground", "tag": "Floor"},
    {"name": "FinishLine", "tag": "FinishLine"},
    {"name": "Wall"},
    {"name": "LowerFloor", "tag": "floor"},
    {"name": "Other", "components": [{"type": "RigidBody", "gravityScale": 0}]}]})";
}

// Loads the level and runs one frame, so the controller has started before the first tap. The
// bodies have no gravity, so a velocity changes only when a test or the controller sets it, unless
// something is hit.
class PlayerTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    Load(LevelScene());
    Frames(1);
  }
  game::PlayerController& Controller() { return Get<game::PlayerController>("Player"); }
  tj::RigidBody& Body() { return Get<tj::RigidBody>("Player"); }
  // A contact-begin with `path`, as the physics would report it to the controller.
  void Touch(const std::string& path) {
    // Only the other object is filled in. The handler is called directly, so its effects can be
    // checked without running a frame, and the touched object needs no collider.
    tj::Contact contact;
    contact.other = tj::Ref<tj::SceneObject>(Obj(path));
    Controller().OnContactBegin(contact);
  }
  int TapSounds() {
    int n = 0;
    // The comparison counts as 1 or 0, so other clips such as the finish sound add nothing.
    for (const std::string& clip : Clips()) n += clip == "tap.wav";
    return n;
  }
  float ModelZ() { return Obj("Player/Model").GetTransform().EulerAngles().z; }
  // The local X, relative to the canvas, is the coordinate that the skip-button moves are checked
  // in.
  float SkipX() { return Obj("Canvas/Skip").GetTransform().LocalPosition().x; }
  // A copy of the fire has the same name as its template, so all objects are gathered and matched
  // by name; a lookup by path could not tell how many there are.
  std::vector<std::string> FireObjects() {
    std::vector<tj::SceneObject*> all;
    rt->ActiveScene()->CollectObjects(all);
    std::vector<std::string> fires;
    for (tj::SceneObject* o : all) {
      if (o->Name() == "Fire") fires.push_back(o->Path());
    }
    return fires;
  }
  // Returns null if there is no copy, and the last one found if there are several, so the caller
  // checks the count first. It relies on Obj finding the template under that name.
  tj::SceneObject* FireCopy() {
    std::vector<tj::SceneObject*> all;
    rt->ActiveScene()->CollectObjects(all);
    tj::SceneObject* copy = nullptr;
    for (tj::SceneObject* o : all) {
      if (o->Name() == "Fire" && o != &Obj("Fire")) copy = o;
    }
    return copy;
  }
};

TEST_F(PlayerTest, TwoJumpsThenAThirdTapBeforeAnyContactDoesNothing) {
  Tap();
  EXPECT_EQ(Controller().currentJump, 1) << "the first tap needs no contact first";
  EXPECT_FALSE(Controller().onGround);
  EXPECT_EQ(Body().Velocity(), glm::vec3(4, 7, 0));
  EXPECT_FALSE(Obj("Hint").ActiveFlag());

  // A falling velocity is set so that replacing can be told from adding: adding the jump would
  // give (1, -2, 0) and not (4, 7, 0).
  Body().SetVelocity({-3, -9, 0});
  Tap();
  EXPECT_EQ(Controller().currentJump, 2);
  EXPECT_EQ(Body().Velocity(), glm::vec3(4, 7, 0)) << "a mid-air jump replaces the fall";
  EXPECT_EQ(TapSounds(), 2);
  const std::size_t tweens = rt->Tweens().Running();
  EXPECT_EQ(tweens, 4u) << "a flip and a skip-button move per jump";

  // A velocity that no jump would produce, so the refused tap shows by leaving it alone.
  Body().SetVelocity({0, -5, 0});
  const float z = ModelZ();
  Tap();
  EXPECT_EQ(Controller().currentJump, 2);
  EXPECT_EQ(Body().Velocity(), glm::vec3(0, -5, 0)) << "no velocity";
  EXPECT_EQ(TapSounds(), 2) << "no sound";
  EXPECT_EQ(rt->Tweens().Running(), tweens) << "no flip, no skip-button move";
  // Tap runs a frame of its own, so the two flips already started move on during it.
  EXPECT_GT(ModelZ(), z) << "only the earlier flips go on";
}

// Each round uses up both jumps first, so the reset to 0 is the work of that contact. Neither a
// missing tag nor the lower-case one may end the run.
TEST_F(PlayerTest, AnyContactGivesBothJumpsBackWhateverTheOtherObject) {
  for (const char* other : {"Wall", "Other", "LowerFloor", "Hint"}) {
    SCOPED_TRACE(other);
    Tap();
    Tap();
    ASSERT_EQ(Controller().currentJump, 2);
    Touch(other);
    EXPECT_TRUE(Controller().onGround);
    EXPECT_EQ(Controller().currentJump, 0);
    EXPECT_FALSE(Controller().gameEnd) << "only the exact tags end the run";
  }
  Tap();
  Tap();
  EXPECT_EQ(Controller().currentJump, 2) << "both jumps are back after the last contact";
  // Both ends of a run write a log line, so an empty log confirms that none of these contacts
  // ended it.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PlayerTest, TapOverUiIsRefusedForTheMouseAndForATouchThatBeganThisFrame) {
  using P = tj::TouchPhase;
  struct Case {
    const char* what;
    bool mouse;
    glm::vec2 mouseAt;
    std::vector<tj::Touch> touches;
    bool accepted;
  };
  // The pad covers (100, 100) to (300, 300), so the first point lies on it and the second well
  // outside.
  const glm::vec2 onPad{150, 150}, offPad{600, 900};
  // The mouse counts only while it is present, which is why a position on the pad is accepted
  // without one. A touch over the pad refuses the tap only in the frame where it begins; later
  // phases do not. One such touch among several is enough to refuse it.
  const Case cases[] = {
      {"mouse over the pad", true, onPad, {}, false},
      {"mouse beside the pad", true, offPad, {}, true},
      {"no mouse, no touch over UI", false, onPad, {}, true},
      {"touch began over the pad", false, {}, {{7, P::Began, onPad}}, false},
      {"touch held over the pad since earlier", false, {}, {{7, P::Stationary, onPad}}, true},
      {"touch moved onto the pad", false, {}, {{7, P::Moved, onPad}}, true},
      {"touch began beside the pad", false, {}, {{7, P::Began, offPad}}, true},
      {"second touch began over the pad",
       false,
       {},
       {{1, P::Stationary, offPad}, {4, P::Began, onPad}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new level for each case, because an accepted tap uses a jump and hides the buttons, which
    // would spoil the next case.
    Load(LevelScene());
    Frames(1);
    rt->Input().mousePresent = c.mouse;
    rt->Input().mousePosition = c.mouseAt;
    rt->Input().touches = c.touches;
    Tap();
    EXPECT_EQ(Controller().currentJump, c.accepted ? 1 : 0);
    // The settings button is hidden by the first accepted tap, so here it is active exactly when
    // the tap was refused.
    EXPECT_EQ(Obj("Canvas/SettingsButton").ActiveFlag(), !c.accepted)
        << "a refused tap does not start the game";
    rt->Input().mousePresent = false;
  }
}

TEST_F(PlayerTest, EachJumpFlipsHalfATurnFromTheAngleOfThatMoment) {
  Tap();
  Frames(FramesFor(0.5));
  EXPECT_NEAR(ModelZ(), 180.0f, 0.01f);

  Load(LevelScene());
  Frames(1);
  Tap();
  // One frame less, because Tap has already run one. This puts the second tap near the middle of
  // the half-second flip.
  Frames(FramesFor(0.25) - 1);
  const float midFlip = ModelZ();
  // The bounds ensure that the flip is really under way, and they keep the final angle below 315
  // degrees, so it does not wrap at 360.
  ASSERT_GT(midFlip, 45.0f);
  ASSERT_LT(midFlip, 135.0f);
  Tap();
  Frames(FramesFor(1.0));
  // Both tweens turn the same model. The first aims at 180 and ends earlier; the second ends last
  // and so decides the result. With a tap at 90 degrees the model would come to rest at 270.
  EXPECT_NEAR(ModelZ(), midFlip + 180.0f, 0.01f)
      << "the second tween aims at the angle read at the tap + 180; neither was cancelled";
}

TEST_F(PlayerTest, SettingsAndSkinButtonsAreHiddenAtTheFirstAcceptedTapOnly) {
  Tap();
  EXPECT_FALSE(Obj("Canvas/SettingsButton").ActiveFlag());
  EXPECT_FALSE(Obj("Canvas/SkinButton").ActiveFlag());
  EXPECT_TRUE(Controller().hasGameStarted);
  // The buttons are switched on by hand, so a second round of hiding at the next accepted tap
  // would be visible.
  Obj("Canvas/SettingsButton").SetActive(true);
  Obj("Canvas/SkinButton").SetActive(true);
  Touch("Wall");
  Tap();
  EXPECT_TRUE(Obj("Canvas/SettingsButton").ActiveFlag()) << "later taps do not look them up";
  EXPECT_TRUE(Obj("Canvas/SkinButton").ActiveFlag());
}

TEST_F(PlayerTest, SkipButtonGoesToMinus530AtEveryJumpAndToMinus1125AtAWin) {
  Tap();
  Frames(FramesFor(0.3));
  EXPECT_GT(SkipX(), -530.0f);
  EXPECT_LT(SkipX(), 40.0f);
  Frames(FramesFor(0.3));
  EXPECT_NEAR(SkipX(), -530.0f, 0.01f);
  // The button is moved away from its target, since a second move from -530 to -530 could not be
  // seen.
  Obj("Canvas/Skip").GetTransform().SetLocalPosition({0, 0, 0});
  Tap();
  Frames(FramesFor(0.6));
  EXPECT_NEAR(SkipX(), -530.0f, 0.01f) << "again at the second jump";

  Touch("FinishLine");
  Frames(FramesFor(0.5));
  // Halfway through the second the button must lie between the two targets, which shows that the
  // win starts a slower move from where the jump left it.
  EXPECT_GT(SkipX(), -1125.0f);
  EXPECT_LT(SkipX(), -530.0f);
  Frames(FramesFor(0.5));
  EXPECT_NEAR(SkipX(), -1125.0f, 0.01f);
}

TEST_F(PlayerTest, FloorHitEndsTheRunWithTheFallCueRetryStatesAndOneFireAtThePlayer) {
  Tap();
  Frames(10);
  // The model's world position is read just before the hit, because the fire must appear there and
  // not where the level began.
  const glm::vec3 at = Obj("Player/Model").GetTransform().Position();
  ASSERT_NE(at, glm::vec3(2, 3, 0)) << "the body moved since the jump";
  Touch("Ground");

  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Hit floor"});
  EXPECT_TRUE(Controller().gameEnd);
  EXPECT_TRUE(Controller().onGround);
  EXPECT_FALSE(Obj("Player").ActiveFlag()) << "the character vanishes";
  EXPECT_EQ(Clips().back(), "fall.wav");
  EXPECT_EQ(Get<tj::Animator>("Retry").CurrentState(), "TapToRetry");
  EXPECT_EQ(Get<tj::Animator>("Panel").CurrentState(), "TapToRetryPannel");
  EXPECT_EQ(Get<tj::Animator>("Finish").CurrentState(), "");
  ASSERT_EQ(FireObjects().size(), 2u) << "the template and exactly one copy";
  tj::SceneObject* copy = FireCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetTransform().Position(), at);
  // The model is in the middle of its flip at this moment, so a zero rotation shows that the copy
  // takes the position but not the turn.
  EXPECT_EQ(copy->GetTransform().EulerAngles(), glm::vec3(0.0f));
  EXPECT_TRUE(copy->GetComponent<tj::ParticleSystem>()->IsPlaying());
  EXPECT_FALSE(Get<tj::ParticleSystem>("Fire").IsPlaying()) << "the template itself stays idle";
  EXPECT_EQ(Obj("Fire").GetTransform().Position(), glm::vec3(50, 60, 0));

  // The number of clips is noted after the fall cue, so just a sound caused by the later taps
  // would change it.
  const std::size_t plays = Clips().size();
  for (int i = 0; i < 3; ++i) Tap();
  EXPECT_EQ(Clips().size(), plays) << "taps do nothing after a floor hit";
  EXPECT_EQ(FireObjects().size(), 2u);
  EXPECT_FALSE(Obj("Canvas/Continue").ActiveFlag());
}

TEST_F(PlayerTest, WinPaysFiftyCountedPlaysTheFinishAndShowsContinueThreeSecondsLater) {
  Touch("FinishLine");
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Hit Finish Line"});
  EXPECT_TRUE(Controller().gameEnd);
  EXPECT_TRUE(Obj("Player").ActiveFlag()) << "the character stays after a win";
  EXPECT_EQ(Clips(), std::vector<std::string>{"finish.wav"});
  // The wallet starts at 120, so the stored amount jumps to 170 at once while the shown amount
  // counts up one by one. The first coin is shown immediately and the fiftieth 49 steps of 0.05 s
  // later, at about 2.45 s, before the continue button appears.
  EXPECT_EQ(store.GetInt("CoinAmount", 0), 170) << "stored at once";
  EXPECT_EQ(Get<tj::Text>("Canvas/Coins").GetText(), "121");
  EXPECT_EQ(Get<tj::Animator>("Finish").CurrentState(), "FinishLineAnimation001");
  Frames(3);
  EXPECT_EQ(Get<tj::Text>("Canvas/Coins").GetText(), "122") << "one coin per 0.05 s";

  Tap();
  EXPECT_EQ(Controller().currentJump, 0) << "taps are refused after a win";
  EXPECT_EQ(Clips().size(), 1u);

  // Three frames were run above and one by Tap, hence the 4 taken off. This stops at 2.8 s after
  // the win, and the next 0.3 s cross the three-second mark.
  Frames(FramesFor(2.8) - 4);
  EXPECT_FALSE(Obj("Canvas/Continue").ActiveFlag());
  Frames(FramesFor(0.3));
  EXPECT_TRUE(Obj("Canvas/Continue").ActiveFlag());
  EXPECT_EQ(Get<tj::Text>("Canvas/Coins").GetText(), "170");
}

TEST_F(PlayerTest, SecondFinishContactRunsEveryWinStepAgain) {
  Touch("FinishLine");
  Frames(FramesFor(1.0));
  const double firstTime = Get<tj::Animator>("Finish").CurrentTime();
  ASSERT_GT(firstTime, 0.0);
  // The win contact also gives the jumps back, so these taps are refused because the run has ended
  // and not because the jumps are used up.
  Tap();
  Tap();
  ASSERT_EQ(Controller().currentJump, 0);

  Touch("FinishLine");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Hit Finish Line", "Hit Finish Line"}));
  EXPECT_EQ(store.GetInt("CoinAmount", 0), 220) << "another 50 coins";
  // No frame has run since the second contact, so a restarted animation stands at exactly 0, while
  // one left alone would stand past a second.
  EXPECT_EQ(Get<tj::Animator>("Finish").CurrentTime(), 0.0) << "the animation starts again";
  EXPECT_EQ(Clips(), (std::vector<std::string>{"finish.wav", "finish.wav"}));

  // The first contact was a little over a second ago, so its call falls due within this stretch.
  // The button is then hidden by hand to make the second call visible: that one is due 3 s after
  // the second contact, between 2.9 s and 3.1 s.
  Frames(FramesFor(2.1));
  ASSERT_TRUE(Obj("Canvas/Continue").ActiveFlag()) << "the first delayed call";
  Obj("Canvas/Continue").SetActive(false);
  Frames(FramesFor(0.8));
  EXPECT_FALSE(Obj("Canvas/Continue").ActiveFlag());
  Frames(FramesFor(0.2));
  EXPECT_TRUE(Obj("Canvas/Continue").ActiveFlag()) << "a second delayed call follows";
}

TEST_F(PlayerTest, ContactsAfterAWinResetTheJumpsAndAFloorContactRunsTheFailSteps) {
  Touch("FinishLine");
  // The jump state is set directly, because taps are refused after a win and could not use the
  // jumps up.
  Controller().currentJump = 2;
  Controller().onGround = false;
  Touch("Wall");
  EXPECT_EQ(Controller().currentJump, 0) << "jumps reset only";
  EXPECT_TRUE(Obj("Player").ActiveFlag());

  // The earlier win does not block the fail steps, so both log lines, both sets of animations and
  // the fire copy are present together.
  Touch("Ground");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Hit Finish Line", "Hit floor"}));
  EXPECT_FALSE(Obj("Player").ActiveFlag());
  EXPECT_EQ(Get<tj::Animator>("Retry").CurrentState(), "TapToRetry");
  EXPECT_EQ(Get<tj::Animator>("Panel").CurrentState(), "TapToRetryPannel");
  EXPECT_EQ(Get<tj::Animator>("Finish").CurrentState(), "FinishLineAnimation001")
      << "beside the finish animation";
  EXPECT_EQ(FireObjects().size(), 2u);
}

TEST_F(PlayerTest, BodyIsLookedUpOnTheOwnObjectAtStartOverTheSceneValue) {
  // The extra field points the body at another object. That value still holds right after the load
  // and is replaced by the controller's own body when it starts in the first frame.
  Load(LevelScene(R"(, "rb": "Other")"));
  EXPECT_EQ(Controller().rb.Get(), &Get<tj::RigidBody>("Other"));
  Frames(1);
  EXPECT_EQ(Controller().rb.Get(), &Body());
  Tap();
  EXPECT_EQ(Get<tj::RigidBody>("Other").Velocity(), glm::vec3(0.0f));
  EXPECT_EQ(Body().Velocity(), glm::vec3(4, 7, 0));
}

TEST_F(PlayerTest, UnsetJumpComponentsTakeOne) {
  std::string scene = LevelScene();
  const std::string jumps = R"("JumpX": 4, "JumpY": 7,)";
  // Guards the erase below, which throws if the text is not found because the position is then
  // past the end of the string.
  ASSERT_NE(scene.find(jumps), std::string::npos);
  scene.erase(scene.find(jumps), jumps.size());
  // The values are read before any frame runs, so the 1 is what the component holds when the scene
  // leaves the fields out, not something set at start.
  Load(scene);
  EXPECT_EQ(Get<game::PlayerController>("Player").JumpX, 1.0f);
  EXPECT_EQ(Get<game::PlayerController>("Player").JumpY, 1.0f);
}

TEST_F(PlayerTest, InternalStateCannotBeSetByAScene) {
  // A scene naming any of these fields must fail to load with a message containing that name. An
  // accepted field would give no such message and fail the check.
  for (const char* field : {"onGround", "currentJump", "gameEnd", "hasGameStarted", "max_jump"}) {
    std::string error = rt->LoadSceneFromText(
        "Bad", 0,
        R"({"objects": [{"name": "P", "components": [{"type": "PlayerController", ")" +
            std::string(field) + R"(": 1}]}]})");
    EXPECT_NE(error.find(field), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tj::test
