// The settings button: it alternates the open and close states with a click cue each time.
#include "audio/settings_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

using SettingsButtonTest = SceneFixture;

// Open and close animators on their own objects, or both fields on one animator.
std::string SettingsScene(const std::string& startOpen, bool oneAnimator) {
  const std::vector<std::string> states = {"SettingsButtonOpen", "SettingsButtonClose"};
  // Every animator carries both states, so which animator plays which state is decided by the
  // button and not by what the scene allows.
  std::string animators = AnimatorObject("PanelOpen", states);
  if (!oneAnimator) animators += ", " + AnimatorObject("PanelClose", states);
  // startOpen is pasted straight after the settingsAnimClose value, so a non-empty one must bring
  // its own leading comma, as in `, "isSettingsOpen": true`.
  return R"({"objects": [)" + animators + ", " + SoundsObject() + R"(,
      {"name": "Settings", "components": [{"type": "SettingsButton",
        "settingsAnimOpen": "PanelOpen", "settingsAnimClose": ")" +
         (oneAnimator ? "PanelOpen" : "PanelClose") + "\"" + startOpen + "}]}]}";
}

TEST_F(SettingsButtonTest, SettingsButtonAlternatesOpenAndCloseWithAClickCueEachTime) {
  struct Case {
    const char* what;
    std::string sceneFlag;
    bool oneAnimator;
    // After each click: the animator that played and its state.
    std::vector<std::pair<std::string, std::string>> plays;
  };
  const Case cases[] = {
      {"fresh scene: open, close, open",
       "",
       false,
       {{"PanelOpen", "SettingsButtonOpen"},
        {"PanelClose", "SettingsButtonClose"},
        {"PanelOpen", "SettingsButtonOpen"}}},
      {"scene starts open: close first",
       R"(, "isSettingsOpen": true)",
       false,
       {{"PanelClose", "SettingsButtonClose"}, {"PanelOpen", "SettingsButtonOpen"}}},
      {"one animator with both states",
       "",
       true,
       {{"PanelOpen", "SettingsButtonOpen"}, {"PanelOpen", "SettingsButtonClose"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one recorder. Without this the second row's first click would count as cue 4,
    // after the three clicks of the first row, and not as cue 1.
    audio->ClearPlays();
    Load(SettingsScene(c.sceneFlag, c.oneAnimator));
    Frames(1);
    auto& button = Get<game::SettingsButton>("Settings");
    // The expected flag starts from the loaded component, so the loop checks only that each click
    // flips it. The starting state itself is pinned by which animator must play first.
    bool open = button.isSettingsOpen;
    for (std::size_t i = 0; i < c.plays.size(); ++i) {
      button.OnSettingsButtonClick();
      open = !open;
      EXPECT_EQ(button.isSettingsOpen, open) << "click " << i + 1;
      // Only the animator this click should drive is looked at. In the one-animator row both
      // clicks name PanelOpen, so the second must replace the open state with the close state.
      EXPECT_EQ(Get<tj::Animator>(c.plays[i].first).CurrentState(), c.plays[i].second)
          << "click " << i + 1;
      EXPECT_EQ(Clips().size(), i + 1) << "one click cue per click";
    }
  }
}

TEST_F(SettingsButtonTest, SettingsButtonClosesAgainWhileTheOpeningStillRuns) {
  Load(SettingsScene("", false));
  Frames(1);
  auto& button = Get<game::SettingsButton>("Settings");
  button.OnSettingsButtonClick();
  Frames(2);
  // Guards the premise: if the opening had already ended after two frames, the second click would
  // no longer interrupt anything and the test would prove nothing.
  ASSERT_TRUE(Get<tj::Animator>("PanelOpen").Playing());
  button.OnSettingsButtonClick();
  EXPECT_FALSE(button.isSettingsOpen);
  EXPECT_EQ(Get<tj::Animator>("PanelClose").CurrentState(), "SettingsButtonClose");
}

}  // namespace
}  // namespace tj::test
