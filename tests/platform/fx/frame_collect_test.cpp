// What a frame hands the renderer: camera, light, meshes and particles of the active objects.
#include "platform/fx/frame_collect.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <functional>
#include <utility>
#include <vector>

#include "platform/fx/mesh_renderer.h"

#include "platform/fx/particle_system.h"
#include "platform/runtime.h"
#include "tests/test_support.h"

namespace {

class FrameCollectTest : public tj::test::SceneFixture {
 protected:
  tj::frame::FrameData frame_;
};

const char* kScene = R"({"objects": [
  {"name": "OffCamera", "active": false, "components": [{"type": "Camera", "fieldOfView": 30}]},
  {"name": "Main", "position": [1, 2, -10], "rotation": [10, 0, 0], "components": [
    {"type": "Camera", "fieldOfView": 50, "nearPlane": 0.5, "farPlane": 200,
     "clearColor": [1, 2, 3, 255]}]},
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

  EXPECT_EQ(frame_.light.direction, glm::vec3(0, -1, 0));
  EXPECT_EQ(frame_.light.color, (tj::Color{10, 20, 30, 255}));
  EXPECT_EQ(frame_.light.ambient, 0.25f);

  ASSERT_EQ(frame_.meshes.size(), 2u) << "nothing of the inactive subtree";
  EXPECT_EQ(frame_.meshes[0].shape, tj::frame::MeshShape::Box);
  EXPECT_EQ(frame_.meshes[0].color, (tj::Color{9, 9, 9, 255}));
  EXPECT_EQ(frame_.meshes[1].shape, tj::frame::MeshShape::Sphere);
  EXPECT_EQ(frame_.meshes[1].accent, (tj::Color{7, 7, 7, 255}));
  // The child's centre goes through its parent's scale: x 5 + 2 * 1.
  glm::vec4 gemCentre = frame_.meshes[1].model * glm::vec4(0, 0, 0, 1);
  EXPECT_EQ(glm::vec3(gemCentre), glm::vec3(7, 1, 0));

  ASSERT_EQ(frame_.particles.size(), 6u);
  EXPECT_EQ(frame_.particles[0].size, 0.5f);
}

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
  EXPECT_EQ(frame_.light.direction, fresh.light.direction);
  EXPECT_TRUE(frame_.meshes.empty());
  EXPECT_TRUE(frame_.particles.empty());
}

TEST_F(FrameCollectTest, SteadyFramesReuseTheSameStorage) {
  ASSERT_EQ(rt->LoadSceneFromText("T", 0, kScene), "");
  rt->Frame(1.0 / 60);
  rt->CollectFrame(frame_);
  const tj::frame::MeshItem* meshes = frame_.meshes.data();
  const tj::frame::ParticleItem* particles = frame_.particles.data();
  for (int i = 0; i < 5; ++i) {
    rt->Frame(1.0 / 60);
    rt->CollectFrame(frame_);
  }
  EXPECT_EQ(frame_.meshes.data(), meshes);
  EXPECT_EQ(frame_.particles.data(), particles);
  EXPECT_EQ(frame_.particles.size(), 6u);
}

// The meshes as (colour, centre) pairs, enough to tell which were drawn, in what order, where.
std::vector<std::pair<int, glm::vec3>> MeshesOf(const tj::frame::FrameData& f) {
  std::vector<std::pair<int, glm::vec3>> out;
  for (const auto& m : f.meshes) out.emplace_back(m.color.r, glm::vec3(m.model * glm::vec4(0, 0, 0, 1)));
  return out;
}

// The collection the runtime keeps from frame to frame shows what a collection made afresh
// shows, after each kind of change between frames.
TEST_F(FrameCollectTest, TheKeptCollectionFollowsEveryChange) {
  struct Case {
    const char* change;
    std::function<void(tj::Scene&)> apply;
  };
  const std::vector<Case> cases = {
      {"nothing", [](tj::Scene&) {}},
      {"the hidden subtree is switched on", [](tj::Scene& s) { s.Find("Hidden")->SetActive(true); }},
      {"the platform is switched off", [](tj::Scene& s) { s.Find("Platform")->SetActive(false); }},
      {"the gem is destroyed", [](tj::Scene& s) { s.Destroy(*s.Find("Platform/Gem")); }},
      {"the gem goes to the root", [](tj::Scene& s) { s.Find("Platform/Gem")->SetParent(nullptr); }},
      {"a mesh is added to an object that had none",
       [](tj::Scene& s) { s.Find("Sun")->AddComponent<tj::MeshRenderer>().color = {4, 4, 4, 255}; }},
      {"a new object with a mesh under the gem",
       [](tj::Scene& s) {
         tj::SceneObject& o = s.CreateObject("New", s.Find("Platform/Gem"));
         o.AddComponent<tj::MeshRenderer>().color = {3, 3, 3, 255};
       }},
      {"the platform moves", [](tj::Scene& s) { s.Find("Platform")->GetTransform().SetLocalPosition({0, 4, 0}); }},
      {"the off camera is switched on and the main one off",
       [](tj::Scene& s) {
         s.Find("OffCamera")->SetActive(true);
         s.Find("Main")->SetActive(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_EQ(rt->LoadSceneFromText("T", 0, kScene), "");
    rt->Frame(1.0 / 60);
    rt->CollectFrame(frame_);
    c.apply(*rt->ActiveScene());
    rt->Frame(1.0 / 60);
    rt->CollectFrame(frame_);
    tj::frame::FrameData fresh;
    tj::CollectFrameData(*rt->ActiveScene(), rt->Ui(), fresh);
    EXPECT_EQ(MeshesOf(frame_), MeshesOf(fresh));
    EXPECT_EQ(frame_.particles.size(), fresh.particles.size());
    EXPECT_EQ(frame_.camera.fieldOfView, fresh.camera.fieldOfView);
    EXPECT_EQ(frame_.light.direction, fresh.light.direction);
  }
}

}  // namespace
