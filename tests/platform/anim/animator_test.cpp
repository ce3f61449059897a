// Animator playback: starting and restarting states, looping, holding, active and colour keys.
#include "platform/anim/animator.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/load/component_registry.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"
#include "platform/time/frame_length.h"
#include "platform/ui/image.h"
#include "tests/test_support.h"

namespace {

// Loads small scenes from JSON text, plays states by name and compares the animated object with
// the values the keys give at a known frame. Each test loads first, then plays a state or relies
// on the default one, then runs frames. The frame that starts a state shows time 0 and each later
// one adds 1/60 s, which is why many counts are written as 1 + n. Load returns an empty text on
// success and the error message otherwise.
class AnimatorTest : public tj::test::SceneFixture {
 protected:
  // One object "Box" with a child "Lid" and an animator whose states are `states`.
  std::string Load(const std::string& states, const std::string& extra = "") {
    // The extra text is pasted in right after the component's type, so it has to begin with a
    // comma, as in `, "defaultState": "Slide"`. The states text is inserted as it stands and must
    // be a complete JSON value.
    return rt->LoadSceneFromText("T", 0,
                                 R"({"objects": [{"name": "Box", "components": [
        {"type": "Animator")" + extra +
                                     R"(, "states": )" + states + R"(}],
        "children": [{"name": "Lid", "position": [0, 5, 0]}]}]})");
  }
  // These helpers look the object up afresh on each call and do not check for null, so they may be
  // used only after a Load that succeeded.
  tj::SceneObject& Box() { return *rt->ActiveScene()->Find("Box"); }
  tj::SceneObject& Lid() { return *rt->ActiveScene()->Find("Box/Lid"); }
  tj::Animator& Anim() { return *Box().GetComponent<tj::Animator>(); }
};

// Box slides from x 0 to x 2 in one second and stays there.
const char* kSlide = R"({"Slide": {"duration": 1, "tracks": [{"property": "localPosition",
    "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [2, 0, 0]}]}]}})";

TEST_F(AnimatorTest, SecondPlayMidClipStartsFromTheBeginning) {
  ASSERT_EQ(Load(kSlide), "");
  Anim().Play("Slide");
  Frames(31);  // the first frame shows t = 0, then 30 frames of 1/60 s
  ASSERT_NEAR(Anim().CurrentTime(), 0.5, 1e-6);
  ASSERT_NEAR(Box().GetTransform().LocalPosition().x, 1.0f, 1e-4f);

  Anim().Play("Slide");
  // Play resets the time at once, but the object keeps its old position until the next frame
  // writes the first key.
  EXPECT_EQ(Anim().CurrentTime(), 0.0);
  Frames(1);
  EXPECT_NEAR(Box().GetTransform().LocalPosition().x, 0.0f, 1e-6f) << "restart shows the start";
  // Fifteen frames are 0.25 s, a quarter of the way from 0 to 2, which gives 0.5.
  Frames(15);
  EXPECT_NEAR(Anim().CurrentTime(), 0.25, 1e-6);
  EXPECT_NEAR(Box().GetTransform().LocalPosition().x, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownStateChangesNothing) {
  ASSERT_EQ(Load(kSlide), "");
  Anim().Play("Nope");
  Frames(5);
  // The name stays empty until a known state has been played.
  EXPECT_EQ(Anim().CurrentState(), "");
  EXPECT_FALSE(Anim().Playing());
  EXPECT_EQ(Box().GetTransform().LocalPosition(), glm::vec3(0.0f));

  Anim().Play("Slide");
  Frames(31);
  // The time is read with no frame in between, so a Play that stopped or reset the running state
  // would show here at once.
  Anim().Play("Nope");
  EXPECT_EQ(Anim().CurrentState(), "Slide");
  EXPECT_NEAR(Anim().CurrentTime(), 0.5, 1e-6) << "the running state is not restarted";
  Frames(15);
  EXPECT_NEAR(Anim().CurrentTime(), 0.75, 1e-6) << "and it runs on";
  EXPECT_TRUE(log.Lines().empty()) << "engine warnings stay out of the game's debug log";
}

TEST_F(AnimatorTest, LoopingClipWrapsAndNonLoopingHoldsItsLastKeys) {
  ASSERT_EQ(Load(R"({"Spin": {"duration": 1, "loop": true, "tracks": [{"property": "rotation",
      "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 0, 360]}]}]},
      "Grow": {"duration": 0.5, "tracks": [{"property": "localScale",
      "keys": [{"t": 0, "value": [1, 1, 1]}, {"t": 0.5, "value": [3, 3, 3]}]}]}})"),
            "");
  Anim().Play("Spin");
  // At 1.25 s a one-second loop has wrapped to 0.25 s, and a quarter of 360 degrees is 90.
  Frames(1 + 75);  // 1.25 s
  EXPECT_NEAR(Anim().CurrentTime(), 0.25, 1e-6);
  EXPECT_NEAR(Box().GetTransform().LocalEulerAngles().z, 90.0f, 1e-3f);
  EXPECT_TRUE(Anim().Playing());

  Anim().Play("Grow");
  // Sixty frames are one second, twice the length of this state, so the time must stop at 0.5 and
  // not run on.
  Frames(1 + 60);
  EXPECT_NEAR(Anim().CurrentTime(), 0.5, 1e-9) << "held at the end";
  EXPECT_FALSE(Anim().Playing());
  EXPECT_EQ(Box().GetTransform().LocalScale(), glm::vec3(3.0f));
  // Changing state does not put back what the old one wrote: the angle keeps its last value of 90.
  EXPECT_NEAR(Box().GetTransform().LocalEulerAngles().z, 90.0f, 1e-3f)
      << "the other state's track is no longer written";

  // Once held, the object is free for other code to move.
  Box().GetTransform().SetLocalScale(glm::vec3(7.0f));
  Frames(3);
  // A holding animator that still wrote its last key in each frame would have set the scale back
  // to 3.
  EXPECT_EQ(Box().GetTransform().LocalScale(), glm::vec3(7.0f));
}

TEST_F(AnimatorTest, ActiveKeysSwitchAChildStepwise) {
  ASSERT_EQ(Load(R"({"Blink": {"duration": 1, "loop": true, "tracks": [{"path": "Lid",
      "property": "active", "keys": [{"t": 0, "value": true}, {"t": 0.5, "value": false}]}]}})"),
            "");
  struct Case {
    // A key takes effect exactly at its own time, so frame 30 (0.5 s) is already off, and nothing
    // is blended between keys. Frame 60 wraps to 0 and is on again, and frame 95 is 1.583 s, which
    // wraps to 0.583 s and is off.
    int frames;  // frames after the one that starts the state
    bool active;
  } cases[] = {{0, true}, {29, true}, {30, false}, {59, false}, {60, true}, {95, false}};
  Anim().Play("Blink");
  // Starts at -1 so that the first case runs one frame, the one that starts the state. From then
  // on each case runs only the difference from the one before, so the cases must be in rising
  // order.
  int done = -1;
  for (const Case& c : cases) {
    Frames(c.frames - done);
    done = c.frames;
    EXPECT_EQ(Lid().ActiveFlag(), c.active) << "at " << c.frames << " frames";
  }
}

TEST_F(AnimatorTest, DefaultStatePlaysAtStartAndAnInactiveObjectDoesNotAdvance) {
  ASSERT_EQ(Load(kSlide, R"(, "defaultState": "Slide")"), "");
  Frames(1 + 30);
  EXPECT_EQ(Anim().CurrentState(), "Slide");
  EXPECT_NEAR(Anim().CurrentTime(), 0.5, 1e-6);

  Box().SetActive(false);
  // The time stands still while the object is off and carries on from there afterwards: 0.5 s plus
  // 6 frames is 0.6 s. There is no restart, even though the state is the default one.
  Frames(20);
  EXPECT_NEAR(Anim().CurrentTime(), 0.5, 1e-6);
  Box().SetActive(true);
  Frames(6);
  EXPECT_NEAR(Anim().CurrentTime(), 0.6, 1e-6);
}

TEST_F(AnimatorTest, PlayBeforeStartWinsOverTheDefaultState) {
  ASSERT_EQ(Load(R"({"A": {"duration": 1, "tracks": []}, "B": {"duration": 1, "tracks": []}})",
                 R"(, "defaultState": "A")"),
            "");
  // The default state is applied only when the object starts, in its first frame. It must not
  // replace a state that was asked for between the load and that frame.
  Anim().Play("B");
  Frames(2);
  EXPECT_EQ(Anim().CurrentState(), "B");
}

TEST_F(AnimatorTest, ACopyAnimatesItsOwnChildAndStartsFresh) {
  ASSERT_EQ(Load(R"({"Lift": {"duration": 1, "tracks": [{"path": "Lid", "property":
      "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 4, 0]}]}]}})"),
            "");
  Anim().Play("Lift");
  // The original is halfway through when it is copied, so a copy that took over the playing state
  // would show it in the next checks.
  Frames(31);
  tj::SceneObject& copy = rt->ActiveScene()->Copy(Box(), {10, 0, 0}, {0, 0, 0});
  auto* copyAnim = copy.GetComponent<tj::Animator>();
  ASSERT_NE(copyAnim, nullptr);
  EXPECT_EQ(copyAnim->CurrentState(), "");
  copyAnim->Play("Lift");
  Frames(1 + 15);
  tj::SceneObject* copyLid = copy.Find("Lid");
  ASSERT_NE(copyLid, nullptr);
  // The copy is at 0.25 s, so its lid is at 1. The original has run 16 frames more and is near
  // 3.07, so the two values would differ clearly if both animators wrote to the same lid.
  EXPECT_NEAR(copyLid->GetTransform().LocalPosition().y, 1.0f, 1e-4f);
  EXPECT_NEAR(Lid().GetTransform().LocalPosition().y, 4.0f * (0.5f + 16.0f / 60), 1e-4f)
      << "the original runs on";
}

TEST_F(AnimatorTest, ColourTrackColoursAnImage) {
  ASSERT_EQ(rt->LoadSceneFromText("T", 0, R"({"objects": [{"name": "Panel", "components": [
      {"type": "Image", "color": [0, 0, 0, 255]},
      {"type": "Animator", "states": {"Flash": {"tracks": [{"property": "color",
       "keys": [{"t": 0, "value": [0, 0, 0, 0]}, {"t": 1, "value": [200, 100, 50, 254]}]}]}}}]}]})"),
            "");
  tj::SceneObject& panel = *rt->ActiveScene()->Find("Panel");
  panel.GetComponent<tj::Animator>()->Play("Flash");
  // Halfway between the keys each channel has half its final value, alpha included: 254 gives 127.
  // The state sets no duration, yet the track runs to its last key at 1 s.
  Frames(1 + 30);
  EXPECT_EQ(panel.GetComponent<tj::Image>()->GetColor(), (tj::Color{100, 50, 25, 127}));
  // At 1.5 s the clip is past its last key and holds that colour.
  Frames(60);
  EXPECT_EQ(panel.GetComponent<tj::Image>()->GetColor(), (tj::Color{200, 100, 50, 254}));
}

// How scene data moves platforms: a looping clip on a kinematic body, which the physics
// follows at its next step.
TEST_F(AnimatorTest, LoopingClipMovesAKinematicPlatformAndItsBody) {
  ASSERT_EQ(rt->LoadSceneFromText("T", 0, R"({"objects": [{"name": "Platform",
      "position": [0, 1, 0], "components": [
      {"type": "RigidBody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [3, 0.5]},
      {"type": "Animator", "defaultState": "Patrol", "states": {"Patrol": {"duration": 2,
       "loop": true, "tracks": [{"property": "localPosition", "keys": [
       {"t": 0, "value": [0, 1, 0]}, {"t": 1, "value": [4, 1, 0]},
       {"t": 2, "value": [0, 1, 0]}]}]}}}]}]})"),
            "");
  tj::SceneObject& platform = *rt->ActiveScene()->Find("Platform");
  auto& body = *platform.GetComponent<tj::RigidBody>();
  struct Case {
    int frame;  // frames since the load
    float x;    // where the clip puts the platform
  } cases[] = {{1, 0.0f}, {31, 2.0f}, {61, 4.0f}, {91, 2.0f}, {121, 0.0f}, {136, 1.0f}};
  int done = 0;
  for (const Case& c : cases) {
    Frames(c.frame - done);
    done = c.frame;
    EXPECT_NEAR(platform.GetTransform().Position().x, c.x, 1e-3f) << "frame " << c.frame;
    EXPECT_NEAR(platform.GetTransform().Position().y, 1.0f, 1e-6f);
    // The next physics step takes the body to where the clip left the object.
    Frames(1);
    // The extra frame counts too, or every later case would be read one frame late. The clip has
    // already moved the object on in that frame, so the body is compared with the case's value and
    // not with the object's current position.
    ++done;
    ASSERT_NE(body.LinkedBody(), nullptr);
    EXPECT_NEAR(body.LinkedBody()->GetPosition().x, c.x, 1e-3f) << "frame " << c.frame;
  }
}

TEST_F(AnimatorTest, PrintsItsStateAndTime) {
  ASSERT_EQ(Load(kSlide), "");
  const tj::ComponentType* type = tj::ComponentRegistry::Instance().Find("Animator");
  ASSERT_NE(type, nullptr);
  Anim().Play("Slide");
  Frames(1 + 15);
  // Goes through the registered fields by name, so renaming a field or changing how its value is
  // formatted breaks this test.
  EXPECT_EQ(type->FindField("state")->print(Anim()), "Slide");
  EXPECT_EQ(type->FindField("time")->print(Anim()), "0.25");
  EXPECT_EQ(type->FindField("states")->print(Anim()), "Slide");
}

// Faults in animation data are load errors naming where they are; the scene stays out.
TEST_F(AnimatorTest, BadAnimationDataIsALoadErrorWithItsLocation) {
  struct Case {
    const char* states;
    const char* extra;
    // Only a part, because the full message also carries the place in the scene, which is checked
    // separately below.
    const char* expected;  // part of the message
  } cases[] = {
      {R"({"Open": {"tracks": [{"path": "Nope", "property": "active", "keys": [{"t": 0,
          "value": true}]}]}})",
       "", "states: Open/tracks/0/path: no object \"Nope\" below \"Box\""},
      {R"({"Open": {"tracks": [{"property": "wobble", "keys": [{"t": 0, "value": 1}]}]}})", "",
       "states: Open/tracks/0/property: unknown property \"wobble\""},
      {R"({"Open": {"tracks": [{"property": "localPosition", "keys": [{"t": 0, "value": true}]}]}})",
       "", "states: Open/tracks/0/keys/0/value: expected an array of 3 numbers"},
      {R"({"Open": {"tracks": [{"property": "active", "keys": [{"t": 0, "value": [1, 2, 3]}]}]}})",
       "", "Open/tracks/0/keys/0/value: expected true or false"},
      {R"({"Open": {"tracks": [{"property": "active", "keys": [{"t": 1, "value": true},
          {"t": 0.5, "value": false}]}]}})",
       "", "Open/tracks/0/keys/1/t: key times must not decrease"},
      {R"({"Open": {"duration": 0.5, "tracks": [{"property": "active", "keys": [{"t": 1,
          "value": true}]}]}})",
       "", "Open/duration: a key at 1 s lies past the duration of 0.5 s"},
      {R"({"Open": {"tracks": [{"property": "active", "keys": [{"t": -1, "value": true}]}]}})", "",
       "Open/tracks/0/keys/0/t: expected a number of at least 0, got -1"},
      {R"({"Open": {"duration": -2, "tracks": []}})", "",
       "Open/duration: expected a number of at least 0, got -2"},
      {R"({"Open": {"loop": true, "tracks": []}})", "",
       "Open/duration: a looping state needs a duration above 0"},
      {R"({"Open": {"speed": 2}})", "", "Open/speed: unknown state key"},
      {R"({"Open": {"tracks": [{"property": "color", "keys": [{"t": 0, "value": [1, 2, 3]}]}]}})",
       "", "Open/tracks/0/property: \"Box\" has no Image or Text"},
      {R"([1, 2])", "", "states: expected an object of states by name"},
      {R"({"Open": {}})", R"(, "defaultState": "Shut")",
       "defaultState: no state \"Shut\" in this animator (states: Open)"},
  };
  // No case loads successfully, so there must be no active scene after any of them. A good scene
  // loaded earlier in this test would break that check.
  for (const Case& c : cases) {
    std::string err = Load(c.states, c.extra);
    EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
    EXPECT_NE(err.find("/objects/0/components/0/"), std::string::npos) << err;
    EXPECT_EQ(rt->ActiveScene(), nullptr) << "nothing half-loaded: " << c.expected;
  }
  // The current state can be printed but not given in scene data. Setting it must be refused, even
  // with the name of a state that exists.
  EXPECT_NE(Load(R"({"Open": {}})", R"(, "state": "Open")").find("cannot be set"),
            std::string::npos);
}

}  // namespace
