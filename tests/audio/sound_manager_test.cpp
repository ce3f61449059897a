// Sound cues and the mute toggle: which source each cue plays, the saved "SoundIconOn" setting
// at start and on click, the icon, the engine-wide pause and its life across scene changes.
#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/audio_on_off.h"
#include "platform/ui/image.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// A scene with sounds and a sound button; the icon fields are left out when empty.
std::string ButtonScene(const std::string& onIcon = "on", const std::string& offIcon = "off") {
  std::string icons;
  // An empty name leaves the field out altogether, which is how the tests get a button with an
  // unassigned icon.
  if (!onIcon.empty()) icons += R"(, "soundOnIcon": ")" + onIcon + "\"";
  if (!offIcon.empty()) icons += R"(, "soundOffIcon": ")" + offIcon + "\"";
  return R"({"objects": [)" + SoundsObject() + R"(,
      {"name": "SoundButton", "components": [{"type": "Image", "sprite": "scene"},
        {"type": "AudioOnOff")" +
         icons + "}]}]}";
}

// Built during static initialisation, before any fixture exists, so it can use only helpers that
// need no running scene.
const std::string kNoButtonScene = R"({"objects": [)" + SoundsObject() + "]}";

class SoundTest : public SceneFixture {
 protected:
  std::string Sprite() { return Get<tj::Image>("SoundButton").Sprite(); }
  void Click() { Get<game::AudioOnOff>("SoundButton").OnSoundButtonClick(); }
  // Deleting first lets nullopt stand for a key that is absent, which the tests keep apart from a
  // stored 0.
  void Stored(std::optional<std::int32_t> value) {
    store.DeleteKey("SoundIconOn");
    if (value) store.SetInt("SoundIconOn", *value);
  }
  std::optional<std::int32_t> StoredValue() const {
    // Asking HasKey first keeps a missing key (nullopt) distinct from a stored -1, which equals
    // the fallback used below.
    if (!store.HasKey("SoundIconOn")) return std::nullopt;
    return store.GetInt("SoundIconOn", -1);
  }
};

TEST_F(SoundTest, EachCuePlaysItsOwnSourceAndIgnoresThePause) {
  // The scene has no sound button on purpose: with nothing stored, a button's start would pause
  // the audio and the first two cues would not be heard either.
  Load(kNoButtonScene);
  Frames(1);
  game::SoundManager& sounds = *game::SoundManager::singleton;
  sounds.OnButtonClickSound();
  sounds.OnPlayerFallOnFloorSound();
  // The pause falls between the second and third cue, so plays 0 and 1 are audible and plays 2 and
  // 3 are only recorded.
  rt->SetAudioPaused(true);
  sounds.OnFinishGameSound();
  sounds.OnPlayerBuySkin();
  EXPECT_EQ(Clips(), (std::vector<std::string>{"click.wav", "fall.wav", "finish.wav", "buy.wav"}));
  ASSERT_EQ(audio->Plays().size(), 4u);
  EXPECT_TRUE(audio->Plays()[1].Heard());
  EXPECT_FALSE(audio->Plays()[2].Heard()) << "muted cues are still started, and not heard";
  EXPECT_FALSE(audio->Plays()[3].Heard());
}

TEST_F(SoundTest, SecondSoundManagerDestroysItsOwnObjectAndTheFirstPlays) {
  Load(R"({"objects": [)" + SoundsObject("SoundsA") + ", " + SoundsObject("SoundsB", "x") + "]}");
  // No frame has run since the load, so the second manager must have removed its object during the
  // load itself.
  EXPECT_EQ(rt->ActiveScene()->Find("SoundsB"), nullptr);
  EXPECT_EQ(&game::SoundManager::singleton->Object(), &Obj("SoundsA"));
  game::SoundManager::singleton->OnButtonClickSound();
  EXPECT_EQ(Clips(), std::vector<std::string>{"click.wav"});
}

TEST_F(SoundTest, NextScenesManagerTakesOverOnceTheOldSceneIsGone) {
  Load(R"({"objects": [)" + SoundsObject("Old") + "]}");
  // The old manager has to let go of the singleton before the new one registers. Otherwise the new
  // one would count as a second manager and destroy its own object, as in the test above.
  Load(R"({"objects": [)" + SoundsObject("New") + "]}");
  ASSERT_TRUE(game::SoundManager::singleton);
  EXPECT_EQ(&game::SoundManager::singleton->Object(), &Obj("New"));
}

TEST_F(SoundTest, StartAppliesTheSavedSetting) {
  struct Case {
    const char* what;
    std::optional<std::int32_t> stored;
    std::string onIcon, offIcon;
    bool pausedBefore;
    std::string sprite;
    bool pausedAfter;
  };
  // Where the setting should act, pausedBefore is the opposite of pausedAfter, so a start step
  // that does nothing fails. For the inert values 5 and -1 the two are equal, and 5 is tried with
  // both pause states.
  const Case cases[] = {
      {"first launch counts as muted", std::nullopt, "on", "off", false, "off", true},
      {"stored 1", 1, "on", "off", true, "on", false},
      {"stored 0", 0, "on", "off", false, "off", true},
      {"stored 0, no off icon: the scene's sprite stays", 0, "on", "", false, "scene", true},
      {"stored 1, no on icon: the scene's sprite stays", 1, "", "off", true, "scene", false},
      {"stored 5 leaves the pause off", 5, "on", "off", false, "scene", false},
      {"stored 5 leaves the pause on", 5, "on", "off", true, "scene", true},
      {"stored -1", -1, "on", "off", true, "scene", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stored(c.stored);
    // The pause belongs to the runtime and not to the scene, so it can be set before the load and
    // is still there when the button's start step runs.
    rt->SetAudioPaused(c.pausedBefore);
    Load(ButtonScene(c.onIcon, c.offIcon));
    Frames(1);
    EXPECT_EQ(Sprite(), c.sprite);
    EXPECT_EQ(rt->AudioPaused(), c.pausedAfter);
    EXPECT_EQ(audio->Paused(), c.pausedAfter) << "the pause reaches the output";
    // Comparing optionals also covers the first row: the absent key is treated as muted, yet must
    // still be absent afterwards.
    EXPECT_EQ(StoredValue(), c.stored) << "the start writes nothing";
  }
  // The plays are not cleared between rows, so this one check covers every start above.
  EXPECT_TRUE(audio->Plays().empty()) << "the start plays no cue";
}

TEST_F(SoundTest, FirstClickOfAFirstLaunchUnmutesWithTheCueStartedWhileStillPaused) {
  Load(ButtonScene());
  Frames(1);
  ASSERT_TRUE(rt->AudioPaused());
  // The absent key acts like a stored 0, so the first click writes 1.
  Click();
  EXPECT_EQ(StoredValue(), 1);
  EXPECT_EQ(Sprite(), "on");
  EXPECT_FALSE(rt->AudioPaused());
  // An assertion and not an expectation, because the next line indexes the first play.
  ASSERT_EQ(Clips(), std::vector<std::string>{"click.wav"});
  EXPECT_TRUE(audio->Plays()[0].pausedAtThatMoment) << "the cue comes before the pause clears";

  // The same order shows from the other side here: the cue starts first and the pause is set after
  // it, so this click is audible while the unmuting one was not.
  Click();
  EXPECT_EQ(StoredValue(), 0);
  EXPECT_EQ(Sprite(), "off");
  EXPECT_TRUE(rt->AudioPaused());
  ASSERT_EQ(Clips().size(), 2u);
  EXPECT_TRUE(audio->Plays()[1].Heard()) << "the muting click is heard: it precedes the pause";
}

TEST_F(SoundTest, ClickFromOnMutesAndTwoClicksComeBackToTheStart) {
  // Starts from a stored 1 where the test above starts from no key, so the round trip is 1, 0, 1.
  Stored(1);
  Load(ButtonScene());
  Frames(1);
  Click();
  EXPECT_EQ(StoredValue(), 0);
  EXPECT_EQ(Sprite(), "off");
  EXPECT_TRUE(rt->AudioPaused());
  Click();
  EXPECT_EQ(StoredValue(), 1);
  EXPECT_EQ(Sprite(), "on");
  EXPECT_FALSE(rt->AudioPaused());
  EXPECT_EQ(Clips().size(), 2u);
}

TEST_F(SoundTest, InertStoredValueMakesTheClickDoNothing) {
  Stored(5);
  // With the pause on beforehand, a click that wrongly unmuted would show. The value 5 is neither
  // 0 nor 1, so the click must not write, swap the icon or play its cue.
  rt->SetAudioPaused(true);
  Load(ButtonScene());
  Frames(1);
  Click();
  Click();
  EXPECT_EQ(StoredValue(), 5);
  EXPECT_EQ(Sprite(), "scene");
  EXPECT_TRUE(rt->AudioPaused());
  EXPECT_TRUE(audio->Plays().empty());
}

TEST_F(SoundTest, ClickWithAnUnassignedIconLeavesTheWidgetWithNoSprite) {
  Stored(1);
  Load(ButtonScene("on", ""));
  Frames(1);
  Click();
  // This differs from the start step, which keeps the scene's sprite when the icon is unassigned.
  // The click replaces the sprite regardless, and the mute still takes effect.
  EXPECT_EQ(Sprite(), "");
  EXPECT_TRUE(rt->AudioPaused());
}

TEST_F(SoundTest, SettingIsWrittenButNotFlushed) {
  Load(ButtonScene());
  Frames(1);
  Click();
  EXPECT_EQ(StoredValue(), 1);
  // StoredValue() reads the store in memory and OnDisk() what has been saved, so the two disagree
  // until a flush.
  EXPECT_EQ(OnDisk().count("SoundIconOn"), 0u);
  store.Flush();
  EXPECT_EQ(OnDisk().at("SoundIconOn"), 1) << "a later flush by another step carries it";
}

TEST_F(SoundTest, PauseLastsAcrossSceneChangesAndEachSoundButtonReappliesTheSetting) {
  Stored(1);
  Load(ButtonScene());
  Frames(1);
  Click();
  ASSERT_TRUE(rt->AudioPaused());
  Load(kNoButtonScene);
  // A few frames give the new scene's start steps the chance to clear the pause, which none of
  // them may do.
  Frames(3);
  EXPECT_TRUE(rt->AudioPaused()) << "a scene without a sound button keeps the pause";
  game::SoundManager::singleton->OnPlayerFallOnFloorSound();
  EXPECT_FALSE(audio->Plays().back().Heard());

  // The setting changed behind the button's back is what the next scene's button applies.
  store.SetInt("SoundIconOn", 1);
  // The click above stored 0 and the line before put 1 in its place without touching the pause, so
  // only the new button's start step can lift it.
  Load(ButtonScene());
  Frames(1);
  EXPECT_FALSE(rt->AudioPaused());
  EXPECT_EQ(Sprite(), "on");
}

TEST_F(SoundTest, IconNamesOutsideTheSpritesFolderAreRefusedAtLoad) {
  // Calls the loader directly because the refusal comes back as text, which must name the
  // offending field.
  std::string error = rt->LoadSceneFromText(
      "Bad", 0,
      R"({"objects": [{"name": "B", "components": [{"type": "AudioOnOff", "soundOnIcon": "../x"}]}]})");
  EXPECT_NE(error.find("soundOnIcon"), std::string::npos) << error;
}

}  // namespace
}  // namespace tj::test
