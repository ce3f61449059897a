// The look-only components: a backdrop that follows its button, bursts and shakes that start
// when a panel appears, and the squash and dust of a landing. None of them touches the physics.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/fx/burst_on_show.h"
#include "platform/fx/camera_shake.h"
#include "platform/fx/landing_squash.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene.h"
#include "platform/ui/follow_active.h"
#include "tests/test_support.h"

namespace tj {
namespace {

using test::SceneFixture;

// Runs small scenes written as JSON through whole frames and checks the look-only components by
// their visible results: active flags, live particles, view offsets and model scale. A test loads
// its objects, steps frames, changes a panel or a body, then steps again, because the watching
// components react during a frame and not at the moment of the change. The landing tests build on
// the same fixture with a small physics scene, while the squash curve is tested as a plain
// function without a scene.
class Effects : public SceneFixture {
 protected:
  // Takes just the JSON array of objects and wraps it in the root object that a scene text needs.
  void LoadObjects(const std::string& objects) { Load("{\"objects\": " + objects + "}"); }
  SceneObject& Obj(const std::string& path) {
    SceneObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
};

// The follower starts out inactive and the leader active, so the first check already needs a copy
// to have happened. The follower is later shown by hand while the leader is hidden, which proves
// that the flag is copied again each frame and not just when the leader changes.
TEST_F(Effects, FollowerCopiesTheLeadersOwnActiveFlagEveryFrame) {
  LoadObjects(R"([
    {"name": "Gear"},
    {"name": "Backdrop", "active": false},
    {"name": "Keeper", "components": [
      {"type": "FollowActive", "leader": "Gear", "follower": "Backdrop"}]}])");
  Frames(1);
  EXPECT_TRUE(Obj("Backdrop").ActiveFlag()) << "shown with the gear from the first frame";
  Obj("Gear").SetActive(false);
  Frames(1);
  EXPECT_FALSE(Obj("Backdrop").ActiveFlag());
  Obj("Backdrop").SetActive(true);  // something else shows it again: the next frame hides it
  Frames(1);
  EXPECT_FALSE(Obj("Backdrop").ActiveFlag());
  Obj("Gear").SetActive(true);
  Frames(1);
  EXPECT_TRUE(Obj("Backdrop").ActiveFlag());
  rt->ActiveScene()->Destroy(Obj("Gear"));
  Frames(1);
  EXPECT_FALSE(Obj("Backdrop").ActiveFlag()) << "a leader that is gone counts as hidden";
}

// One scene holds a panel that starts hidden and one that is shown from the start, so an
// appearance can be told apart from merely being active. The particles live 0.5 seconds and the
// shake lasts 0.25, and both must be over after the long run of thirty frames.
TEST_F(Effects, BurstAndShakeStartOnlyWhenTheWatchedPanelAppears) {
  LoadObjects(R"([
    {"name": "Panel", "active": false},
    {"name": "Shown"},
    {"name": "Confetti", "components": [
      {"type": "ParticleSystem", "count": 10, "lifetime": 0.5},
      {"type": "BurstOnShow", "watch": "Panel"}]},
    {"name": "AlreadyShown", "components": [
      {"type": "ParticleSystem", "count": 10, "lifetime": 0.5},
      {"type": "BurstOnShow", "watch": "Shown"}]},
    {"name": "Camera", "components": [
      {"type": "CameraShake", "watch": "Panel", "amplitude": 0.5, "seconds": 0.25}]}])");
  // These look the component up again on each call, so no pointer is kept from one frame to the
  // next.
  auto burst = [&](const char* path) { return Obj(path).GetComponent<ParticleSystem>(); };
  auto shake = [&] { return Obj("Camera").GetComponent<CameraShake>(); };
  Frames(10);
  EXPECT_FALSE(burst("Confetti")->IsPlaying());
  EXPECT_FALSE(burst("AlreadyShown")->IsPlaying()) << "shown from the start is not an appearance";
  EXPECT_EQ(shake()->Offset(), glm::vec2(0.0f));

  Obj("Panel").SetActive(true);
  Frames(1);
  EXPECT_EQ(burst("Confetti")->Particles().size(), 10u);
  Frames(2);
  EXPECT_GT(glm::length(shake()->Offset()), 0.0f);
  // The limit is 0.5 * 1.25 = 0.625, which leaves a quarter over the amplitude for the length of
  // the two-axis offset.
  EXPECT_LE(glm::length(shake()->Offset()), 0.5f * 1.25f) << "within the amplitude";

  Frames(30);
  EXPECT_FALSE(burst("Confetti")->IsPlaying()) << "one burst while the panel stays up";
  EXPECT_EQ(shake()->Offset(), glm::vec2(0.0f)) << "the shake has died down";

  // The frame between hiding and showing lets the watcher see the panel hidden; without it there
  // would be no change to notice.
  Obj("Panel").SetActive(false);
  Frames(1);
  Obj("Panel").SetActive(true);
  Frames(1);
  EXPECT_TRUE(burst("Confetti")->IsPlaying()) << "a second appearance bursts again";
}

TEST_F(Effects, ShakeMovesTheDrawnViewNotTheCamera) {
  LoadObjects(R"([
    {"name": "Panel", "active": false},
    {"name": "Camera", "position": [1, 2, -10], "components": [{"type": "Camera"},
      {"type": "CameraShake", "watch": "Panel", "amplitude": 0.5, "seconds": 1}]}])");
  // The first frame sees the panel hidden, so switching it on afterwards counts as an appearance.
  // The shake lasts a full second and is still running when the frame is collected.
  Frames(1);
  Obj("Panel").SetActive(true);
  Frames(3);
  frame::FrameData frame;
  rt->CollectFrame(frame);
  EXPECT_GT(glm::length(frame.camera.viewOffset), 0.0f);
  EXPECT_EQ(frame.camera.position, glm::vec3(1, 2, -10));
  EXPECT_EQ(Obj("Camera").GetTransform().Position(), glm::vec3(1, 2, -10));
}

// An effect with nothing running rests from the engine step; starting one wakes it, it runs
// to its end as before, and then it rests again.
TEST_F(Effects, AnIdleEffectRestsUntilItStartsAndRunsToItsEndOnceWoken) {
  // Each effect here lasts 0.25 seconds, whether the scene calls it lifetime, seconds or duration,
  // so one loop can time them all. The model's scale is 2 so that the squash must return to the
  // model's own scale and not to 1.
  LoadObjects(R"([
    {"name": "Panel", "active": false},
    {"name": "Burst", "components": [{"type": "ParticleSystem", "count": 4, "lifetime": 0.25}]},
    {"name": "Camera", "components": [{"type": "Camera"},
      {"type": "CameraShake", "watch": "Panel", "seconds": 0.25}]},
    {"name": "Player", "components": [
      {"type": "LandingSquash", "model": "Player/Model", "seconds": 0.25}],
     "children": [{"name": "Model", "scale": [2, 2, 2]}]},
    {"name": "Box", "components": [{"type": "Animator", "states": {"Slide": {"duration": 0.25,
      "tracks": [{"property": "localPosition",
                  "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.25, "value": [2, 0, 0]}]}]}}}]}])");
  auto particles = [this] { return Obj("Burst").GetComponent<ParticleSystem>(); };
  auto shake = [this] { return Obj("Camera").GetComponent<CameraShake>(); };
  auto squash = [this] { return Obj("Player").GetComponent<LandingSquash>(); };
  auto animator = [this] { return Obj("Box").GetComponent<Animator>(); };
  // The fields are functions because a case is listed before its effect starts: the component, the
  // start and the running check are evaluated when the loop reaches them.
  struct Case {
    const char* effect;
    std::function<Component*()> component;
    std::function<void()> start;
    std::function<bool()> running;
  };
  const Case cases[] = {
      {"a burst", particles, [&] { particles()->Play(); },
       [&] { return particles()->IsPlaying(); }},
      {"a shake", shake, [&] { shake()->Shake(); },
       [&] { return shake()->Offset() != glm::vec2(0.0f); }},
      {"a squash", squash,
       [&] {
         Contact landing;
         // A normal pointing down is what makes this hand-made contact a landing; the player here
         // has no body or collider to produce one.
         landing.normal = {0.0f, -1.0f};
         squash()->OnContactBegin(landing);
       },
       [&] { return Obj("Player/Model").GetTransform().LocalScale() != glm::vec3(2.0f); }},
      {"a clip", animator, [&] { animator()->Play("Slide"); },
       [&] { return animator()->Playing(); }},
  };
  // Lets the scene start and the idle effects go to rest before the first check.
  Frames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    EXPECT_TRUE(c.component()->EngineStepResting()) << "nothing running";
    c.start();
    EXPECT_FALSE(c.component()->EngineStepResting());
    Frames(1);
    EXPECT_TRUE(c.running());
    // One frame has already run since the start, so these frames carry the effect past its 0.25
    // seconds.
    Frames(FramesFor(0.25));
    EXPECT_FALSE(c.running()) << "the engine steps ran it to its end";
    // Rest is checked one frame after the end, not in the frame that finishes the effect.
    Frames(1);
    EXPECT_TRUE(c.component()->EngineStepResting());
  }
}

// Checks the curve by ranges of the height factor. With an amount of 0.2 the lowest height is 1 -
// 0.2 = 0.8, reached at 0.3 / 3 = 0.1 seconds. The point at 0.2 is halfway through the return, so
// it has to lie between 0.85 and 0.95.
TEST(LandingSquashCurve, SquashesThenComesBackToRest) {
  const float amount = 0.2f, seconds = 0.3f;
  struct Case {
    float t;
    float minY, maxY;
  };
  const Case cases[] = {
      {-0.01f, 1.0f, 1.0f},  // none running
      {0.0f, 1.0f, 1.0f},    // starts from rest
      {0.1f, 0.8f, 0.801f},  // deepest at a third of the way
      {0.2f, 0.85f, 0.95f},  // on the way back
      {0.3f, 1.0f, 1.0f},    // back at rest at the end
  };
  for (const Case& c : cases) {
    const glm::vec3 s = LandingSquash::SquashAt(c.t, amount, seconds);
    EXPECT_GE(s.y, c.minY) << c.t;
    EXPECT_LE(s.y, c.maxY) << c.t;
    EXPECT_GE(s.x, 1.0f) << c.t << ": wider as it gets shorter";
    // The widening is the same on both level axes, so the model keeps its proportions seen from
    // above.
    EXPECT_EQ(s.x, s.z) << c.t;
  }
}

// The numbers fix where things end up. The floor is centred at y = -1 and 1 high, so its top is at
// -0.5 and the player, also 1 high, comes to rest at y = 0 after falling 2 units. The wall's near
// face is at x = 3 - 0.5 = 2.5, which stops the player's centre at x = 2. The dust waits at y =
// -30, far from the floor, so finding it there proves that it was moved.
class Landing : public Effects {
 protected:
  void SetUp() override {
    Effects::SetUp();
    LoadObjects(R"([
      {"name": "Floor", "position": [0, -1, 0], "scale": [20, 1, 1],
       "components": [{"type": "BoxCollider", "size": [1, 1]}]},
      {"name": "Wall", "position": [3, 2, 0], "scale": [1, 6, 1],
       "components": [{"type": "BoxCollider", "size": [1, 1]}]},
      {"name": "Dust", "position": [0, -30, 0], "components": [
        {"type": "ParticleSystem", "count": 5, "lifetime": 0.3}]},
      {"name": "Player", "position": [0, 2, 0], "components": [
        {"type": "RigidBody", "bodyType": "dynamic", "fixedRotation": true},
        {"type": "BoxCollider", "size": [1, 1]},
        {"type": "LandingSquash", "model": "Player/Model", "dust": "Dust", "seconds": 0.2}],
       "children": [{"name": "Model", "scale": [2, 2, 2]}]}])");
  }
};

TEST_F(Landing, ALandingSquashesTheModelOnlyAndRaisesDustWhereItLanded) {
  bool squashed = false;
  // Stops at the first squashed frame, so the dust and the body's scale are checked while the
  // effect is still young. The limit of 90 frames ends the test if no landing comes.
  for (int i = 0; i < 90 && !squashed; ++i) {
    Frames(1);
    squashed = Obj("Player/Model").GetTransform().LocalScale().y < 2.0f;
  }
  ASSERT_TRUE(squashed) << "the fall onto the floor squashes the model";
  EXPECT_EQ(Obj("Player").GetTransform().LocalScale(), glm::vec3(1.0f))
      << "the body with the collider keeps its scale";
  EXPECT_TRUE(Obj("Dust").GetComponent<ParticleSystem>()->IsPlaying());
  EXPECT_NEAR(Obj("Dust").GetTransform().Position().y, -0.5f, 0.05f) << "dust at the floor's top";
  // Twenty frames have to outlast the squash of 0.2 seconds.
  Frames(20);
  EXPECT_EQ(Obj("Player/Model").GetTransform().LocalScale(), glm::vec3(2.0f))
      << "back to the model's own scale";
}

TEST_F(Landing, BumpingIntoAWallIsNoLanding) {
  Frames(90);  // settle on the floor, squash done
  ASSERT_EQ(Obj("Player/Model").GetTransform().LocalScale(), glm::vec3(2.0f));
  // At speed 8 the 2 units to the wall take about a quarter of a second, well within the thirty
  // frames below.
  Obj("Player").GetComponent<RigidBody>()->SetVelocity({8, 0, 0});
  bool squashed = false;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // Remembers a squash from any frame, since one that had already ended would not show in the
    // final scale.
    squashed = squashed || Obj("Player/Model").GetTransform().LocalScale().y < 2.0f;
  }
  // The centre should stop near x = 2.5 - 0.5 = 2; the two bounds leave a little room on either
  // side for the solver.
  EXPECT_GT(Obj("Player").GetTransform().Position().x, 1.8f) << "it reached the wall";
  EXPECT_LT(Obj("Player").GetTransform().Position().x, 2.05f) << "and the wall stopped it";
  EXPECT_FALSE(squashed);
}

}  // namespace
}  // namespace tj
