// What a frame hands the renderer: camera, light, meshes and particles of the active objects.
#include "platform/fx/frame_collect.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/fx/particle_system.h"
#include "platform/runtime.h"
#include "tests/test_support.h"

namespace {

// Loads scenes from JSON text, runs frames of a sixtieth of a second and checks what CollectFrame
// writes into frame_. A test that collects several times fills the same frame_, so values left
// from an earlier collect and buffers that move both show up. gtest builds a new fixture for each
// test, so nothing carries over between them. LoadSceneFromText returns an empty string on success
// and the error text otherwise, so the tests of good scenes assert on "" before they run a frame.
class FrameCollectTest : public tj::test::SceneFixture {
 protected:
  tj::frame::FrameData frame_;
};

// Several tests count on this scene's totals: two active meshes (Platform and Gem), six particles
// from Sparks, and one more mesh and particle system under Hidden. OffCamera stands before Main so
// that a collector ignoring the active flag would report a field of view of 30 instead of 50.
// Inside's system gives no count, so the 40 particles it adds in the last test come from the
// default.
const char* kScene = R"({"objects": [
  {"name": "OffCamera", "active": false, "components": [{"type": "Camera", "fieldOfView": 30}]},
  {"name": "Main", "position": [1, 2, -10], "rotation": [10, 0, 0], "components": [
    {"type": "Camera", "fieldOfView": 50, "nearPlane": 0.5, "farPlane": 200,
     "clearColor": [1, 2, 3, 255], "hillShape": "mesas", "farHillHeight": 0.6,
     "nearHillHeight": 0.25, "skyStars": 7}]},
  {"name": "Sun", "components": [{"type": "Light", "direction": [0, -2, 0],
    "color": [10, 20, 30, 255], "ambient": 0.25}]},
  {"name": "Platform", "position": [5, 0, 0], "scale": [2, 1, 1], "components": [
    {"type": "MeshRenderer", "shape": "box", "color": [9, 9, 9, 255]}],
   "children": [{"name": "Gem", "position": [1, 1, 0], "components": [
     {"type": "MeshRenderer", "shape": "sphere", "accent": [7, 7, 7, 255]}]}]},
  {"name": "Hidden", "active": false, "children": [{"name": "Inside", "components": [
    {"type": "MeshRenderer"}, {"type": "ParticleSystem", "playOnStart": true}]}]},
  {"name": "Sparks", "components": [{"type": "ParticleSystem", "count": 6, "size": 0.5,
    "playOnStart": true}]}
]})";

TEST_F(FrameCollectTest, ActiveThingsInSceneOrderWithTheirWorldPlacement) {
  ASSERT_EQ(rt->LoadSceneFromText("T", 0, kScene), "");
  rt->Frame(1.0 / 60);
  rt->CollectFrame(frame_);

  EXPECT_EQ(frame_.camera.fieldOfView, 50.0f) << "the first active camera";
  EXPECT_EQ(frame_.camera.position, glm::vec3(1, 2, -10));
  EXPECT_NEAR(frame_.camera.eulerDegrees.x, 10.0f, 1e-4f);
  EXPECT_EQ(frame_.camera.nearPlane, 0.5f);
  EXPECT_EQ(frame_.camera.farPlane, 200.0f);
  EXPECT_EQ(frame_.camera.clear, (tj::Color{1, 2, 3, 255}));
  EXPECT_EQ(frame_.camera.hillShape, tj::frame::HillShape::Mesas);
  // The f suffix matters: 0.6 has no exact binary form, so a float compared with the double 0.6
  // would differ.
  EXPECT_EQ(frame_.camera.farHillHeight, 0.6f);
  EXPECT_EQ(frame_.camera.nearHillHeight, 0.25f);
  EXPECT_EQ(frame_.camera.stars, 7);

  // The scene gives (0, -2, 0), so this also checks that the direction is brought to length 1.
  EXPECT_EQ(frame_.light.direction, glm::vec3(0, -1, 0));
  EXPECT_EQ(frame_.light.color, (tj::Color{10, 20, 30, 255}));
  EXPECT_EQ(frame_.light.ambient, 0.25f);

  // An ASSERT, because the lines below index the list and must not run when it is shorter.
  ASSERT_EQ(frame_.meshes.size(), 2u) << "nothing of the inactive subtree";
  EXPECT_EQ(frame_.meshes[0].shape, tj::frame::MeshShape::Box);
  EXPECT_EQ(frame_.meshes[0].color, (tj::Color{9, 9, 9, 255}));
  EXPECT_EQ(frame_.meshes[1].shape, tj::frame::MeshShape::Sphere);
  EXPECT_EQ(frame_.meshes[1].accent, (tj::Color{7, 7, 7, 255}));
  // The child's centre goes through its parent's scale: x 5 + 2 * 1.
  glm::vec4 gemCentre = frame_.meshes[1].model * glm::vec4(0, 0, 0, 1);
  // With w = 1 the matrix's translation counts. Only x is scaled by 2; y is 0 + 1 * 1 = 1.
  EXPECT_EQ(glm::vec3(gemCentre), glm::vec3(7, 1, 0));

  ASSERT_EQ(frame_.particles.size(), 6u);
  EXPECT_EQ(frame_.particles[0].size, 0.5f);
}

// The full scene is collected first, so frame_ holds other values when the bare one follows; a
// collector that only wrote what it found would leave the old camera, light and lists in place.
TEST_F(FrameCollectTest, WithoutCameraOrLightTheDefaultsApply) {
  ASSERT_EQ(rt->LoadSceneFromText("T", 0, kScene), "");
  rt->Frame(1.0 / 60);
  rt->CollectFrame(frame_);
  ASSERT_EQ(rt->LoadSceneFromText("U", 0, R"({"objects": [{"name": "Lone"}]})"), "");
  rt->Frame(1.0 / 60);
  rt->CollectFrame(frame_);
  tj::frame::FrameData fresh;
  EXPECT_EQ(frame_.camera.fieldOfView, fresh.camera.fieldOfView);
  EXPECT_EQ(frame_.camera.position, fresh.camera.position);
  EXPECT_EQ(frame_.camera.clear, fresh.camera.clear);
  EXPECT_EQ(frame_.camera.hillShape, tj::frame::HillShape::Rolling);
  EXPECT_EQ(frame_.camera.farHillHeight, fresh.camera.farHillHeight);
  EXPECT_EQ(frame_.camera.nearHillHeight, fresh.camera.nearHillHeight);
  EXPECT_EQ(frame_.camera.stars, 0);
  EXPECT_EQ(frame_.light.direction, fresh.light.direction);
  EXPECT_TRUE(frame_.meshes.empty());
  EXPECT_TRUE(frame_.particles.empty());
}

TEST_F(FrameCollectTest, HillsOfAnUnknownShapeOrOffTheScreenAndTooManyStarsAreLoadErrors) {
  struct Case {
    const char* field;
    // The expected text stops before the closing bracket, so a shape added after mesas does not
    // break this case.
    const char* expected;
  } cases[] = {
      {R"("hillShape": "spiky")", "unknown hill shape \"spiky\" (known: rolling, dunes, mesas"},
      {R"("hillShape": 2)", "hillShape: expected a string"},
      {R"("farHillHeight": 1.5)", "farHillHeight: expected a number from 0 to 1, got 1.5"},
      {R"("nearHillHeight": -0.1)", "nearHillHeight: expected a number from 0 to 1, got -0.1"},
      {R"("skyStars": 401)", "skyStars: expected a whole number from 0 to 400, got 401"},
  };
  for (const Case& c : cases) {
    // The field is spliced in as the last one of the camera; the closing text then ends the
    // component, its list, the object, the object list and the document.
    const std::string scene = std::string(R"({"objects": [{"name": "C", "components": [)") +
                              R"({"type": "Camera", )" + c.field + "}]}]}";
    const std::string err = rt->LoadSceneFromText("T", 0, scene);
    EXPECT_NE(err.find(c.expected), std::string::npos) << c.field << " gave: " << err;
  }
}

TEST_F(FrameCollectTest, SteadyFramesReuseTheSameStorage) {
  ASSERT_EQ(rt->LoadSceneFromText("T", 0, kScene), "");
  rt->Frame(1.0 / 60);
  rt->CollectFrame(frame_);
  // Taken after the first collect, which may allocate; a later reallocation would change these
  // addresses.
  const tj::frame::MeshItem* meshes = frame_.meshes.data();
  const tj::frame::ParticleItem* particles = frame_.particles.data();
  for (int i = 0; i < 5; ++i) {
    rt->Frame(1.0 / 60);
    rt->CollectFrame(frame_);
  }
  EXPECT_EQ(frame_.meshes.data(), meshes);
  EXPECT_EQ(frame_.particles.data(), particles);
  // Shows that the burst is still drawn after six frames, so the unchanged address is not that of
  // an emptied list.
  EXPECT_EQ(frame_.particles.size(), 6u);
}

// The list of what draws is kept between frames: it follows objects copied, destroyed and
// switched off or on, and a newly copied particle system's room is taken when the list is
// made again, not while its burst plays.
TEST_F(FrameCollectTest, TheKeptListFollowsTheScenesChanges) {
  ASSERT_EQ(rt->LoadSceneFromText("T", 0, kScene), "");
  rt->Frame(1.0 / 60);
  rt->CollectFrame(frame_);
  ASSERT_EQ(frame_.meshes.size(), 2u);
  tj::Scene& scene = *rt->ActiveScene();
  struct Step {
    const char* what;
    std::function<void()> change;
    std::size_t meshes;
  };
  // Set by the first step and read by the fourth through a reference capture, so the steps must
  // run in the order listed. Nothing may use it after the fourth step, which destroys the object.
  tj::SceneObject* copy = nullptr;
  // The counts build on one another: 2 + 2 for the copy and its gem, + 1 for Inside, - 2, - 2,
  // then + 2 gives 4, 5, 3, 1, 3.
  const Step kSteps[] = {
      {"the platform copied", [&] { copy = &scene.Copy(*Find("Platform"), {9, 0, 0}, {0, 0, 0}); }, 4},
      {"the hidden subtree shown", [&] { Find("Hidden")->SetActive(true); }, 5},
      {"the original platform switched off", [&] { Find("Platform")->SetActive(false); }, 3},
      {"the copy destroyed", [&] { scene.Destroy(*copy); }, 1},
      {"the original platform on again", [&] { Find("Platform")->SetActive(true); }, 3},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    step.change();
    rt->Frame(1.0 / 60);
    rt->CollectFrame(frame_);
    EXPECT_EQ(frame_.meshes.size(), step.meshes);
  }
  // Read only after the last change, since the steps above may remake the list and move its
  // storage.
  const tj::frame::ParticleItem* particles = frame_.particles.data();
  const std::size_t room = frame_.particles.capacity();
  // The hidden subtree's system played on start when it was shown, and Sparks' burst is still
  // alive: both are drawn, in room made when the list was made.
  EXPECT_EQ(frame_.particles.size(), 6u + 40u);
  EXPECT_GE(room, frame_.particles.size());
  for (int i = 0; i < 5; ++i) {
    rt->Frame(1.0 / 60);
    rt->CollectFrame(frame_);
  }
  EXPECT_EQ(frame_.particles.data(), particles);
}

}  // namespace
