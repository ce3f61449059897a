// Particle bursts: how many, where, how long they live, and that a run repeats exactly.
#include "platform/fx/particle_system.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime.h"
#include "platform/time/frame_length.h"
#include "tests/test_support.h"

namespace {

// Loads a scene with one object, "Fire" at (3, 4, 0), whose particle component gets its extra
// fields from the test, then steps frames and reads positions and colour back. Nothing is kept
// between steps: the helper finds the component again in the active scene, so a load must have
// succeeded before it is used. Distances are worked out from the frame length, while lifetimes are
// checked some frames to either side of their end, so one frame of rounding does not matter.
constexpr double kFrame = tj::kFrameSeconds;

class ParticleSystemTest : public tj::test::SceneFixture {
 protected:
  std::string Load(const std::string& fields) {
    // `fields` is pasted straight after the type, so it must start with a comma or be empty.
    return rt->LoadSceneFromText("T", 0,
                                 R"({"objects": [{"name": "Fire", "position": [3, 4, 0],
        "components": [{"type": "ParticleSystem")" +
                                     fields + "}]}]}");
  }
  tj::ParticleSystem& Ps() {
    return *rt->ActiveScene()->Find("Fire")->GetComponent<tj::ParticleSystem>();
  }
};

TEST_F(ParticleSystemTest, BurstSpawnsCountParticlesThatDieAfterLifetime) {
  ASSERT_EQ(Load(R"(, "count": 25, "lifetime": 0.5, "speed": 2, "gravity": 0)"), "");
  Frames(1);
  EXPECT_FALSE(Ps().IsPlaying()) << "nothing before Play without playOnStart";
  Ps().Play();
  ASSERT_EQ(Ps().Particles().size(), 25u);
  // Exact equality holds because no frame has run since Play.
  for (glm::vec3 p : Ps().Particles()) EXPECT_EQ(p, glm::vec3(3, 4, 0)) << "born at the object";

  Frames(10);
  ASSERT_EQ(Ps().Particles().size(), 25u);
  for (glm::vec3 p : Ps().Particles()) {
    float d = glm::length(p - glm::vec3(3, 4, 0));
    // Without gravity each flies straight at between half and all of `speed`.
    EXPECT_GE(d, 2.0f * 0.5f * 10 * kFrame - 1e-4f);
    // The slack of 1e-4 takes up the float rounding of ten added steps.
    EXPECT_LE(d, 2.0f * 10 * kFrame + 1e-4f);
  }
  Frames(18);  // 28 frames: short of 0.5 s
  EXPECT_EQ(Ps().Particles().size(), 25u);
  // 31 frames in total, just past 0.5 s.
  Frames(3);
  EXPECT_TRUE(Ps().Particles().empty());
  EXPECT_FALSE(Ps().IsPlaying());
}

TEST_F(ParticleSystemTest, GravityPullsAndParticlesFadeOut) {
  // With speed 0 gravity is the one thing that moves the particle, so x must stay exactly 3.
  ASSERT_EQ(Load(R"(, "count": 1, "speed": 0, "gravity": -10, "color": [255, 0, 0, 200])"), "");
  Frames(1);
  Ps().Play();
  Frames(30);
  ASSERT_EQ(Ps().Particles().size(), 1u);
  // Half of 10 times 0.5 squared is 1.25; asking for more than 1 leaves room for the error of
  // stepwise motion.
  EXPECT_LT(Ps().Particles()[0].y, 4.0f - 1.0f) << "about 1.25 units down after 0.5 s";
  EXPECT_EQ(Ps().Particles()[0].x, 3.0f);
  tj::Color c = Ps().ParticleColor(0);
  EXPECT_EQ(c.r, 255);
  EXPECT_NEAR(c.a, 100, 1) << "half its life left, half its alpha";
}

TEST_F(ParticleSystemTest, PlayOnStartAndASecondBurstAddsToTheFirst) {
  ASSERT_EQ(Load(R"(, "count": 10, "playOnStart": true)"), "");
  Frames(1);
  EXPECT_EQ(Ps().Particles().size(), 10u);
  Frames(30);
  Ps().Play();
  EXPECT_EQ(Ps().Particles().size(), 20u);
  // The first burst is now 61 frames old and the second 31.
  Frames(31);
  EXPECT_EQ(Ps().Particles().size(), 10u) << "the first burst has died, the second lives";
}

TEST_F(ParticleSystemTest, TheSameSceneGivesTheSameBurst) {
  auto run = [&] {
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a lambda returning the
    // particles cannot do.
    EXPECT_EQ(Load(R"(, "count": 8)"), "");
    Frames(1);
    Ps().Play();
    Frames(5);
    // The lambda returns a copy, so the first result outlives the second load.
    return Ps().Particles();
  };
  std::vector<glm::vec3> first = run();
  std::vector<glm::vec3> second = run();
  EXPECT_EQ(first, second);
  EXPECT_NE(first[0], first[1]) << "particles of one burst go different ways";
}

TEST_F(ParticleSystemTest, ACopyOfAPlayingTemplateStartsEmpty) {
  ASSERT_EQ(Load(R"(, "count": 5)"), "");
  Frames(1);
  Ps().Play();
  // The copy goes to the origin, away from the template, so a birth position taken from the
  // template would show.
  tj::SceneObject& copy =
      rt->ActiveScene()->Copy(*rt->ActiveScene()->Find("Fire"), {0, 0, 0}, {0, 0, 0});
  auto* copied = copy.GetComponent<tj::ParticleSystem>();
  EXPECT_FALSE(copied->IsPlaying());
  copied->Play();
  EXPECT_EQ(copied->Particles().front(), glm::vec3(0.0f)) << "born where the copy is";
}

TEST_F(ParticleSystemTest, BadFieldValuesAreLoadErrors) {
  struct Case {
    const char* fields;
    const char* expected;
  } cases[] = {
      {R"(, "count": -1)", "count: expected a whole number from 0 to 10000, got -1"},
      {R"(, "lifetime": 0)", "lifetime: expected a number above 0, got 0"},
      {R"(, "size": -0.5)", "size: expected a number from 0 to 1000000, got -0.5"},
      {R"(, "speed": "fast")", "speed: expected a number"},
  };
  for (const Case& c : cases) {
    std::string err = Load(c.fields);
    EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
  }
}

}  // namespace
