// The physics world: contacts and trigger volumes reach the right objects once, bodies follow
// their transforms (moved by code, by a parent, set inactive and back), and the sample scene.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/headless_runner.h"
#include "platform/load/component_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Writes down every event its object receives: "contact Floor by Floor" (the other party's
// object, then the other collider's object), "enter Ball", "leave Ball".
class ContactRecorder : public Component {
 public:
  std::vector<std::string> seen;
  std::vector<glm::vec2> normals;

  void OnContactBegin(const Contact& c) override {
    seen.push_back("contact " + c.other->Name() + " by " + c.otherCollider->Object().Name());
    normals.push_back(c.normal);
  }
  void OnVolumeEnter(Collider& other) override { seen.push_back("enter " + other.Object().Name()); }
  void OnVolumeLeave(Collider& other) override { seen.push_back("leave " + other.Object().Name()); }
};
const bool kRecorder =
    RegisterComponent<ContactRecorder>("TestContactRecorder", [](TypeBuilder<ContactRecorder>&) {});

// At its first contact, sets `target` inactive (or destroys it); with no target, its own
// object. It acts once.
class ContactSwitch : public Component {
 public:
  Ref<SceneObject> target;
  bool destroy = false;

  void OnContactBegin(const Contact&) override {
    if (done_) return;
    done_ = true;
    SceneObject& victim = target ? *target : Object();
    if (destroy) {
      GetScene().Destroy(victim);
    } else {
      victim.SetActive(false);
    }
  }

 private:
  bool done_ = false;
};
const bool kSwitch =
    RegisterComponent<ContactSwitch>("TestContactSwitch", [](TypeBuilder<ContactSwitch>& t) {
      t.Field("target", &ContactSwitch::target).Field("destroy", &ContactSwitch::destroy);
    });

// Moves its object by `step` every frame, the way an animation moves a platform.
class StepMover : public Component {
 public:
  glm::vec3 step{0.0f};
  void OnFrame() override {
    Transform& t = Object().GetTransform();
    t.SetPosition(t.Position() + step);
  }
};
const bool kMover = RegisterComponent<StepMover>(
    "TestStepMover", [](TypeBuilder<StepMover>& t) { t.Field("step", &StepMover::step); });

// Sets its object's rigid body velocity at start, before the body exists.
class StartVelocity : public Component {
 public:
  glm::vec3 velocity{0.0f};
  void OnStart() override { Object().GetComponent<RigidBody>()->SetVelocity(velocity); }
};
const bool kStartVelocity = RegisterComponent<StartVelocity>(
    "TestStartVelocity",
    [](TypeBuilder<StartVelocity>& t) { t.Field("velocity", &StartVelocity::velocity); });

// A static floor whose top is at y = -0.5, with a recorder.
constexpr const char* kFloor = R"({"name": "Floor", "position": [0, -1, 0], "components": [
    {"type": "BoxCollider", "size": [40, 1]}, {"type": "TestContactRecorder"}]})";

std::string SceneOf(std::initializer_list<std::string> objects) {
  std::string json = R"({"objects": [)";
  bool first = true;
  for (const auto& o : objects) {
    json += (first ? "" : ",") + o;
    first = false;
  }
  return json + "]}";
}

using Lines = std::vector<std::string>;

struct PhysicsTest : SceneFixture {
  ContactRecorder& Recorder(const std::string& path) {
    SceneObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<ContactRecorder>();
  }
  std::vector<std::string> Seen(const std::string& path) { return Recorder(path).seen; }
  glm::vec3 Position(const std::string& path) { return Find(path)->GetTransform().Position(); }
  RigidBody& Body(const std::string& path) { return *Find(path)->GetComponent<RigidBody>(); }
  // After two frames to settle, `move` and one frame: the objects with physics records that
  // step looked at again (Scene::StampedWithRecords), by name.
  Lines ListedAfter(const std::function<void(Scene&)>& move) {
    Frames(2);
    Scene& scene = *rt->ActiveScene();
    move(scene);
    Frames(1);
    Lines listed;
    for (const SceneObject* o : scene.StampedWithRecords()) listed.push_back(o->Name());
    return listed;
  }
};

TEST_F(PhysicsTest, FallingBodyReportsOneContactBeginOnEachSide) {
  Load(SceneOf({kFloor, R"({"name": "Box", "position": [0, 2, 5], "components": [
      {"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "TestContactRecorder"}]})"}));
  Frames(150);  // lands after about 0.64 s, then rests
  EXPECT_EQ(Seen("Box"), Lines{"contact Floor by Floor"});
  EXPECT_EQ(Seen("Floor"), Lines{"contact Box by Box"});
  // Each side's normal points from itself towards the other.
  EXPECT_NEAR(Recorder("Box").normals[0].y, -1.0f, 1e-4);
  EXPECT_NEAR(Recorder("Floor").normals[0].y, 1.0f, 1e-4);
  glm::vec3 p = Position("Box");
  EXPECT_NEAR(p.x, 0.0f, 1e-3);
  EXPECT_NEAR(p.y, 0.0f, 0.03f) << "the box rests on the floor's top";
  EXPECT_EQ(p.z, 5.0f) << "the play is in X-Y; the object keeps its Z";
  EXPECT_NEAR(Body("Box").Velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, OutlinesFollowWorldScaleAndOffset) {
  struct Case {
    const char* what;
    std::string object;  // a falling "Body", possibly under a parent
    std::string path;
    float restingY;  // of the body's origin, on a floor whose top is at -0.5
  };
  const Case cases[] = {
      {"unit box", R"({"name": "Body", "components": [{"type": "RigidBody"},
          {"type": "BoxCollider"}]})",
       "Body", 0.0f},
      {"box scaled twice as high", R"({"name": "Body", "scale": [1, 2, 1], "components": [
          {"type": "RigidBody"}, {"type": "BoxCollider"}]})",
       "Body", 0.5f},
      {"box under a parent scaled by 2", R"({"name": "Holder", "scale": [2, 2, 1],
          "children": [{"name": "Body", "components": [{"type": "RigidBody"},
          {"type": "BoxCollider"}]}]})",
       "Holder/Body", 0.5f},
      {"box raised by its offset, scaled with it", R"({"name": "Body", "scale": [1, 2, 1],
          "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "offset": [0, 0.5]}]})",
       "Body", -0.5f},
      {"circle takes the larger scale", R"({"name": "Body", "scale": [3, 1, 1], "components": [
          {"type": "RigidBody", "fixedRotation": true}, {"type": "CircleCollider"}]})",
       "Body", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string object = c.object;
    // Every case starts 3 units above the floor.
    object.insert(object.find('{') + 1, R"("position": [0, 3, 0], )");
    Load(SceneOf({kFloor, object}));
    Frames(150);
    EXPECT_NEAR(Position(c.path).y, c.restingY, 0.03f);
  }
}

TEST_F(PhysicsTest, CompoundBodyIsNamedByItsBodysObject) {
  Load(SceneOf({kFloor, R"({"name": "Player", "position": [0, 3, 0], "components": [
      {"type": "RigidBody", "fixedRotation": true}, {"type": "TestContactRecorder"}],
      "children": [{"name": "Feet", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider"}, {"type": "TestContactRecorder"}]}]})"}));
  Frames(150);
  EXPECT_EQ(Seen("Floor"), Lines{"contact Player by Feet"});
  EXPECT_EQ(Seen("Player"), Lines{"contact Floor by Floor"});
  EXPECT_EQ(Seen("Player/Feet"), Lines{}) << "the party is the body's object, not the collider's";
  // The child's box is a fixture of the parent's body, half a unit below its origin.
  EXPECT_NEAR(Position("Player").y, 0.5f, 0.03f);
  EXPECT_NEAR(Position("Player/Feet").y, 0.0f, 0.03f);
}

TEST_F(PhysicsTest, ChildCollidersFollowTheirObjectOnTheBody) {
  // A body with a box of its own and a stilt below it on a child.
  Load(SceneOf({kFloor, R"({"name": "Player", "position": [0, 2, 0], "components": [
      {"type": "RigidBody", "fixedRotation": true}, {"type": "BoxCollider"}],
      "children": [{"name": "Stilt", "position": [0, -1, 0], "components": [
        {"type": "BoxCollider", "size": [0.2, 1]}]}]})"}));
  Frames(90);
  ASSERT_NEAR(Position("Player").y, 1.0f, 0.03f) << "standing on the stilt";
  // A longer stilt lifts the body; without it the body rests on its own box.
  Find("Player/Stilt")->GetTransform().SetLocalPosition({0, -2, 0});
  Frames(60);
  EXPECT_NEAR(Position("Player").y, 2.0f, 0.03f);
  Find("Player/Stilt")->SetActive(false);
  Frames(90);
  EXPECT_NEAR(Position("Player").y, 0.0f, 0.03f);
}

TEST_F(PhysicsTest, TriggerVolumeReportsEnterAndLeaveOnceEach) {
  struct Case {
    const char* what;
    std::string volume;
    std::string volumePath;  // the trigger collider's object, which hears the events
    std::string quietPath;   // an object that must hear nothing ("" for none)
  };
  const Case cases[] = {
      {"lone volume", R"({"name": "Volume", "components": [
          {"type": "BoxCollider", "size": [2, 1], "isTrigger": true},
          {"type": "TestContactRecorder"}]})",
       "Volume", ""},
      {"volume on a child of a kinematic platform", R"({"name": "Platform", "components": [
          {"type": "RigidBody", "bodyType": "kinematic"}, {"type": "TestContactRecorder"}],
          "children": [{"name": "Volume", "components": [
            {"type": "BoxCollider", "size": [2, 1], "isTrigger": true},
            {"type": "TestContactRecorder"}]}]})",
       "Platform/Volume", "Platform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(SceneOf({c.volume, R"({"name": "Ball", "position": [0, 3, 0], "components": [
        {"type": "RigidBody"}, {"type": "CircleCollider"}, {"type": "TestContactRecorder"}]})"}));
    Frames(90);  // through the volume (y from 1 to -1) and well below it
    EXPECT_EQ(Seen(c.volumePath), (Lines{"enter Ball", "leave Ball"}));
    EXPECT_EQ(Seen("Ball"), (Lines{"enter Volume", "leave Volume"}));
    if (!c.quietPath.empty()) {
      EXPECT_EQ(Seen(c.quietPath), Lines{});
    }
    EXPECT_NEAR(Body("Ball").Velocity().y, -9.81f * 1.5f, 0.01f) << "a trigger stops nothing";
  }
}

TEST_F(PhysicsTest, ChildOfMovingKinematicPlatformIsCarriedAndKeepsItsVelocity) {
  struct Case {
    const char* what;
    std::string motion;  // components that move the platform by (3, 1.2) over 60 frames
  };
  const Case cases[] = {
      {"moved by setting its transform every frame",
       R"({"type": "TestStepMover", "step": [0.05, 0.02, 0]})"},
      {"moved by its own velocity", R"({"type": "TestStartVelocity", "velocity": [3, 1.2, 0]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(SceneOf({R"({"name": "Platform", "components": [
        {"type": "RigidBody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [4, 0.2]},
        )" + c.motion +
                  R"(],
        "children": [
          {"name": "Rider", "position": [0, 2, 0], "components": [
            {"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [0.5, 0.5]},
            {"type": "TestStartVelocity", "velocity": [1, 0, 0]}]},
          {"name": "Stander", "position": [-1, 0.36, 0], "components": [
            {"type": "RigidBody", "fixedRotation": true},
            {"type": "BoxCollider", "size": [0.5, 0.5]}]}]})"}));
    Frames(60);
    EXPECT_NEAR(Position("Platform").x, 3.0f, 1e-3);
    // Carried (3, 1.2) by the platform, plus one second at its own 1 unit/s.
    glm::vec3 rider = Position("Platform/Rider");
    EXPECT_NEAR(rider.x, 3.0f + 1.0f, 1e-3);
    EXPECT_NEAR(rider.y, 2.0f + 1.2f, 1e-3);
    EXPECT_NEAR(Body("Platform/Rider").Velocity().x, 1.0f, 1e-4);
    EXPECT_NEAR(Body("Platform/Rider").Velocity().y, 0.0f, 1e-4);
    // One standing on a platform moved like an animation stays where it stands on it. (A
    // platform with a velocity of its own also drags it by friction, on top of the carry.)
    if (c.motion.find("TestStepMover") != std::string::npos) {
      glm::vec3 stander = Find("Platform/Stander")->GetTransform().LocalPosition();
      EXPECT_NEAR(stander.x, -1.0f, 0.01f);
      EXPECT_NEAR(stander.y, 0.36f, 0.03f);
    }
  }
}

TEST_F(PhysicsTest, BodySleepingOnAColliderFollowsItWhenItIsMovedAway) {
  Load(SceneOf({R"({"name": "Shelf", "components": [{"type": "BoxCollider", "size": [2, 0.2]}]})",
                R"({"name": "Ball", "position": [0, 1, 0], "components": [{"type": "RigidBody"},
      {"type": "CircleCollider"}]})"}));
  Frames(120);  // settled and asleep
  ASSERT_NEAR(Position("Ball").y, 0.6f, 0.03f);
  Find("Shelf")->GetTransform().SetPosition({0, -0.3f, 0});
  Frames(60);
  EXPECT_NEAR(Position("Ball").y, 0.3f, 0.03f);
}

TEST_F(PhysicsTest, StaticOutlineFollowsEveryKindOfChangeAfterItHasSettled) {
  // A ball asleep on a shelf that hangs from a holder, with the ground far below; each change
  // comes long after the shelf's outline last changed, and the ball ends up on the shelf's
  // new top (or on the ground).
  struct Case {
    const char* what;
    std::function<void(SceneObject& holder, SceneObject& shelf, SceneObject& lower)> change;
    float ballY;
    const char* shelf = R"({"type": "BoxCollider", "size": [2, 0.2]})";
  };
  using O = SceneObject&;
  const Case cases[] = {
      {"holder moved down", [](O holder, O, O) { holder.GetTransform().SetPosition({0, -0.3f, 0}); },
       0.3f},
      {"holder scaled 3 high",
       [](O holder, O, O) { holder.GetTransform().SetLocalScale({1, 3, 1}); }, 0.8f},
      {"box made thicker by code",
       [](O, O shelf, O) { shelf.GetComponent<BoxCollider>()->SetSize({2, 1}); }, 1.0f},
      {"box offset raised by code",
       [](O, O shelf, O) { shelf.GetComponent<BoxCollider>()->SetOffset({0, 0.5f}); }, 1.1f},
      {"box made a trigger by code, which the ball falls through",
       [](O, O shelf, O) { shelf.GetComponent<BoxCollider>()->SetTrigger(true); }, -2.0f},
      {"circle made larger by code",
       [](O, O shelf, O) { shelf.GetComponent<CircleCollider>()->SetRadius(0.5f); }, 1.0f,
       R"({"type": "CircleCollider", "radius": 0.1})"},
      {"shelf moved under a lower holder, which then moves down",
       [](O, O shelf, O lower) {
         ASSERT_TRUE(shelf.SetParent(&lower));
         lower.GetTransform().SetPosition({0, -0.6f, 0});
       },
       0.3f},
      {"holder moved while the shelf is switched off, the shelf switched on again",
       [this](O holder, O shelf, O) {
         shelf.SetActive(false);
         Frames(2);
         holder.GetTransform().SetPosition({0, -0.3f, 0});
         Frames(2);
         shelf.SetActive(true);
       },
       0.3f},
      {"holder given a weightless rigid body, which the ball pushes to the ground",
       [](O holder, O, O) { holder.AddComponent<RigidBody>().gravityScale = 0.0f; }, -1.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(SceneOf({R"({"name": "Holder", "children": [{"name": "Shelf", "components": [)" +
                      std::string(c.shelf) + "]}]}",
                  R"({"name": "Lower", "position": [0, -0.3, 0]})",
                  R"({"name": "Ground", "position": [0, -3, 0], "components": [
        {"type": "BoxCollider", "size": [40, 1]}]})",
                  R"({"name": "Ball", "position": [0, 1, 0], "components": [{"type": "RigidBody"},
        {"type": "CircleCollider"}]})"}));
    Frames(120);  // settled and asleep
    ASSERT_NEAR(Position("Ball").y, 0.6f, 0.03f);
    c.change(*Find("Holder"), *Find("Holder/Shelf"), *Find("Lower"));
    Frames(90);
    EXPECT_NEAR(Position("Ball").y, c.ballY, 0.03f);
  }
}

TEST_F(PhysicsTest, MovingBodysChildOutlineFollowsWhatLiesBetweenItAndTheBody) {
  // A ball on a wide shelf that hangs, through a middle object, from a kinematic carrier moved
  // every frame: while only the carrier moves the shelf's place on it is kept, and each change
  // between the shelf and the carrier, or to the carrier's scale, moves the shelf's top.
  struct Case {
    const char* what;
    std::function<void(SceneObject& carrier, SceneObject& middle, SceneObject& shelf)> change;
    float ballY;
  };
  using O = SceneObject&;
  const Case cases[] = {
      {"nothing but the carrier's own move", [](O, O, O) {}, 0.6f},
      {"shelf raised on the middle object",
       [](O, O, O shelf) { shelf.GetTransform().SetLocalPosition({0, 0.5f, 0}); }, 1.1f},
      {"middle object raised on the carrier",
       [](O, O middle, O) { middle.GetTransform().SetLocalPosition({0, 0.5f, 0}); }, 1.1f},
      {"shelf scaled 3 high", [](O, O, O shelf) { shelf.GetTransform().SetLocalScale({1, 3, 1}); },
       0.8f},
      {"carrier scaled 3 high",
       [](O carrier, O, O) { carrier.GetTransform().SetLocalScale({1, 3, 1}); }, 0.8f},
      {"carrier turned half round, the shelf hanging 0.5 below it",
       [](O carrier, O, O shelf) {
         shelf.GetTransform().SetLocalPosition({0, -0.5f, 0});
         carrier.GetTransform().SetEulerAngles({0, 0, 180});
       },
       1.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(SceneOf({R"({"name": "Carrier", "components": [
        {"type": "RigidBody", "bodyType": "kinematic"},
        {"type": "TestStepMover", "step": [0.002, 0, 0]}],
        "children": [{"name": "Middle", "children": [{"name": "Shelf", "components": [
          {"type": "BoxCollider", "size": [40, 0.2]}]}]}]})",
                  R"({"name": "Ground", "position": [0, -3, 0], "components": [
        {"type": "BoxCollider", "size": [40, 1]}]})",
                  R"({"name": "Ball", "position": [0, 1, 0], "components": [{"type": "RigidBody"},
        {"type": "CircleCollider"}]})"}));
    Frames(120);
    ASSERT_NEAR(Position("Ball").y, 0.6f, 0.03f);
    c.change(*Find("Carrier"), *Find("Carrier/Middle"), *Find("Carrier/Middle/Shelf"));
    Frames(90);
    EXPECT_NEAR(Position("Ball").y, c.ballY, 0.03f);
  }
}

TEST_F(PhysicsTest, SleepingBodyFollowsEveryKindOfChangeAfterItHasSettled) {
  // A ball asleep on a floor, under a holder at the origin; each change comes long after the
  // ball last moved, and the ball ends up where the change takes it, having risen at least to
  // `peak` on the way where one is given.
  struct Case {
    const char* what;
    std::function<void(SceneObject& holder, SceneObject& ball)> change;
    glm::vec2 at;
    float peak = -100.0f;
  };
  using O = SceneObject&;
  const Case cases[] = {
      {"nothing changed", [](O, O) {}, {0.0f, 0.0f}},
      {"placed by code above the floor",
       [](O, O ball) { ball.GetTransform().SetPosition({3, 2, 0}); }, {3.0f, 0.0f}, 1.9f},
      {"holder moved", [](O holder, O) { holder.GetTransform().SetPosition({-3, 1, 0}); },
       {-3.0f, 0.0f}, 0.9f},
      {"holder scaled 2 times", [](O holder, O) { holder.GetTransform().SetLocalScale({2, 2, 1}); },
       {0.0f, 0.5f}},
      {"placed while switched off, switched on again",
       [this](O, O ball) {
         ball.SetActive(false);
         Frames(2);
         ball.GetTransform().SetPosition({2, 3, 0});
         Frames(2);
         ball.SetActive(true);
       },
       {2.0f, 0.0f}},
      {"circle made larger by code",
       [](O, O ball) { ball.GetComponent<CircleCollider>()->SetRadius(1.0f); }, {0.0f, 0.5f}},
      {"circle offset raised by code",
       [](O, O ball) { ball.GetComponent<CircleCollider>()->SetOffset({0, 0.5f}); },
       {0.0f, -0.5f}},
      {"made a trigger by code, which falls through the floor for 1.5 s",
       [](O, O ball) { ball.GetComponent<CircleCollider>()->SetTrigger(true); }, {0.0f, -11.15f}},
      {"given a velocity upwards by code",
       [](O, O ball) { ball.GetComponent<RigidBody>()->SetVelocity({0, 4, 0}); }, {0.0f, 0.0f},
       0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(SceneOf({R"({"name": "Floor", "position": [0, -1, 0], "components": [
        {"type": "BoxCollider", "size": [40, 1]}]})",
                  R"({"name": "Holder", "children": [{"name": "Ball", "position": [0, 1, 0],
        "components": [{"type": "RigidBody"}, {"type": "CircleCollider"}]}]})"}));
    Frames(120);  // landed and asleep
    ASSERT_NEAR(Position("Holder/Ball").y, 0.0f, 0.03f);
    ASSERT_FALSE(Body("Holder/Ball").LinkedBody()->IsAwake());
    c.change(*Find("Holder"), *Find("Holder/Ball"));
    float peak = -100.0f;
    for (int i = 0; i < 90; ++i) {
      Frames(1);
      peak = std::max(peak, Position("Holder/Ball").y);
    }
    glm::vec3 p = Position("Holder/Ball");
    EXPECT_NEAR(p.x, c.at.x, 0.03f);
    EXPECT_NEAR(p.y, c.at.y, 0.03f);
    EXPECT_GE(peak, c.peak);
  }
}

TEST_F(PhysicsTest, AStepListsThePlacedObjectsThatHoldCollidersOnce) {
  // What a step looks at again after moves: each object with a collider that was placed, or
  // under a parent that was, since the step before.
  struct Case {
    const char* what;
    std::function<void(Scene&)> move;
    std::vector<std::string> listed;
  };
  auto place = [](Scene& s, const char* path, float x) {
    s.Find(path)->GetTransform().SetLocalPosition({x, 0, 0});
  };
  const Case cases[] = {
      {"nothing", [](Scene&) {}, {}},
      {"a parent without a collider", [&](Scene& s) { place(s, "A", 1); }, {"B"}},
      {"a child without a collider", [&](Scene& s) { place(s, "A/B/C", 1); }, {}},
      {"two objects, one with a collider",
       [&](Scene& s) {
         place(s, "D", 1);
         place(s, "E", 1);
       },
       {"D"}},
      {"the same object twice and its parent",
       [&](Scene& s) {
         place(s, "A/B", 1);
         place(s, "A/B", 2);
         place(s, "A", 3);
       },
       {"B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(R"({"objects": [
      {"name": "A", "children": [{"name": "B", "components": [{"type": "BoxCollider"}],
        "children": [{"name": "C"}]}]},
      {"name": "D", "position": [5, 0, 0], "components": [{"type": "CircleCollider"}]},
      {"name": "E"}]})");
    EXPECT_EQ(ListedAfter(c.move), c.listed);
  }
}

TEST_F(PhysicsTest, AStepListsWhatHangsBelowAMovedBodyOnlyWhenTheMoveCanChangeIt) {
  // A body that only moves carries its child colliders without changing their places on it,
  // so they are not looked at again; a turn or a scale anywhere, a collider placed on its own,
  // or a body below (one hung there in an earlier frame too) is.
  struct Case {
    const char* what;
    std::function<void(Scene&)> move;
    std::vector<std::string> listed;
  };
  auto at = [](Scene& s, const char* path) -> Transform& { return s.Find(path)->GetTransform(); };
  const Case cases[] = {
      {"the carrier moved", [&](Scene& s) { at(s, "Carrier").SetLocalPosition({1, 0, 0}); },
       {"Carrier"}},
      {"the carrier placed in the world",
       [&](Scene& s) { at(s, "Carrier").SetPosition({1, 2, 0}); }, {"Carrier"}},
      {"the carrier turned", [&](Scene& s) { at(s, "Carrier").SetLocalEulerAngles({0, 0, 30}); },
       {"Carrier", "Volume"}},
      {"the carrier turned in the world",
       [&](Scene& s) { at(s, "Carrier").SetEulerAngles({0, 0, 30}); }, {"Carrier", "Volume"}},
      {"the carrier scaled", [&](Scene& s) { at(s, "Carrier").SetLocalScale({2, 1, 1}); },
       {"Carrier", "Volume"}},
      {"the carrier moved while another object turned",
       [&](Scene& s) {
         at(s, "Carrier").SetLocalPosition({1, 0, 0});
         at(s, "Post").SetLocalEulerAngles({0, 0, 10});
       },
       {"Carrier", "Volume", "Post"}},
      {"the volume moved on the carrier",
       [&](Scene& s) { at(s, "Carrier/Volume").SetLocalPosition({0, 1, 0}); }, {"Volume"}},
      {"the volume moved on the carrier, then the carrier",
       [&](Scene& s) {
         at(s, "Carrier/Volume").SetLocalPosition({0, 1, 0});
         at(s, "Carrier").SetLocalPosition({1, 0, 0});
       },
       {"Volume", "Carrier"}},
      {"the crane moved, a body hanging from it",
       [&](Scene& s) { at(s, "Crane").SetLocalPosition({11, 0, 0}); }, {"Crane", "Hook"}},
      {"the carrier moved a frame after the hook was hung on it",
       [&](Scene& s) {
         s.Find("Crane/Hook")->SetParent(s.Find("Carrier"));
         Frames(1);
         at(s, "Carrier").SetLocalPosition({1, 0, 0});
       },
       {"Carrier", "Volume", "Hook"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(R"({"objects": [
      {"name": "Carrier", "components": [{"type": "RigidBody", "bodyType": "kinematic"},
        {"type": "BoxCollider"}],
       "children": [{"name": "Look"}, {"name": "Volume", "components": [
         {"type": "BoxCollider", "isTrigger": true}]}]},
      {"name": "Crane", "position": [10, 0, 0], "components": [
        {"type": "RigidBody", "bodyType": "kinematic"}],
       "children": [{"name": "Hook", "components": [{"type": "RigidBody", "bodyType": "kinematic"},
         {"type": "CircleCollider"}]}]},
      {"name": "Post", "position": [20, 0, 0], "components": [{"type": "BoxCollider"}]}]})");
    EXPECT_EQ(ListedAfter(c.move), c.listed);
  }
}

TEST_F(PhysicsTest, SettledFloorsFrictionAndBouncinessSetByCodeReachTheLanding) {
  // A box thrown sideways lands on a floor that settled long before; the floor's friction or
  // bounciness is set while the box is still in the air.
  struct Case {
    const char* what;
    std::function<void(BoxCollider& floor)> change;
    bool slides;   // keeps most of its speed along the floor
    bool bounces;  // rises again after landing
  };
  const Case cases[] = {
      {"nothing changed", [](BoxCollider&) {}, false, false},
      {"friction set to 0", [](BoxCollider& floor) { floor.SetFriction(0.0f); }, true, false},
      {"bounciness set to 1", [](BoxCollider& floor) { floor.SetBounciness(1.0f); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(SceneOf({R"({"name": "Floor", "position": [0, -1, 0], "components": [
        {"type": "BoxCollider", "size": [400, 1]}]})",
                  R"({"name": "Box", "position": [0, 1.5, 0], "components": [
        {"type": "RigidBody", "fixedRotation": true}, {"type": "BoxCollider"},
        {"type": "TestStartVelocity", "velocity": [3, 0, 0]}]})"}));
    Frames(10);
    c.change(*Find("Floor")->GetComponent<BoxCollider>());
    float lowest = Position("Box").y, riseAfterLowest = 0.0f;
    for (int i = 0; i < 110; ++i) {
      Frames(1);
      float y = Position("Box").y;
      lowest = std::min(lowest, y);
      riseAfterLowest = std::max(riseAfterLowest, y - lowest);
    }
    ASSERT_NEAR(lowest, 0.0f, 0.05f) << "landed";
    EXPECT_EQ(Position("Box").x > 5.0f, c.slides) << Position("Box").x;
    EXPECT_EQ(riseAfterLowest > 0.5f, c.bounces) << riseAfterLowest;
  }
}

TEST_F(PhysicsTest, MovingBodysOwnOutlineFollowsItsScaleAndOffsetSetAtRunTime) {
  // A box pushed along the floor, so it moves at every step while its outline changes.
  struct Case {
    const char* what;
    std::function<void(SceneObject& box)> change;
    float boxY;
  };
  const Case cases[] = {
      {"nothing changed", [](SceneObject&) {}, 0.0f},
      {"scaled twice as high", [](SceneObject& box) { box.GetTransform().SetLocalScale({1, 2, 1}); },
       0.5f},
      {"outline raised by its offset",
       [](SceneObject& box) { box.GetComponent<BoxCollider>()->SetOffset({0, -0.5f}); }, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(SceneOf({R"({"name": "Floor", "position": [0, -1, 0], "components": [
        {"type": "BoxCollider", "size": [400, 1], "friction": 0}]})",
                  R"({"name": "Box", "components": [{"type": "RigidBody", "fixedRotation": true},
        {"type": "BoxCollider", "friction": 0}, {"type": "TestStartVelocity",
        "velocity": [3, 0, 0]}]})"}));
    Frames(60);
    ASSERT_NEAR(Position("Box").y, 0.0f, 0.03f);
    c.change(*Find("Box"));
    Frames(60);
    EXPECT_NEAR(Position("Box").y, c.boxY, 0.03f);
    EXPECT_GT(Position("Box").x, 5.0f) << "still sliding";
  }
}

TEST_F(PhysicsTest, MoveByGameCodeIsPushedToTheBodyKeepingItsVelocity) {
  Load(SceneOf({R"({"name": "Box", "components": [{"type": "RigidBody", "gravityScale": 0},
      {"type": "BoxCollider"}, {"type": "TestStartVelocity", "velocity": [2, 0, 0]}]})"}));
  Frames(30);
  EXPECT_NEAR(Position("Box").x, 1.0f, 1e-4);
  Find("Box")->GetTransform().SetPosition({10, 5, 3});
  Frames(1);
  glm::vec3 p = Position("Box");
  EXPECT_NEAR(p.x, 10.0f + 2.0f / 60.0f, 1e-4);
  EXPECT_NEAR(p.y, 5.0f, 1e-4);
  EXPECT_EQ(p.z, 3.0f);
  EXPECT_NEAR(Body("Box").Velocity().x, 2.0f, 1e-4);
}

TEST_F(PhysicsTest, TurningAStaticColliderTurnsItsOutline) {
  // A bar 4 wide lies across the ball's way down; stood on its end it no longer does.
  for (float angle : {0.0f, 90.0f}) {
    SCOPED_TRACE(angle);
    Load(SceneOf({R"({"name": "Bar", "components": [{"type": "BoxCollider", "size": [4, 0.2]},
        {"type": "TestContactRecorder"}]})",
                  R"({"name": "Ball", "position": [1.5, 2, 0], "components": [
        {"type": "RigidBody"}, {"type": "CircleCollider"}]})"}));
    Frames(1);
    Find("Bar")->GetTransform().SetEulerAngles({0, 0, angle});
    Frames(90);
    if (angle == 0.0f) {
      EXPECT_EQ(Seen("Bar"), Lines{"contact Ball by Ball"});
      EXPECT_NEAR(Position("Ball").y, 0.6f, 0.03f);
    } else {
      EXPECT_EQ(Seen("Bar"), Lines{});
      EXPECT_LT(Position("Ball").y, -5.0f);
    }
  }
}

TEST_F(PhysicsTest, FixedRotationLeavesTheAngleAlone) {
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    std::string box = R"({"name": "Box", "position": [0, 2, 0], "rotation": [0, 0, 30],
        "components": [{"type": "RigidBody", "fixedRotation": )" +
                      std::string(fixed ? "true" : "false") + R"(}, {"type": "BoxCollider"}]})";
    Load(SceneOf({kFloor, box}));
    Frames(240);
    float z = Find("Box")->GetTransform().EulerAngles().z;
    if (fixed) {
      EXPECT_FLOAT_EQ(z, 30.0f);
    } else {
      // Tipped over onto a side: a multiple of a quarter turn.
      float off = std::fmod(z, 90.0f);
      EXPECT_LT(std::min(off, 90.0f - off), 1.0f) << z;
    }
  }
}

TEST_F(PhysicsTest, MassSharesMomentumInAHit) {
  struct Case {
    float movingMass, restingMass, together;  // together: the speed both keep after the hit
  };
  for (const Case& c : {Case{1, 1, 1.0f}, Case{1, 3, 0.5f}, Case{3, 1, 1.5f}}) {
    SCOPED_TRACE(testing::Message() << c.movingMass << " hits " << c.restingMass);
    auto body = [](const char* name, float x, float mass, bool moving) {
      return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
             R"(, 0, 0], "components": [{"type": "RigidBody", "gravityScale": 0, "mass": )" +
             std::to_string(mass) + R"(}, {"type": "BoxCollider", "friction": 0})" +
             (moving ? R"(, {"type": "TestStartVelocity", "velocity": [2, 0, 0]})" : "") + "]}";
    };
    Load(SceneOf({body("A", 0, c.movingMass, true), body("B", 2, c.restingMass, false)}));
    Frames(60);
    EXPECT_NEAR(Body("A").Velocity().x, c.together, 0.02f);
    EXPECT_NEAR(Body("B").Velocity().x, c.together, 0.02f);
  }
}

TEST_F(PhysicsTest, SetVelocityReplacesTheWholeVelocityAndDropsZ) {
  Load(SceneOf({R"({"name": "Ball", "components": [{"type": "RigidBody"},
      {"type": "CircleCollider"}, {"type": "TestStartVelocity", "velocity": [3, 4, 7]}]})"}));
  Frames(1);
  glm::vec3 v = Body("Ball").Velocity();
  EXPECT_NEAR(v.x, 3.0f, 1e-4);
  EXPECT_NEAR(v.y, 4.0f - 9.81f / 60.0f, 1e-4);
  EXPECT_EQ(v.z, 0.0f);
  Body("Ball").SetVelocity({-1, 2, 5});
  EXPECT_EQ(Body("Ball").Velocity(), glm::vec3(-1, 2, 0));
}

// Two blocks side by side, level, and a wide box landing flat on both in the same step: two
// contact events in one step.
std::string TwoBlocks(const std::string& leftExtra, const std::string& rightExtra,
                      const std::string& boxExtra) {
  auto block = [](const char* name, float x, const std::string& extra) {
    return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "TestContactRecorder"})" +
           extra + "]}";
  };
  return SceneOf({block("Left", -1.5f, leftExtra), block("Right", 1.5f, rightExtra),
                  R"({"name": "Box", "position": [0, 2, 0], "components": [
                      {"type": "RigidBody", "fixedRotation": true},
                      {"type": "BoxCollider", "size": [4, 0.5]},
                      {"type": "TestContactRecorder"})" +
                      boxExtra + "]}"});
}

TEST_F(PhysicsTest, EventForAnObjectSwitchedOffEarlierInTheSameStepIsDropped) {
  struct Case {
    const char* what;
    std::string scene;
    bool destroyed;
  };
  const Case cases[] = {
      {"each block sets the other inactive",
       TwoBlocks(R"(, {"type": "TestContactSwitch", "target": "Right"})",
                 R"(, {"type": "TestContactSwitch", "target": "Left"})", ""),
       false},
      {"each block destroys the other",
       TwoBlocks(R"(, {"type": "TestContactSwitch", "target": "Right", "destroy": true})",
                 R"(, {"type": "TestContactSwitch", "target": "Left", "destroy": true})", ""),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.scene);
    // Both contacts begin in one step; whichever is delivered first switches the other block
    // off, so the second event reaches neither the box nor the block.
    Frames(60);
    Lines box = Seen("Box");
    ASSERT_EQ(box.size(), 1u) << testing::PrintToString(box);
    std::string kept = box[0] == "contact Left by Left" ? "Left" : "Right";
    std::string gone = kept == "Left" ? "Right" : "Left";
    EXPECT_EQ(box[0], "contact " + kept + " by " + kept);
    EXPECT_EQ(Seen(kept), Lines{"contact Box by Box"});
    if (c.destroyed) {
      EXPECT_EQ(Find(gone), nullptr);
    } else {
      EXPECT_FALSE(Find(gone)->ActiveFlag());
      EXPECT_EQ(Seen(gone), Lines{});
    }
  }
}

TEST_F(PhysicsTest, BodyThatSwitchesItselfOffHearsNoMoreInThatStep) {
  // Like a floor hit: the first contact sets the box inactive; the second contact of the same
  // step reaches neither side, and the box stays where it went off.
  Load(TwoBlocks("", "", R"(, {"type": "TestContactSwitch"})"));
  Frames(60);
  Lines box = Seen("Box");
  ASSERT_EQ(box.size(), 1u) << testing::PrintToString(box);
  std::string named = box[0] == "contact Left by Left" ? "Left" : "Right";
  std::string other = named == "Left" ? "Right" : "Left";
  EXPECT_EQ(Seen(other), Lines{});
  EXPECT_LE(Seen(named).size(), 1u);
  EXPECT_FALSE(Find("Box")->ActiveFlag());
  glm::vec3 before = Position("Box");
  Frames(30);
  EXPECT_EQ(Position("Box"), before);
}

TEST_F(PhysicsTest, InactiveBodyGetsNoEventsAndComesBackWhereItsTransformIs) {
  Load(SceneOf({kFloor, R"({"name": "Ball", "position": [0, 3, 0], "active": false,
      "components": [{"type": "RigidBody"}, {"type": "CircleCollider"},
      {"type": "TestContactRecorder"}]})"}));
  Frames(60);
  EXPECT_EQ(Position("Ball"), glm::vec3(0, 3, 0)) << "an inactive body is out of the simulation";
  Find("Ball")->SetActive(true);
  Frames(20);
  float falling = Body("Ball").Velocity().y;
  ASSERT_LT(falling, -2.0f);
  Find("Ball")->SetActive(false);
  // Taken out in mid-air, it is put back inside the floor: nothing may report while it is out.
  Find("Ball")->GetTransform().SetPosition({6, -1, 2});
  Frames(30);
  EXPECT_EQ(Seen("Ball"), Lines{});
  EXPECT_EQ(Seen("Floor"), Lines{});
  EXPECT_EQ(Position("Ball"), glm::vec3(6, -1, 2));
  // Back, it starts where its transform is now, with the velocity it had.
  Find("Ball")->GetTransform().SetPosition({6, 4, 2});
  Find("Ball")->SetActive(true);
  Frames(1);
  glm::vec3 p = Position("Ball");
  EXPECT_NEAR(p.x, 6.0f, 1e-4);
  EXPECT_NEAR(p.y, 4.0f + (falling - 9.81f / 60.0f) / 60.0f, 1e-3);
  EXPECT_EQ(p.z, 2.0f);
  Frames(120);
  EXPECT_EQ(Seen("Ball"), Lines{"contact Floor by Floor"});
}

TEST_F(PhysicsTest, InactiveVolumeMemberGetsNoLeave) {
  // A ball floating inside a volume is switched off: the volume hears no leave for it.
  Load(SceneOf({R"({"name": "Volume", "components": [
      {"type": "BoxCollider", "size": [3, 3], "isTrigger": true}, {"type": "TestContactRecorder"}]})",
                R"({"name": "Ball", "components": [{"type": "RigidBody", "gravityScale": 0},
      {"type": "CircleCollider"}, {"type": "TestContactRecorder"}]})"}));
  Frames(2);
  EXPECT_EQ(Seen("Volume"), Lines{"enter Ball"});
  Find("Ball")->SetActive(false);
  Frames(10);
  EXPECT_EQ(Seen("Volume"), Lines{"enter Ball"});
  EXPECT_EQ(Seen("Ball"), Lines{"enter Volume"});
}

TEST_F(PhysicsTest, DestroyedObjectGetsNothingAndLeavesTheSimulation) {
  // A ball rests on a shelf above the floor; the shelf goes, the ball falls on to the floor.
  Load(SceneOf({kFloor, R"({"name": "Shelf", "position": [0, 2, 0], "components": [
      {"type": "BoxCollider", "size": [2, 0.2]}]})",
                R"({"name": "Ball", "position": [0, 3, 0], "components": [{"type": "RigidBody"},
      {"type": "CircleCollider"}, {"type": "TestContactRecorder"}]})",
                R"({"name": "Doomed", "position": [5, 3, 0], "components": [{"type": "RigidBody"},
      {"type": "CircleCollider"}, {"type": "TestContactRecorder"}]})"}));
  Frames(20);
  rt->ActiveScene()->Destroy(*Find("Doomed"));
  Frames(100);  // the ball sleeps on the shelf by now
  EXPECT_EQ(Seen("Ball"), Lines{"contact Shelf by Shelf"});
  rt->ActiveScene()->Destroy(*Find("Shelf"));
  Frames(100);
  EXPECT_EQ(Seen("Ball"), (Lines{"contact Shelf by Shelf", "contact Floor by Floor"}));
  EXPECT_EQ(Seen("Floor"), Lines{"contact Ball by Ball"}) << "nothing from the destroyed ball";
  EXPECT_NEAR(Position("Ball").y, 0.0f, 0.03f);
}

TEST_F(PhysicsTest, CopiesMadeAtRunTimeAreBodiesOfTheirOwn) {
  Load(SceneOf({kFloor, R"({"name": "Template", "active": false, "components": [
      {"type": "RigidBody"}, {"type": "CircleCollider"}]})",
                R"({"name": "Ball", "position": [0, 3, 0], "components": [{"type": "RigidBody"},
      {"type": "CircleCollider"}]})"}));
  Frames(10);
  // A copy of the falling ball and one of the inactive template, each switched on.
  SceneObject& ballCopy = rt->ActiveScene()->Copy(*Find("Ball"), {5, 6, 0}, {0, 0, 0});
  SceneObject& fromTemplate =
      rt->ActiveScene()->Copy(*Find("Template"), {-5, 6, 0}, {0, 0, 0});
  fromTemplate.SetActive(true);
  Frames(150);
  EXPECT_EQ(Seen("Floor").size(), 3u) << testing::PrintToString(Seen("Floor"));
  EXPECT_NEAR(ballCopy.GetTransform().Position().x, 5.0f, 1e-3);
  EXPECT_NEAR(ballCopy.GetTransform().Position().y, 0.0f, 0.03f);
  EXPECT_NEAR(fromTemplate.GetTransform().Position().y, 0.0f, 0.03f);
  EXPECT_EQ(Position("Template"), glm::vec3(0)) << "the template stays out of the simulation";
}

TEST_F(PhysicsTest, BadFieldValuesAreLoadErrorsWithTheirLocation) {
  struct Case {
    std::string component;
    std::string fault;
  };
  const Case cases[] = {
      {R"({"type": "RigidBody", "bodyType": "flying"})",
       "/objects/0/components/0/bodyType: unknown body type \"flying\" (known: dynamic, "
       "kinematic, static)"},
      {R"({"type": "RigidBody", "bodyType": 2})", "/objects/0/components/0/bodyType"},
      {R"({"type": "RigidBody", "mass": 0})",
       "/objects/0/components/0/mass: expected a number above 0"},
      {R"({"type": "RigidBody", "linearDamping": -1})", "/objects/0/components/0/linearDamping"},
      {R"({"type": "BoxCollider", "size": [0, 1]})",
       "/objects/0/components/0/size: expected two numbers above 0, got (0, 1)"},
      {R"({"type": "CircleCollider", "radius": -0.5})",
       "/objects/0/components/0/radius: expected a number above 0"},
      {R"({"type": "CircleCollider", "friction": -1})", "/objects/0/components/0/friction"},
      {R"({"type": "BoxCollider", "bounciness": 2})",
       "/objects/0/components/0/bounciness: expected a number from 0 to 1"},
      {R"({"type": "BoxCollider", "isTrigger": "yes"})", "/objects/0/components/0/isTrigger"},
  };
  for (const Case& c : cases) {
    std::string err = rt->LoadSceneFromText(
        "Bad", 0, R"({"objects": [{"name": "Thing", "components": [)" + c.component + "]}]}");
    EXPECT_NE(err.find("Bad: " + c.fault), std::string::npos) << c.component << "\n" << err;
  }
}

TEST_F(PhysicsTest, ColliderFieldsFromTheSceneFileReachTheColliderAndPrintBack) {
  struct Case {
    const char* component;
    const char* field;
    const char* printed;
  };
  const Case cases[] = {
      {R"({"type": "BoxCollider", "size": [2, 0.5]})", "size", "(2, 0.5)"},
      {R"({"type": "BoxCollider"})", "size", "(1, 1)"},
      {R"({"type": "CircleCollider", "radius": 1.25})", "radius", "1.25"},
      {R"({"type": "CircleCollider", "offset": [0, -1]})", "offset", "(0, -1)"},
      {R"({"type": "BoxCollider", "isTrigger": true})", "isTrigger", "true"},
      {R"({"type": "BoxCollider"})", "isTrigger", "false"},
      {R"({"type": "CircleCollider", "friction": 0})", "friction", "0"},
      {R"({"type": "BoxCollider"})", "friction", "0.4"},
      {R"({"type": "BoxCollider", "bounciness": 0.75})", "bounciness", "0.75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    Load(SceneOf({std::string(R"({"name": "Thing", "components": [)") + c.component + "]}"}));
    const Component& collider = *Find("Thing")->Components()[0];
    const ComponentType* type = ComponentRegistry::Instance().TypeOf(collider);
    ASSERT_NE(type, nullptr);
    const FieldDef* field = type->FindField(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->print(collider), c.printed);
  }
}

std::string ReadAsset(const std::string& relative) {
  std::ifstream in(std::string(TAPJUMP_SOURCE_ASSETS) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(PhysicsTest, SampleSceneShowsContactsTriggersAndTheTurn) {
  std::string scene = ReadAsset("scenes/Sample.json");
  ASSERT_FALSE(scene.empty()) << "assets/scenes/Sample.json";
  ASSERT_EQ(rt->LoadSceneFromText("Sample", 0, scene), "");
  Frames(120);
  // The bar is turned at 0.5 s; the ball enters the volume at 0.64 s; the box lands at 0.78 s;
  // the ball leaves the volume at 0.9 s and lands at 1.1 s.
  EXPECT_EQ(log.Lines(), (Lines{"rotation reached 90", "trigger enter Volume by Ball",
                                "contact begin Floor with Box", "contact begin Box with Floor",
                                "trigger leave Volume by Ball", "contact begin Floor with Ball",
                                "contact begin Ball with Floor"}));
  EXPECT_NEAR(Find("Bar")->GetTransform().EulerAngles().z, 90.0f, 1e-3);
}

TEST_F(PhysicsTest, SampleReplayRunsHeadless) {
  headless::RunOptions o;
  o.start.kind = app::StartChoice::Kind::Scene;
  o.start.scene = "Sample";
  o.assetsDir = TAPJUMP_SOURCE_ASSETS;
  o.script = ReadAsset("replays/sample.txt");
  ASSERT_FALSE(o.script.empty()) << "assets/replays/sample.txt";
  std::ostringstream out, err;
  ASSERT_EQ(headless::Run(o, out, err).exitCode, 0) << err.str();
  for (const char* line :
       {"log: rotation reached 90\nBar rotation = (0, 0, 90)", "log: trigger leave Volume by Ball",
        "log: contact begin Ball with Floor", "Box RigidBody.bodyType = dynamic"}) {
    EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();
  }
}

}  // namespace
}  // namespace tj::test

// The game's own timer stands in for Box2D's, so a step reads no clock: a world that has
// stepped a pile of boxes onto a floor, which takes Box2D's own timer well over its one
// microsecond of resolution, reports no step time at all.
TEST(Box2dClock, WorldStepsReadNoClock) {
  b2World world(b2Vec2(0.0f, -10.0f));
  b2BodyDef floorDef;
  b2PolygonShape floor;
  floor.SetAsBox(50.0f, 0.5f);
  world.CreateBody(&floorDef)->CreateFixture(&floor, 0.0f);
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  std::vector<b2Body*> boxes;
  for (int i = 0; i < 200; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(static_cast<float>(i % 20) * 1.1f - 11.0f,
                     3.0f + 1.2f * static_cast<float>(i / 20));
    boxes.push_back(world.CreateBody(&def));
    boxes.back()->CreateFixture(&box, 1.0f);
  }
  const float startY = boxes.back()->GetPosition().y;
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f, 8, 3);
  EXPECT_LT(boxes.back()->GetPosition().y, startY);  // the world did step
  const b2Profile& profile = world.GetProfile();
  EXPECT_EQ(profile.step, 0.0f);
  EXPECT_EQ(profile.collide, 0.0f);
  EXPECT_EQ(profile.solve, 0.0f);
}
