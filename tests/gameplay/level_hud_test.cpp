// The level HUD: the level label, the floor and finish tags, the replay button, and the
// progress bar's fill with its stop conditions and clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "flow/game_scene_manager.h"
#include "gameplay/progress_bar.h"
#include "gameplay/ui_manager.h"
#include "platform/scene/class_state.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

using ProgressBarTest = SceneFixture;

// The tags are chosen so the start-up tagging shows: Ground has none, FinishLine carries one that
// must be replaced, and Lava and Goal carry tags that must survive. Label's placeholder text tells
// an untouched label from a written one.
const char* const kHudScene = R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameSceneManager"}]},
    {"name": "UI", "components": [{"type": "UIManager", "levelNumber": "Label",
                                   "settingsFlip": null, "sound": "Label"}]},
    {"name": "Label", "components": [{"type": "Text", "text": "LEVEL ?"}]},
    {"name": "Ground"},
    {"name": "FinishLine", "tag": "Floor"},
    {"name": "Lava", "tag": "Floor"},
    {"name": "Goal", "tag": "Respawn"}]})";

class HudTest : public SceneFixture {
 protected:
  // The base SetUp runs first, so nothing it does can undo the flag. The flag is static, so it
  // holds for each scene a test loads rather than belonging to one manager object.
  void SetUp() override {
    SceneFixture::SetUp();
    game::GameSceneManager::loaded = true;  // these scenes are opened directly, not booted into
  }
};

// Each case loads the same scene text under another build index, so only the index can change the
// label: 0 reads 1, and 11 checks a two-digit number. The text is read on both sides of the first
// frame because that frame is what runs the manager's start.
TEST_F(HudTest, LabelReadsLevelAndTheBuildIndexPlusOne) {
  struct Case {
    int buildIndex;
    const char* label;
  };
  for (const Case c : {Case{0, "LEVEL 1"}, Case{3, "LEVEL 4"}, Case{11, "LEVEL 12"}}) {
    Load(kHudScene, c.buildIndex);
    EXPECT_EQ(Get<tj::Text>("Label").GetText(), "LEVEL ?") << "set at start, not at creation";
    Frames(1);
    EXPECT_EQ(Get<tj::Text>("Label").GetText(), c.label);
  }
}

TEST_F(HudTest, StartTagsTheGroundAndTheFinishLineAndLeavesOtherTags) {
  Load(kHudScene);
  Frames(1);
  EXPECT_EQ(Obj("Ground").Tag(), "Floor");
  EXPECT_EQ(Obj("FinishLine").Tag(), "FinishLine") << "the scene's tag is replaced";
  EXPECT_EQ(Obj("Lava").Tag(), "Floor");
  EXPECT_EQ(Obj("Goal").Tag(), "Respawn");
}

// No frame is run between the load and the checks, so the second manager's object has to be gone
// by the time loading returns. The singleton must still point at the first one, in scene order.
TEST_F(HudTest, SecondUiManagerInTheSceneDestroysItsOwnObject) {
  Load(R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameSceneManager"}]},
      {"name": "UI", "components": [{"type": "UIManager", "levelNumber": "Label"}]},
      {"name": "UI2", "components": [{"type": "UIManager", "levelNumber": "Label"}]},
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "Ground"}, {"name": "FinishLine"}]})");
  EXPECT_EQ(rt->ActiveScene()->Find("UI2"), nullptr);
  EXPECT_EQ(&game::UIManager::singleton->Object(), &Obj("UI"));
}

// All three levels share one text, so only the build index tells them apart: in the recorded loads
// and in the label, where index 2 reads "LEVEL 3".
TEST_F(HudTest, ReplayButtonReloadsTheCurrentLevelWhateverTheRunsState) {
  const std::string level = R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameSceneManager"}]},
      {"name": "UI", "components": [{"type": "UIManager", "levelNumber": "Label"}]},
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "Ground"}, {"name": "FinishLine"}]})";
  UseScenes({{"Level01", level}, {"Level02", level}, {"Level03", level}});
  game::GameSceneManager::loaded = true;
  ASSERT_EQ(rt->LoadSceneNow(2), "");
  Frames(1);
  Obj("Ground").SetActive(false);  // whatever happened in the run
  // A copy, not a reference, so the comparison at the end is against the values held before the
  // click.
  const auto before = store.Values();
  Get<game::UIManager>("UI").OnReplayButtonClick();
  EXPECT_EQ(loads.size(), 1u) << "the load waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(loads, (std::vector<int>{2, 2}));
  EXPECT_TRUE(Obj("Ground").ActiveFlag()) << "a fresh copy of the level";
  // The reload happened at the end of the last frame, so the new scene exists but has not started:
  // its label is still the empty text it was loaded with until one more frame runs.
  EXPECT_EQ(Get<tj::Text>("Label").GetText(), "");
  Frames(1);
  EXPECT_EQ(Get<tj::Text>("Label").GetText(), "LEVEL 3");
  EXPECT_EQ(store.Values(), before) << "no key changes";
}

// The bar follows "Player" towards "End"; the scene gives the bar a fill of 0.3.
std::string BarScene(glm::vec3 player, glm::vec3 end) {
  // std::to_string writes six decimals, enough for these positions. A NaN would not come out as
  // valid JSON, which is why the NaN case sets its position on the loaded object instead.
  auto v = [](glm::vec3 p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           "]";
  };
  return R"({"objects": [
      {"name": "Player", "position": )" +
         v(player) + R"(},
      {"name": "End", "position": )" +
         v(end) + R"(},
      {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.3},
        {"type": "ProgressBar", "player": "Player", "endLine": "End", "barImage": "Bar"}]}]})";
}

// The expected fill is 1 - distance / maxDistance, held at 0 from below. From (0, 3, -2) to (0, 3,
// 0) the distance is 2, so with a start distance of 5 the fill is 0.6. When the player's height is
// above the end line's or above maxDistance, the previous fill stays. With maxDistance 2, height
// 2.5 keeps 0.3, while height 2 gives 1 - 10 / 2 = -4, shown as 0.
TEST_F(ProgressBarTest, ProgressBarFillsWithTheDistanceLeftAndStandsStillWhenAStopTestHolds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Step {
    glm::vec3 player;
    float fill;
  };
  struct Case {
    const char* what;
    glm::vec3 start, end;
    float maxDistance;
    std::vector<Step> steps;  // the first is the first frame, at the start position
  };
  // The start distance from (0, 0, 0) to (10, 5, 0): the square root of 100 + 25, about 11.18.
  const float d = std::sqrt(125.0f);
  const Case cases[] = {
      {"at start 0, halfway 0.5, at the end line 1",
       {0, 0, 0},
       {10, 5, 0},
       d,
       {{{0, 0, 0}, 0.0f}, {{5, 2.5f, 0}, 0.5f}, {{10, 5, 0}, 1.0f}}},
      {"farther than at start shows empty",
       {0, 0, 0},
       {10, 5, 0},
       d,
       {{{0, 0, 0}, 0.0f}, {{-5, -2.5f, 0}, 0.0f}}},
      {"higher than the end line stands still; level with it passes",
       {0, 0, 0},
       {10, 5, 0},
       d,
       {{{0, 0, 0}, 0.0f}, {{5, 2.5f, 0}, 0.5f}, {{8, 6, 0}, 0.5f}, {{10, 5, 3}, 1.0f - 3.0f / d}}},
      {"a height above the start distance stands still; equal to it passes",
       {0, 10, 0},
       {0, 12, 0},
       2.0f,
       {{{0, 10, 0}, 0.3f}, {{0, 2.5f, 0}, 0.3f}, {{0, 2, 0}, 0.0f}, {{0, 11.5f, 0}, 0.0f}}},
      {"the distance is measured in three dimensions",
       {0, 0, -4},
       {0, 3, 0},
       5.0f,
       {{{0, 0, -4}, 0.0f}, {{0, 3, -2}, 0.6f}}},
      {"a height that is not a number stands still",
       {0, 0, 0},
       {10, 5, 0},
       d,
       {{{0, 0, 0}, 0.0f}, {{5, 2.5f, 0}, 0.5f}, {{nan, nan, nan}, 0.5f}}},
      {"starting at the end line keeps the scene's fill there",
       {1, 1, 1},
       {1, 1, 1},
       0.0f,
       {{{1, 1, 1}, 0.3f}, {{1, 0, 1}, 0.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(BarScene(c.start, c.end));
    EXPECT_FLOAT_EQ(Get<tj::Image>("Bar").Fill(), 0.3f) << "before the first frame";
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      // The position is set before the frame that must see it. Step 0 repeats the start position,
      // so the start distance is measured from there.
      Obj("Player").GetTransform().SetPosition(c.steps[i].player);
      Frames(1);
      EXPECT_NEAR(Get<tj::Image>("Bar").Fill(), c.steps[i].fill, 1e-5f) << "step " << i;
    }
    // Checked after the last step, so a bar that measured its start distance again as the player
    // moved would fail here.
    EXPECT_NEAR(Get<game::ProgressBar>("Bar").maxDistance, c.maxDistance, 1e-5f)
        << "set once, at start";
  }
}

// The bar keeps the fill it worked out while nothing it is worked out from changed: each of
// its inputs changed alone must move it, and a fill written elsewhere meanwhile is set back.
TEST_F(ProgressBarTest, ProgressBarFollowsEachOfItsInputsAloneAndSetsItsFillBackOverAnother) {
  // Fills follow 1 - distance / maxDistance: 6 of 10 left gives 0.4, 8 of 10 gives 0.2, 8 of 16
  // gives 0.5 and 6 of 16 gives 0.625. Each step builds on the state the one before it left, so
  // their order matters.
  struct Step {
    const char* what;
    glm::vec3 player, end;
    float maxDistance;
    float writtenBefore;  // a fill another part of the game sets before the frame; < 0: none
    float fill;
  };
  // The first frame starts 10 m from the end line, along x, and finds the bar empty.
  const Step steps[] = {
      {"the character moves", {4, 0, 0}, {10, 0, 0}, 10.0f, -1.0f, 0.4f},
      {"nothing moves, the fill written elsewhere", {4, 0, 0}, {10, 0, 0}, 10.0f, 0.9f, 0.4f},
      {"the end line moves", {4, 0, 0}, {12, 0, 0}, 10.0f, -1.0f, 0.2f},
      {"the start distance changes", {4, 0, 0}, {12, 0, 0}, 16.0f, -1.0f, 0.5f},
      {"back where the end line stood", {4, 0, 0}, {10, 0, 0}, 16.0f, -1.0f, 0.625f},
      {"a zero's sign alone", {4, 0, -0.0f}, {10, 0, 0}, 16.0f, 0.1f, 0.625f},
  };
  Load(BarScene({0, 0, 0}, {10, 0, 0}));
  Frames(1);
  ASSERT_NEAR(Get<tj::Image>("Bar").Fill(), 0.0f, 1e-5f);
  const Step* last = nullptr;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Only what the step changes is written.
    auto differs = [](glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) != 0; };
    // The comparison is by bytes because == holds 0.0 and -0.0 equal; with it the last step would
    // skip its write and test nothing new.
    if (!last || differs(s.player, last->player)) Obj("Player").GetTransform().SetPosition(s.player);
    if (!last || differs(s.end, last->end)) Obj("End").GetTransform().SetPosition(s.end);
    if (!last || s.maxDistance != last->maxDistance) {
      // Overwrites the distance measured at start, so the bar has to read the field again rather
      // than rely on a fill worked out from the old value.
      Get<game::ProgressBar>("Bar").maxDistance = s.maxDistance;
    }
    last = &s;
    // Written after the inputs and before the frame, so the bar's own update comes last. In the
    // second step no input changes, yet 0.9 must return to 0.4.
    if (s.writtenBefore >= 0.0f) Get<tj::Image>("Bar").SetFill(s.writtenBefore);
    Frames(1);
    EXPECT_NEAR(Get<tj::Image>("Bar").Fill(), s.fill, 1e-5f);
  }
}

}  // namespace
}  // namespace tj::test
