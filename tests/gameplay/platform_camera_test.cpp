// Platform riding and camera follow: the character taken in and let go by trigger volumes
// without moving in the world, and the camera taking the followed object's X every frame.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/camera_follow.h"
#include "gameplay/platform_attach.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

using PlatformCameraTest = SceneFixture;

// Two platforms, each with a trigger volume as a child, far from each other and from the
// character; none has a body, so only the calls of the tests report volumes.
std::string RidingScene(const std::string& player = "Player") {
  // An empty player name leaves the whole Player field out of the component instead of writing an
  // empty string. The volume is a child, so it takes on the position, rotation and scale of its
  // platform.
  auto platform = [&](const char* name, const char* at, const char* rotation) {
    return R"({"name": ")" + std::string(name) + R"(", "position": )" + at + R"(, "rotation": )" +
           rotation + R"(, "scale": [2, 2, 2], "children": [
        {"name": "Volume", "position": [0, 1, 0], "components": [
          {"type": "BoxCollider", "size": [3, 1], "isTrigger": true},
          {"type": "PlatformAttach")" +
           (player.empty() ? "" : R"(, "Player": ")" + player + "\"") + "}]}]}";
  };
  // The character is turned by 45 degrees while platform A is turned by 30 and scaled by 2.
  // Re-parenting that kept the local values would therefore change the world position, rotation
  // and scale, and the placement checks would see it.
  return R"({"objects": [
      {"name": "Player", "position": [1, 2, 0.5], "rotation": [0, 0, 45], "components": [
        {"type": "BoxCollider", "size": [1, 1]}]},
      {"name": "Stranger", "position": [-40, 0, 0], "components": [
        {"type": "BoxCollider", "size": [1, 1]}]},
      )" +
         platform("A", "[20, 0, 0]", "[0, 0, 30]") + ", " +
         platform("B", "[-20, 10, 0]", "[0, 0, 0]") + "]}";
}

// Loads the riding scene and runs one frame, so the components have started before a test calls
// the volume handlers by hand.
class RidingTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    Load(RidingScene());
    Frames(1);
  }
  game::PlatformAttach& Volume(const char* platform) {
    return Get<game::PlatformAttach>(std::string(platform) + "/Volume");
  }
  tj::Collider& ColliderOf(const std::string& path) { return Get<tj::BoxCollider>(path); }
  // Goes through Character() and not through a path, because the character's path changes once it
  // becomes a child of a volume.
  tj::Collider& PlayerCollider() { return *Character().GetComponent<tj::BoxCollider>(); }
  // The character's object wherever it is in the hierarchy.
  tj::SceneObject& Character() {
    // The reference on A's volume holds the object itself, so it still leads to the character
    // after a move to another parent, B's volume included.
    tj::SceneObject* character = Volume("A").Player.Get();
    if (!character) ADD_FAILURE() << "the volume's Player is gone";
    return *character;
  }
  // The values are compared within a tolerance because attaching converts the world placement into
  // local values under a rotated and scaled parent, and reading it back rounds again.
  void ExpectSameWorldPlacement(glm::vec3 position, glm::vec3 euler, glm::vec3 scale) {
    const tj::Transform& t = Character().GetTransform();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(t.Position()[i], position[i], 1e-4f) << "position " << i;
      EXPECT_NEAR(t.EulerAngles()[i], euler[i], 1e-3f) << "rotation " << i;
      EXPECT_NEAR(t.WorldScale()[i], scale[i], 1e-4f) << "scale " << i;
    }
  }
};

TEST_F(RidingTest, InsideTheVolumeTheCharacterRidesThePlatformAndIsLetGoWhereItStands) {
  tj::SceneObject& character = Character();
  const tj::Transform& t = character.GetTransform();
  // World values read before the character is attached; the checks after entering compare against
  // these.
  const glm::vec3 p = t.Position(), e = t.EulerAngles(), s = t.WorldScale();

  Volume("A").OnVolumeEnter(PlayerCollider());
  EXPECT_EQ(character.Parent(), &Obj("A/Volume"));
  ExpectSameWorldPlacement(p, e, s);

  // The platform moves by (5, 3, 0), from (20, 0, 0). The character, at (1, 2, 0.5) before, should
  // be carried to (6, 5, 0.5).
  Obj("A").GetTransform().SetPosition({25, 3, 0});
  Frames(1);
  EXPECT_NEAR(t.Position().x, p.x + 5, 1e-4f) << "carried along";
  EXPECT_NEAR(t.Position().y, p.y + 3, 1e-4f);

  // Read again after the ride, because letting go must keep the place the character was carried
  // to, not the one where it got on.
  const glm::vec3 before = t.Position(), beforeEuler = t.EulerAngles();
  Volume("A").OnVolumeLeave(PlayerCollider());
  EXPECT_EQ(character.Parent(), nullptr) << "back at the scene root";
  ExpectSameWorldPlacement(before, beforeEuler, s);

  // The platform moves 5 further along X while the character has no parent, so its X must stay at
  // 6.
  Obj("A").GetTransform().SetPosition({30, 3, 0});
  Frames(1);
  EXPECT_NEAR(t.Position().x, before.x, 1e-4f) << "no longer carried";
}

// The latest enter decides the parent, but a leave reported by either volume sends the character
// to the scene root. A leave from A that arrives after the enter into B therefore undoes B's
// attachment too.
TEST_F(RidingTest, EnteringASecondVolumeMovesItThereAndLeavingTheFirstDetachesItAltogether) {
  tj::SceneObject& character = Character();
  Volume("A").OnVolumeEnter(PlayerCollider());
  // Taken while the character is a child of A, so the final comparison covers both the move from A
  // to B and the detaching.
  const glm::vec3 p = character.GetTransform().Position();
  Volume("B").OnVolumeEnter(PlayerCollider());
  EXPECT_EQ(character.Parent(), &Obj("B/Volume"));
  Volume("A").OnVolumeLeave(PlayerCollider());
  EXPECT_EQ(character.Parent(), nullptr) << "although it is still inside B's volume";
  EXPECT_NEAR(glm::distance(character.GetTransform().Position(), p), 0.0f, 1e-4f);
}

TEST_F(RidingTest, OtherCollidersEnteringOrLeavingChangeNothing) {
  tj::SceneObject& character = Character();
  Volume("A").OnVolumeEnter(ColliderOf("Stranger"));
  EXPECT_EQ(Obj("Stranger").Parent(), nullptr);
  EXPECT_EQ(character.Parent(), nullptr);

  Volume("A").OnVolumeEnter(PlayerCollider());
  Volume("A").OnVolumeLeave(ColliderOf("Stranger"));
  // The collider of another volume counts as a stranger here, just like that of an ordinary
  // object.
  Volume("A").OnVolumeLeave(ColliderOf("B/Volume"));
  EXPECT_EQ(character.Parent(), &Obj("A/Volume")) << "only the character's leave detaches it";
}

// Uses the plain fixture, because RidingTest would load a scene whose volumes do have a player.
// With the reference unset, even the character's own collider must not match.
TEST_F(PlatformCameraTest, VolumeWithoutAPlayerMatchesNoCollider) {
  Load(RidingScene(""));
  Frames(1);
  Get<game::PlatformAttach>("A/Volume").OnVolumeEnter(Get<tj::BoxCollider>("Player"));
  EXPECT_EQ(Obj("Player").Parent(), nullptr);
}

// Here the physics reports the enter and the leave, not the test. The player is 0.5 high and the
// volume 1 high around Y 0, so they overlap from about Y 0.75 down to -0.75.
TEST_F(PlatformCameraTest, CharacterFallingThroughAPhysicsVolumeIsTakenInAndLetGo) {
  Load(R"({"objects": [
      {"name": "Player", "position": [0, 3, 0], "components": [
        {"type": "RigidBody", "gravityScale": 0, "fixedRotation": true},
        {"type": "BoxCollider", "size": [0.5, 0.5]}]},
      {"name": "Platform", "children": [{"name": "Volume", "components": [
        {"type": "BoxCollider", "size": [4, 1], "isTrigger": true},
        {"type": "PlatformAttach", "Player": "Player"}]}]}]})");
  // Without gravity the speed stays at 6 units per second, so the way from Y 3 to Y -3 takes about
  // one second.
  Get<tj::RigidBody>("Player").SetVelocity({0, -6, 0});
  // The pointer is kept because the path changes as soon as the volume takes the player in.
  tj::SceneObject* player = &Obj("Player");
  bool wasInside = false;
  // The frame limit ends the loop if the body never gets down to Y -3, for example because it is
  // held by the volume; the checks below then decide.
  for (int i = 0; i < 120 && player->GetTransform().Position().y > -3; ++i) {
    Frames(1);
    wasInside = wasInside || player->Parent() == &Obj("Platform/Volume");
  }
  EXPECT_TRUE(wasInside) << "a child of the volume while inside it";
  EXPECT_EQ(player->Parent(), nullptr) << "let go once it has fallen through";
}

// The camera starts 25 units from the player along X, so an eased approach would still be far off
// after one frame. It is tilted by 10 degrees, so a changed rotation would show as well.
std::string CameraScene() {
  return R"({"objects": [
      {"name": "Rig", "position": [-20, 3, -10], "rotation": [10, 0, 0], "components": [
        {"type": "Camera"}]},
      {"name": "Follow", "components": [
        {"type": "CameraFollow", "MyCamera": "Rig", "ObjectToFollow": "Player"}]},
      {"name": "Player", "position": [5, 1, 0]}]})";
}

TEST_F(PlatformCameraTest,
       CameraSnapsToTheFollowedXAtTheFirstFrameAndKeepsItsHeightDepthAndRotation) {
  Load(CameraScene());
  Frames(1);
  const tj::Transform& camera = Obj("Rig").GetTransform();
  EXPECT_EQ(camera.Position(), glm::vec3(5, 3, -10));
  EXPECT_EQ(Get<game::CameraFollow>("Follow").CameraPos, glm::vec3(5, 3, -10));
  // The change counter is read once the camera is in place. It would reveal a write of an equal
  // position, which comparing positions cannot.
  const std::uint64_t changes = camera.Changes();
  Frames(2);
  EXPECT_EQ(camera.Changes(), changes) << "a camera already in place is not placed again";
  // The player moves along all three axes, and the camera may take over just the X.
  Obj("Player").GetTransform().SetPosition({8.5f, 40, 7});
  Frames(1);
  EXPECT_EQ(camera.Position(), glm::vec3(8.5f, 3, -10)) << "no smoothing, no offset";
  EXPECT_NEAR(camera.EulerAngles().x, 10.0f, 1e-3f);

  // Y and Z are those read at start, not the camera's current ones.
  Obj("Rig").GetTransform().SetPosition({0, 99, 99});
  // The followed object is switched off while the camera is displaced to (0, 99, 99). The next
  // frame must still bring the camera back to X 8.5, with the height 3 and depth -10 it had at
  // start.
  Obj("Player").SetActive(false);
  Frames(1);
  EXPECT_EQ(camera.Position(), glm::vec3(8.5f, 3, -10)) << "stays at the last X";
}

}  // namespace
}  // namespace tj::test
