// World placement read after every kind of change above an object: what a transform keeps
// between reads must be, bit for bit, what working it out afresh from the local fields gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include "tests/test_support.h"

namespace tj::test {
namespace {

// The placement worked out from nothing kept: translate, rotate (Z, then X, then Y), scale,
// times the parents' from the root down.
glm::mat4 WorldAfresh(const SceneObject& o) {
  const Transform& t = o.GetTransform();
  glm::vec3 r = glm::radians(t.LocalEulerAngles());
  glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition());
  local *= glm::mat4_cast(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
  local = glm::scale(local, t.LocalScale());
  glm::mat4 parent = o.Parent() ? WorldAfresh(*o.Parent()) : glm::mat4(1.0f);
  return parent * local;
}

glm::quat LocalRotationAfresh(const SceneObject& o) {
  glm::vec3 r = glm::radians(o.GetTransform().LocalEulerAngles());
  return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

// Its own rotation, then each parent's from the nearest up.
glm::quat RotationAfresh(const SceneObject& o) {
  glm::quat q = LocalRotationAfresh(o);
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) q = LocalRotationAfresh(*p) * q;
  return q;
}

bool ParentsUnrotated(const SceneObject& o) {
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) {
    if (p->GetTransform().LocalEulerAngles() != glm::vec3(0.0f)) return false;
  }
  return true;
}

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectPlacedAfresh(const SceneObject& o) {
  SCOPED_TRACE(o.Path());
  const Transform& t = o.GetTransform();
  EXPECT_TRUE(SameBits(t.WorldMatrix(), WorldAfresh(o)));
  glm::vec3 position = o.Parent() ? glm::vec3(WorldAfresh(*o.Parent()) *
                                              glm::vec4(t.LocalPosition(), 1.0f))
                                  : t.LocalPosition();
  EXPECT_TRUE(SameBits(t.Position(), position));
  EXPECT_TRUE(SameBits(t.Rotation(), RotationAfresh(o)));
  if (ParentsUnrotated(o)) {
    // Its own angles, each brought into [0, 360).
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(t.EulerAngles()[i], std::fmod(t.LocalEulerAngles()[i] + 360.0f, 360.0f), 1e-3);
    }
  } else {
    EXPECT_TRUE(SameBits(t.EulerAngles(), Transform::QuatToEuler(RotationAfresh(o))));
  }
  for (const auto& child : o.Children()) ExpectPlacedAfresh(*child);
}

using TransformTest = SceneFixture;

TEST_F(TransformTest, WorldPlacementFollowsEveryChangeAboveAndOnAnObject) {
  struct Case {
    const char* change;
    std::function<void(Scene&)> apply;
  };
  const std::vector<Case> cases = {
      {"the top moves", [](Scene& s) { s.Find("Top")->GetTransform().SetLocalPosition({1, 2, 3}); }},
      {"the top turns",
       [](Scene& s) { s.Find("Top")->GetTransform().SetLocalEulerAngles({10, 20, 30}); }},
      {"the middle grows", [](Scene& s) { s.Find("Top/Mid")->GetTransform().SetLocalScale({2, 3, 4}); }},
      {"the middle is placed in the world",
       [](Scene& s) { s.Find("Top/Mid")->GetTransform().SetPosition({-4, 5, 6}); }},
      {"the middle is turned in the world",
       [](Scene& s) { s.Find("Top/Mid")->GetTransform().SetEulerAngles({0, 0, 75}); }},
      {"the leaf goes under the other top",
       [](Scene& s) { s.Find("Top/Mid/Leaf")->SetParent(s.Find("Other")); }},
      {"the middle goes to the root", [](Scene& s) { s.Find("Top/Mid")->SetParent(nullptr); }},
      {"the other top goes under the leaf's parent",
       [](Scene& s) { s.Find("Other")->SetParent(s.Find("Top/Mid/Leaf")); }},
      {"a new top in place of a freed one, the leaf under it",
       [](Scene& s) {
         s.Destroy(*s.Find("Other"));
         s.Sweep();
         SceneObject& fresh = s.CreateObject("Fresh");
         fresh.GetTransform().SetLocalEulerAngles({0, 90, 0});
         s.Find("Top/Mid/Leaf")->SetParent(&fresh);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Load(R"({"objects": [
      {"name": "Top", "position": [3, 0, 0], "rotation": [0, 0, 45], "children": [
        {"name": "Mid", "position": [0, 2, 0], "scale": [2, 1, 1], "children": [
          {"name": "Leaf", "position": [1, 1, 0], "rotation": [0, 30, 0]}]}]},
      {"name": "Other", "position": [0, -1, 5], "rotation": [15, 0, 0], "scale": [1, 2, 1]}]})");
    Scene& scene = *rt->ActiveScene();
    // Everything read once, so what is kept from the read is what the change must reach.
    for (const auto& root : scene.Roots()) ExpectPlacedAfresh(*root);
    c.apply(scene);
    for (const auto& root : scene.Roots()) ExpectPlacedAfresh(*root);
    // And again after a frame, as play would read it.
    Frames(1);
    for (const auto& root : scene.Roots()) ExpectPlacedAfresh(*root);
  }
}

}  // namespace
}  // namespace tj::test
