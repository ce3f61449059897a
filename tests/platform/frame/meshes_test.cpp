// The built-in meshes and the character builds that the window draws and the sprites tool paints.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "platform/frame/frame_data.h"
#include "platform/frame/meshes.h"

namespace tj::frame {
namespace {

// The shop portraits shade each sphere facet with the normal the window gives it; a facet
// rule that drifted from the mesh would light the portraits differently from the game.
TEST(FrameMeshes, SphereFacetNormalIsTheMeshNormalOfEveryFacet) {
  const struct { int segments, rings; } cuts[] = {{kSphereSegments, kSphereRings}, {3, 2}, {7, 5}};
  for (const auto& cut : cuts) {
    const MeshGeometry g = BuildUnitSphere(cut.segments, cut.rings);
    ASSERT_EQ(g.vertices.size(), static_cast<std::size_t>(4 * cut.segments * cut.rings));
    for (std::size_t quad = 0; quad * 4 < g.vertices.size(); ++quad) {
      glm::vec3 centre(0.0f);
      for (std::size_t k = 0; k < 4; ++k) centre += g.vertices[quad * 4 + k].position;
      const glm::vec3 expected = g.vertices[quad * 4].normal;
      const glm::vec3 got = SphereFacetNormal(centre, cut.segments, cut.rings);
      EXPECT_NEAR(glm::distance(got, expected), 0.0f, 1e-4f)
          << cut.segments << "x" << cut.rings << " facet " << quad;
    }
  }
}

TEST(FrameMeshes, NineDistinctBuildsAndOutOfRangeVariantsClamp) {
  std::set<const std::vector<CharacterPart>*> builds;
  for (int v = 1; v <= kCharacterVariants; ++v) {
    const std::vector<CharacterPart>& parts = CharacterParts(v);
    EXPECT_GE(parts.size(), 5u) << "build " << v << " has a body, eyes and a feature";
    builds.insert(&parts);
  }
  EXPECT_EQ(builds.size(), static_cast<std::size_t>(kCharacterVariants));
  EXPECT_EQ(&CharacterParts(0), &CharacterParts(1));
  EXPECT_EQ(&CharacterParts(-4), &CharacterParts(1));
  EXPECT_EQ(&CharacterParts(10), &CharacterParts(kCharacterVariants));
}

// Feet at y = -0.5, about the unit cube: the level places the character by that box, and the
// portraits frame it by it.
TEST(FrameMeshes, EveryBuildStaysNearTheUnitCubeAroundItsOrigin) {
  for (int v = 1; v <= kCharacterVariants; ++v) {
    float lowest = 1e9f;
    for (const CharacterPart& part : CharacterParts(v)) {
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f}) {
            const glm::vec3 p(part.local * glm::vec4(x, y, z, 1.0f));
            EXPECT_LE(glm::length(p), 0.9f) << "build " << v;
            lowest = std::min(lowest, p.y);
          }
    }
    EXPECT_NEAR(lowest, -0.5f, 0.06f) << "build " << v << " stands on y = -0.5";
  }
}

TEST(FrameMeshes, PartColoursFollowTheCharactersTwoColours) {
  const glm::vec3 main(0.8f, 0.4f, 0.2f), accent(0.1f, 0.2f, 0.9f);
  const struct {
    PartColor color;
    glm::vec3 rgb;
  } cases[] = {
      {PartColor::Main, main},
      {PartColor::Accent, accent},
      {PartColor::Dark, main * 0.6f},
      {PartColor::Light, {0.9f, 0.7f, 0.6f}},
      {PartColor::White, glm::vec3(0.97f)},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(glm::distance(PartRgb(c.color, main, accent), c.rgb), 0.0f, 1e-5f)
        << static_cast<int>(c.color);
  }
  // Eyes and noses keep their own colours whatever the skin.
  for (PartColor fixed : {PartColor::White, PartColor::Black, PartColor::Pink}) {
    EXPECT_EQ(PartRgb(fixed, main, accent), PartRgb(fixed, accent, main))
        << static_cast<int>(fixed);
  }
}

TEST(FrameAdView, TheKindLineSaysTestAdOnlyInTestMode) {
  const struct {
    bool testMode, rewarded;
    const char* line;
  } cases[] = {
      {true, false, "Test ad \xC2\xB7 video"},
      {true, true, "Test ad \xC2\xB7 rewarded video"},
      {false, false, "Video"},
      {false, true, "Rewarded video"},
  };
  for (const auto& c : cases) {
    AdView ad;
    ad.visible = true;
    ad.testMode = c.testMode;
    ad.rewarded = c.rewarded;
    EXPECT_STREQ(AdKindLabel(ad), c.line) << "test " << c.testMode << ", rewarded " << c.rewarded;
  }
}

}  // namespace
}  // namespace tj::frame
