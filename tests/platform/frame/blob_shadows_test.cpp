// Where blob shadows fall: on the highest box top under a caster, softer as the caster rises.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/frame/blob_shadows.h"

namespace tj::frame {
namespace {

MeshItem Box(glm::vec3 center, glm::vec3 size, bool casts = false,
             MeshShape shape = MeshShape::Box) {
  MeshItem m;
  m.shape = shape;
  m.model = glm::scale(glm::translate(glm::mat4(1.0f), center), size);
  m.castsShadow = casts;
  return m;
}

// A ground whose top is at y = -5 and a platform whose top is at y = 0, from x = 0 to 6.
std::vector<MeshItem> World() {
  return {Box({10, -6, 0}, {60, 2, 2}), Box({3, -0.5f, 0}, {6, 1, 2})};
}

TEST(BlobShadows, FallOnTheHighestTopBelowTheCaster) {
  struct Case {
    const char* what;
    glm::vec3 caster;
    bool shadow;
    float y;  // height of the face it lies on
  };
  const Case cases[] = {
      {"standing on the platform", {2, 0.5f, 0}, true, 0.0f},
      {"jumping above the platform", {2, 3.0f, 0}, true, 0.0f},
      {"over the gap: on the ground", {8, 1.0f, 0}, true, -5.0f},
      {"below the platform's top, beside it: on the ground", {7, -2.0f, 0}, true, -5.0f},
      {"beyond every box", {80, 1.0f, 0}, false, 0.0f},
      {"too high above anything", {2, 20.0f, 0}, false, 0.0f},
  };
  for (const Case& c : cases) {
    std::vector<MeshItem> meshes = World();
    meshes.push_back(Box(c.caster, {0.8f, 1.0f, 0.8f}, true, MeshShape::Character));
    std::vector<BlobShadow> out;
    ComputeBlobShadows(meshes, out);
    ASSERT_EQ(out.size(), c.shadow ? 1u : 0u) << c.what;
    if (!c.shadow) continue;
    EXPECT_NEAR(out[0].center.y, c.y, 0.05f) << c.what;
    EXPECT_EQ(out[0].center.x, c.caster.x) << c.what;
    EXPECT_GT(out[0].strength, 0.0f) << c.what;
  }
}

TEST(BlobShadows, HigherCastersThrowWiderFainterShadows) {
  auto at = [](float height) {
    std::vector<MeshItem> meshes = World();
    meshes.push_back(Box({2, 0.5f + height, 0}, {0.8f, 1.0f, 0.8f}, true));
    std::vector<BlobShadow> out;
    ComputeBlobShadows(meshes, out);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? BlobShadow{} : out[0];
  };
  const BlobShadow low = at(0), high = at(4);
  EXPECT_GT(low.strength, high.strength);
  EXPECT_LT(low.radius.x, high.radius.x);
  EXPECT_GE(low.radius.x, 0.4f) << "at least as wide as the caster";
}

TEST(BlobShadows, OnlyCastersThrowThemAndNeverOnThemselves) {
  std::vector<MeshItem> meshes = World();
  std::vector<BlobShadow> out;
  ComputeBlobShadows(meshes, out);
  EXPECT_TRUE(out.empty()) << "nothing is marked to cast";
  meshes[1].castsShadow = true;  // the platform: onto the ground, not onto itself
  ComputeBlobShadows(meshes, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NEAR(out[0].center.y, -5.0f, 0.05f);
  EXPECT_NEAR(out[0].radius.x, 3.0f * 1.15f, 0.8f) << "about the platform's half width";
}

}  // namespace
}  // namespace tj::frame
