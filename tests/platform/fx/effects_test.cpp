// The look-only components: a backdrop that follows its button, bursts and shakes that start
// when a panel appears, and the squash and dust of a landing. None of them touches the physics.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/fx/burst_on_show.h"
#include "platform/fx/burst_on_spend.h"
#include "platform/fx/coin_flight.h"
#include "platform/fx/fill_on_show.h"
#include "platform/fx/waiting_caption.h"
#include "platform/fx/camera_shake.h"
#include "platform/fx/landing_squash.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/follow_active.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/test_support.h"

namespace tj {
namespace {

using test::SceneFixture;

// Scene tests for the look-only components. LoadObjects sets up a small scene from JSON, Obj finds
// objects by path, and each test changes something, runs frames and then reads the flags, scales,
// fills or particles that the components left behind.
class Effects : public SceneFixture {
 protected:
  // Callers pass only the array of objects; it is wrapped here as the "objects" member of the
  // document that Load takes.
  void LoadObjects(const std::string& objects) { Load("{\"objects\": " + objects + "}"); }
  // Looks an object up by its slash-separated path on each call, so it follows the scene through
  // reloads. The path must name an object that exists: EXPECT_NE records a miss but does not stop
  // the function before the dereference. Where an object may be gone, call Find and compare with
  // null instead.
  SceneObject& Obj(const std::string& path) {
    SceneObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
};

// The backdrop starts out opposite to its leader, so the first check can pass only if the flag was
// copied, not left as loaded.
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
  // The gear does not change here, so a follower that reacted only to changes of its leader would
  // leave the backdrop showing.
  Obj("Backdrop").SetActive(true);  // something else shows it again: the next frame hides it
  Frames(1);
  EXPECT_FALSE(Obj("Backdrop").ActiveFlag());
  Obj("Gear").SetActive(true);
  Frames(1);
  EXPECT_TRUE(Obj("Backdrop").ActiveFlag());
  // The gear is active when it is destroyed and the backdrop is showing, so the hiding checked
  // below can come only from the loss of the leader.
  rt->ActiveScene()->Destroy(Obj("Gear"));
  Frames(1);
  EXPECT_FALSE(Obj("Backdrop").ActiveFlag()) << "a leader that is gone counts as hidden";
}

TEST_F(Effects, BurstAndShakeStartOnlyWhenTheWatchedPanelAppears) {
  // Two emitters with the same settings differ only in what they watch: Panel starts hidden and is
  // shown later, while Shown is active from the load and so must not count as having appeared.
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
  auto burst = [&](const char* path) { return Obj(path).GetComponent<ParticleSystem>(); };
  auto shake = [&] { return Obj("Camera").GetComponent<CameraShake>(); };
  // Ten frames pass with nothing changed, which gives a watcher that mistakes its first look for
  // an appearance time to show it.
  Frames(10);
  EXPECT_FALSE(burst("Confetti")->IsPlaying());
  EXPECT_FALSE(burst("AlreadyShown")->IsPlaying()) << "shown from the start is not an appearance";
  EXPECT_EQ(shake()->Offset(), glm::vec2(0.0f));

  Obj("Panel").SetActive(true);
  Frames(1);
  EXPECT_EQ(burst("Confetti")->Particles().size(), 10u);
  Frames(2);
  EXPECT_GT(glm::length(shake()->Offset()), 0.0f);
  // The limit applies to the length of the two-axis offset: 0.5 * 1.25 = 0.625, so up to a quarter
  // over the amplitude passes.
  EXPECT_LE(glm::length(shake()->Offset()), 0.5f * 1.25f) << "within the amplitude";

  // The wait has to outlast both the 0.5 second particles and the 0.25 second shake. The panel
  // stays active throughout, so an emitter that restarted for as long as its panel shows would
  // still be playing.
  Frames(30);
  EXPECT_FALSE(burst("Confetti")->IsPlaying()) << "one burst while the panel stays up";
  EXPECT_EQ(shake()->Offset(), glm::vec2(0.0f)) << "the shake has died down";

  Obj("Panel").SetActive(false);
  // A frame has to run while the panel is hidden; without it the two switches would cancel out
  // between frames, with no hidden panel for the watcher to see.
  Frames(1);
  Obj("Panel").SetActive(true);
  Frames(1);
  EXPECT_TRUE(burst("Confetti")->IsPlaying()) << "a second appearance bursts again";
}

TEST_F(Effects, ShakeMovesTheDrawnViewNotTheCamera) {
  // The camera sits away from the origin at (1, 2, -10), so the exact comparisons below would
  // reveal a shake that was added to the position or that reset it.
  LoadObjects(R"([
    {"name": "Panel", "active": false},
    {"name": "Camera", "position": [1, 2, -10], "components": [{"type": "Camera"},
      {"type": "CameraShake", "watch": "Panel", "amplitude": 0.5, "seconds": 1}]}])");
  Frames(1);
  Obj("Panel").SetActive(true);
  Frames(3);
  // The shake is read from the collected frame, where viewOffset is a field apart from the
  // camera's position; both the frame's position and the transform must stay exactly as loaded.
  frame::FrameData frame;
  rt->CollectFrame(frame);
  EXPECT_GT(glm::length(frame.camera.viewOffset), 0.0f);
  EXPECT_EQ(frame.camera.position, glm::vec3(1, 2, -10));
  EXPECT_EQ(Obj("Camera").GetTransform().Position(), glm::vec3(1, 2, -10));
}

// An effect with nothing running rests from the engine step; starting one wakes it, it runs
// to its end as before, and then it rests again.
TEST_F(Effects, AnIdleEffectRestsUntilItStartsAndRunsToItsEndOnceWoken) {
  // Each of the four effects lasts 0.25 seconds, so one loop with one waiting time can serve them
  // all. The model's scale of 2 makes its rest value differ from a default scale of 1.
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
  // One row for each effect: how to reach its component, how to start it, and how to tell from
  // outside that it is running. The component is fetched as the base type because resting is asked
  // of it in the same way for all four.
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
         // A hand-made contact stands in for a real fall, so this scene needs no bodies or
         // colliders. The normal (0, -1) is what makes it count as a landing.
         Contact landing;
         landing.normal = {0.0f, -1.0f};
         squash()->OnContactBegin(landing);
       },
       [&] { return Obj("Player/Model").GetTransform().LocalScale() != glm::vec3(2.0f); }},
      {"a clip", animator, [&] { animator()->Play("Slide"); },
       [&] { return animator()->Playing(); }},
  };
  // Gives the freshly loaded effects steps in which to find that they have nothing to do, before
  // the loop asks whether they rest.
  Frames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    EXPECT_TRUE(c.component()->EngineStepResting()) << "nothing running";
    c.start();
    // Checked before any frame runs: starting an effect must wake it at once, since a component
    // still resting would be passed over by the engine step that should advance it.
    EXPECT_FALSE(c.component()->EngineStepResting());
    Frames(1);
    EXPECT_TRUE(c.running());
    // With the frame already run, this takes each effect past its 0.25 seconds. Rest is checked
    // only a frame later, so an effect may finish in one step and go to rest in the next.
    Frames(FramesFor(0.25));
    EXPECT_FALSE(c.running()) << "the engine steps ran it to its end";
    Frames(1);
    EXPECT_TRUE(c.component()->EngineStepResting());
  }
}

TEST(LandingSquashCurve, SquashesThenComesBackToRest) {
  // With these values the lowest height is 1 - 0.2 = 0.8, reached at 0.3 / 3 = 0.1 seconds; the
  // remaining 0.2 seconds are the way back.
  const float amount = 0.2f, seconds = 0.3f;
  struct Case {
    float t;
    float minY, maxY;
  };
  // Each row gives a range for y, since the exact easing is left open. At 0.2 seconds, halfway
  // back from 0.8 to 1, anything from 0.85 to 0.95 passes; the rows outside the motion and at its
  // two ends demand exactly 1.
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
    EXPECT_EQ(s.x, s.z) << c.t;
  }
}

// Adds real physics to the Effects helpers: a player that falls onto a floor beside a wall, so
// landings and side bumps come from the simulation rather than from hand-made contacts.
class Landing : public Effects {
 protected:
  void SetUp() override {
    // The base set-up comes first because LoadObjects relies on what it prepares.
    Effects::SetUp();
    // The checks below rest on this geometry. The floor is centred at y = -1 and 1 high, so its
    // top is at -0.5. The wall is centred at x = 3 and 1 wide, so its near face is at 2.5, and the
    // player, half a unit to each side, stops at x = 2. Dust starts far away at y = -30, so
    // finding it at the floor proves that it was moved.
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
  // Runs one frame at a time and stops at the first squashed one, because the dust and the body
  // have to be checked while the landing is still fresh. Ninety frames is the limit for the fall.
  for (int i = 0; i < 90 && !squashed; ++i) {
    Frames(1);
    // The model's own y scale is 2, so anything below that is a squash.
    squashed = Obj("Player/Model").GetTransform().LocalScale().y < 2.0f;
  }
  ASSERT_TRUE(squashed) << "the fall onto the floor squashes the model";
  EXPECT_EQ(Obj("Player").GetTransform().LocalScale(), glm::vec3(1.0f))
      << "the body with the collider keeps its scale";
  EXPECT_TRUE(Obj("Dust").GetComponent<ParticleSystem>()->IsPlaying());
  EXPECT_NEAR(Obj("Dust").GetTransform().Position().y, -0.5f, 0.05f) << "dust at the floor's top";
  // Enough frames to pass the squash's 0.2 seconds. The comparison after it is exact, so the scale
  // must be restored to the model's 2, not merely brought near it or set to 1.
  Frames(20);
  EXPECT_EQ(Obj("Player/Model").GetTransform().LocalScale(), glm::vec3(2.0f))
      << "back to the model's own scale";
}

TEST_F(Landing, BumpingIntoAWallIsNoLanding) {
  Frames(90);  // settle on the floor, squash done
  ASSERT_EQ(Obj("Player/Model").GetTransform().LocalScale(), glm::vec3(2.0f));
  // Sends the settled player sideways along the floor, so the new contact it makes is with the
  // wall.
  Obj("Player").GetComponent<RigidBody>()->SetVelocity({8, 0, 0});
  bool squashed = false;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // Collects the result over all the frames, since a squash could begin and end between the bump
    // and the last frame.
    squashed = squashed || Obj("Player/Model").GetTransform().LocalScale().y < 2.0f;
  }
  // The two limits bracket the expected stop at x = 2, which shows that the bump really happened;
  // without it, the lack of a squash would prove nothing.
  EXPECT_GT(Obj("Player").GetTransform().Position().x, 1.8f) << "it reached the wall";
  EXPECT_LT(Obj("Player").GetTransform().Position().x, 2.05f) << "and the wall stopped it";
  EXPECT_FALSE(squashed);
}

// A canvas with a balance label, the coin icon it flies to, the spot it flies from and three
// coins; the label's text is what the test changes, as the wallet would.
const char* const kCoinCanvas = R"([
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Coins", "components": [{"type": "UiRect", "anchor": [1, 1], "size": [200, 100]},
                                       {"type": "Text", "text": "10"}]},
      {"name": "Icon", "position": [-50, -50, 0], "components": [
        {"type": "UiRect", "anchor": [1, 1], "size": [90, 90]}]},
      {"name": "From", "components": [{"type": "UiRect", "size": [400, 100]}]},
      {"name": "Flight", "components": [{"type": "CoinFlight", "label": "Canvas/Coins",
         "target": "Canvas/Icon", "from": "Canvas/From", "seconds": 0.5}],
       "children": [
         {"name": "A", "active": false, "components": [{"type": "UiRect", "anchor": [0, 0]}]},
         {"name": "B", "active": false, "components": [{"type": "UiRect", "anchor": [0, 0]}]},
         {"name": "C", "active": false, "components": [{"type": "UiRect", "anchor": [0, 0]}]}]}]}])";

TEST_F(Effects, CoinsFlyToTheCounterAsTheBalanceShownRisesWithinAndAcrossScenes) {
  auto flying = [&] { return Obj("Canvas/Flight").GetComponent<CoinFlight>()->Flying(); };
  // Sets the label as the wallet would and runs the one frame in which the flight may notice it.
  auto shown = [&](const char* text) {
    Obj("Canvas/Coins").GetComponent<Text>()->SetText(text);
    Frames(1);
  };
  LoadObjects(kCoinCanvas);
  Frames(2);
  EXPECT_EQ(flying(), 0u) << "the balance a first scene starts with flies nowhere";
  struct Step {
    const char* what;
    const char* text;
    std::size_t flying;  // after the frame that shows it
  };
  // The rows run in order on one scene, and flights started earlier are still in the air, so the
  // counts add up. From 10, the texts 11 and 12 launch a coin each. The fall to 2 launches none
  // but becomes the new balance, "lots" is passed over, and 3 is then a gain of 1 over 2. At 4 all
  // three coins are already flying, so the count stays at 3.
  const Step steps[] = {
      {"one coin counted up", "11", 1},  {"the next", "12", 2},
      {"spent: none", "2", 2},           {"not a number: none", "lots", 2},
      {"counted up again", "3", 3},      {"more than there are coins: the rest wait", "4", 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    shown(step.text);
    EXPECT_EQ(flying(), step.flying);
  }
  // Taken while coin A is in the air and compared with zero further down, after the landing.
  const glm::vec3 mid = Obj("Canvas/Flight/A").GetTransform().LocalPosition();
  EXPECT_TRUE(Obj("Canvas/Flight/A").ActiveFlag()) << "a coin in flight is drawn";
  Frames(FramesFor(0.6));
  EXPECT_EQ(flying(), 0u) << "landed";
  EXPECT_FALSE(Obj("Canvas/Flight/A").ActiveFlag()) << "and hidden again";
  EXPECT_NE(mid, glm::vec3(0.0f)) << "it was on its way";

  // The next scene shows more than the last balance shown (an advert paid as the level
  // changed): a flock, one coin after another.
  LoadObjects(std::string(kCoinCanvas).replace(std::string(kCoinCanvas).find("\"10\""), 4, "\"504\""));
  // The last balance shown outlives its scene: it was 4, the new label says 504, and the gain of
  // 500 is held to the three coins that exist. Unlike the very first scene, this one therefore
  // starts a flock with its first frame.
  Frames(1);
  EXPECT_EQ(flying(), 3u) << "all the coins there are";
  EXPECT_TRUE(Obj("Canvas/Flight/A").ActiveFlag());
  // Flying() already counts a coin that is waiting its turn, so the count is 3 while C is still
  // hidden.
  EXPECT_FALSE(Obj("Canvas/Flight/C").ActiveFlag()) << "the last sets off a moment later";
  Frames(FramesFor(0.2));
  EXPECT_TRUE(Obj("Canvas/Flight/C").ActiveFlag());

  // Clears the balance remembered between scenes. Without this, 999 would be read as a gain of 495
  // over 504 and the coins would fly.
  ResetClassState();  // a new process: its first scene's balance is no gain
  // The quotes are part of the search, so it finds the label's text and not a number elsewhere in
  // the scene; the 4 replaced characters are the two digits and their quotes.
  LoadObjects(std::string(kCoinCanvas).replace(std::string(kCoinCanvas).find("\"10\""), 4, "\"999\""));
  Frames(2);
  EXPECT_EQ(flying(), 0u);
}

TEST(TextStamp, IsNewForEachTextShownAndForEachLabelMadeOrCopied) {
  // The coin flight reads the balance again only when this stamp is not the one it read.
  Text label;
  label.SetText("10");
  const std::uint64_t shown = label.TextStamp();
  EXPECT_EQ(label.TextStamp(), shown) << "reading changes nothing";
  // The copy has the same text but must not share the stamp, or a reader that went from one label
  // to the other would take the second for one it had already read.
  const Text copy(label);
  const Text other;
  EXPECT_EQ(copy.GetText(), "10");
  EXPECT_NE(copy.TextStamp(), shown) << "a copy is another label";
  EXPECT_NE(other.TextStamp(), shown);
  EXPECT_NE(other.TextStamp(), copy.TextStamp());
  // The stamp tells that the text was set, not that it differs, so a reader must still compare the
  // values after seeing a new one.
  label.SetText("10");
  EXPECT_NE(label.TextStamp(), shown) << "set again, even to the same text";
}

TEST_F(Effects, ACoinSwitchedOnByOtherCodeWhileNoneFliesIsHiddenAgainAtTheNextFrame) {
  // The flight skips looking at its coins while none flies and nothing has been switched on
  // or off since; each change below must still be seen, the second after the flight's own
  // switching off of the first.
  LoadObjects(kCoinCanvas);
  // Lets the flight settle into its idle state, in which it skips its coins, before the first
  // change.
  Frames(3);
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* coin;
  };
  // The rows share one scene and their order matters: the second switches B on right after the
  // flight has hidden it, so it fails if the flight mistakes that change for its own.
  const Case cases[] = {
      {"a coin switched on", [&] { Obj("Canvas/Flight/B").SetActive(true); }, "Canvas/Flight/B"},
      {"again, the frame after", [&] { Obj("Canvas/Flight/B").SetActive(true); },
       "Canvas/Flight/B"},
      {"another object switched off and on, then a coin on",
       [&] {
         // Puts an unrelated switch, with a frame of its own, ahead of the coin's, so that the
         // coin's change is not the only one the flight has to notice.
         Obj("Canvas/Icon").SetActive(false);
         Frames(1);
         Obj("Canvas/Icon").SetActive(true);
         Obj("Canvas/Flight/C").SetActive(true);
       },
       "Canvas/Flight/C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Frames(1);
    EXPECT_FALSE(Obj(c.coin).ActiveFlag());
    EXPECT_EQ(Obj("Canvas/Flight").GetComponent<CoinFlight>()->Flying(), 0u);
  }
}

TEST_F(Effects, TheBarIsDrawnFullWhileThePanelShowsAndItsFillStaysTheGames) {
  LoadObjects(R"([
    {"name": "Panel", "active": false},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [{"type": "UiRect"},
        {"type": "Image", "fillAmount": 0.8, "fillHorizontal": true}]}]},
    {"name": "Look", "components": [
      {"type": "FillOnShow", "watch": "Panel", "bar": "Canvas/Bar", "seconds": 0.4}]}])");
  Image& bar = *Obj("Canvas/Bar").GetComponent<Image>();
  // What the frame draws of the bar.
  auto drawn = [&] {
    // Reads the fill from a collected frame, to show that the drawn value agrees with ShownFill.
    // The bar is expected to be the only UI item; with none, -1 is returned, which no expected
    // fill matches.
    frame::FrameData frame;
    rt->CollectFrame(frame);
    EXPECT_EQ(frame.ui.size(), 1u);
    return frame.ui.empty() ? -1.0f : frame.ui.front().fill;
  };
  Frames(3);
  EXPECT_FLOAT_EQ(bar.ShownFill(), 0.8f) << "drawn as the game set it";
  Obj("Panel").SetActive(true);
  // Half of the bar's 0.4 seconds, so the shown fill must lie strictly between the game's 0.8 and
  // full.
  Frames(FramesFor(0.2));
  EXPECT_GT(bar.ShownFill(), 0.8f);
  EXPECT_LT(bar.ShownFill(), 1.0f) << "filling up";
  // Brings the total to about 0.5 seconds, past the 0.4 the filling takes.
  Frames(FramesFor(0.3));
  EXPECT_FLOAT_EQ(bar.ShownFill(), 1.0f) << "full";
  EXPECT_FLOAT_EQ(drawn(), 1.0f) << "and drawn so";
  EXPECT_FLOAT_EQ(bar.Fill(), 0.8f) << "the game's fill is untouched";
  // Changing the game's value while it is covered shows that hiding the panel brings back the
  // current 0.5, not a copy of the 0.8 saved when the filling began.
  bar.SetFill(0.5f);  // the game moves on: still drawn full while the panel shows
  Frames(1);
  EXPECT_FLOAT_EQ(bar.ShownFill(), 1.0f);
  Obj("Panel").SetActive(false);
  Frames(1);
  EXPECT_FLOAT_EQ(bar.ShownFill(), 0.5f) << "the game's fill again";
  EXPECT_FLOAT_EQ(drawn(), 0.5f);
}

TEST_F(Effects, ABarWaitingForItsPanelSeesItComeIntoViewHoweverItDoes) {
  // While its panel is hidden the fill skips its frames until something of the scene changes;
  // each way the panel can come into view, or the bar get its image, must still start it.
  struct Case {
    const char* what;
    const char* bar;  // the bar's components
    std::function<void()> change;
  };
  // Shared by the rows whose bar has its image from the start; the last row passes an empty string
  // and adds the image later from code.
  const char* kImage = R"({"type": "Image", "fillAmount": 0.8, "fillHorizontal": true})";
  const Case cases[] = {
      {"the panel's holder switched on", kImage, [&] { Obj("Holder").SetActive(true); }},
      {"the panel moved out of the hidden holder", kImage,
       [&] { Obj("Holder/Panel").SetParent(nullptr); }},
      {"the panel in view before the bar had its image", "",
       [&] {
         // Two frames pass with the panel in view and no image to fill, so the component has to
         // pick up an image that arrives after the panel appeared.
         Obj("Holder").SetActive(true);
         Frames(2);
         Obj("Canvas/Bar").AddComponent<Image>().SetFill(0.8f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from a fresh scene, so no earlier change carries over. Panel's own flag is
    // on and only its inactive Holder hides it, which is why moving it out is enough to show it.
    // The comma is added only when the row has a component to follow UiRect.
    LoadObjects(std::string(R"([
      {"name": "Holder", "active": false, "children": [{"name": "Panel"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "UiRect"})") +
                (*c.bar ? std::string(", ") + c.bar : "") + R"(]}]},
      {"name": "Look", "components": [
        {"type": "FillOnShow", "watch": "Holder/Panel", "bar": "Canvas/Bar", "seconds": 0.4}]}])");
    Frames(3);
    c.change();
    Frames(FramesFor(0.5));
    // Looked up after the change, because in the last row the image does not exist until then.
    const Image* bar = Obj("Canvas/Bar").GetComponent<Image>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->ShownFill(), 1.0f) << "drawn full";
    EXPECT_FLOAT_EQ(bar->Fill(), 0.8f);
  }
}

TEST_F(Effects, TheWaitingCaptionShowsExactlyWhileTheButtonCannotBePressed) {
  LoadObjects(R"([
    {"name": "Advert", "components": [{"type": "Button", "interactable": false}]},
    {"name": "Waiting", "active": false},
    {"name": "Look", "components": [
      {"type": "WaitingCaption", "button": "Advert", "caption": "Waiting"}]}])");
  // These references are kept through all the steps, which works because the scene is loaded once.
  // The one to the button ends when the last step destroys it.
  Button& advert = *Obj("Advert").GetComponent<Button>();
  SceneObject& waiting = Obj("Waiting");
  // The caption rests between changes; each below, made by other code, must still be seen.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool shown;  // the caption after the next frame
  };
  // The steps run in order on one scene, each starting from the state the one before left. In the
  // two where other code switches the caption, the button does not change, so the caption must be
  // put right from its own flag having moved.
  const Step steps[] = {
      {"loading", [&] { advert.SetInteractable(false); }, true},
      {"ready", [&] { advert.SetInteractable(true); }, false},
      {"loading again", [&] { advert.SetInteractable(false); }, true},
      {"the caption switched off by other code", [&] { waiting.SetActive(false); }, true},
      {"ready, then loading within one frame",
       [&] {
         // The frame in between hides the caption, so the one after this change must show it again
         // straight away.
         advert.SetInteractable(true);
         Frames(1);
         advert.SetInteractable(false);
       },
       true},
      {"ready", [&] { advert.SetInteractable(true); }, false},
      {"the caption switched on by other code", [&] { waiting.SetActive(true); }, false},
      {"loading, then the button gone",
       [&] {
         // Two frames first bring the caption up, so its absence at the end comes from the
         // button's destruction and not from its last state.
         advert.SetInteractable(false);
         Frames(2);
         rt->ActiveScene()->Destroy(Obj("Advert"));
       },
       false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Frames(1);
    EXPECT_EQ(waiting.ActiveFlag(), step.shown);
    // The last step destroys the button, so its reference may be used only while Find still
    // returns it.
    if (Find("Advert") != nullptr) {
      EXPECT_EQ(advert.Interactable(), !step.shown) << "never set by the caption";
    }
  }
}

TEST_F(Effects, ASpendBurstsThePurchaseConfettiAndAGainDoesNot) {
  LoadObjects(R"([
    {"name": "Coins", "components": [{"type": "Text", "text": "1500"}]},
    {"name": "Confetti", "components": [
      {"type": "ParticleSystem", "count": 10, "lifetime": 0.3},
      {"type": "BurstOnSpend", "label": "Coins"}]}])");
  auto playing = [&] { return Obj("Confetti").GetComponent<ParticleSystem>()->IsPlaying(); };
  struct Step {
    const char* what;
    const char* text;
    bool bursts;
  };
  // Each text is compared with the last number shown. From 1500, 2000 is a gain and 1000 a spend.
  // The empty text is no number and must not be taken for 0, so it starts nothing, and the real
  // "0" after it is still a fall from 1000.
  const Step steps[] = {{"as it was", "1500", false}, {"a gain", "2000", false},
                        {"a purchase", "1000", true},  {"no number", "", false},
                        {"a second purchase", "0", true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Longer than the particles' 0.3 seconds, so whatever plays after the next change was started
    // by that change; the assertion below confirms it before the text is set.
    Frames(FramesFor(0.5));  // any burst before has died down
    ASSERT_FALSE(playing());
    Obj("Coins").GetComponent<Text>()->SetText(step.text);
    Frames(1);
    EXPECT_EQ(playing(), step.bursts);
  }
}

}  // namespace
}  // namespace tj
