// The sky's triangles: every shape of hills stays in its band of the screen, covers the screen
// from edge to edge, and keeps its outline as the camera scrolls.
#include "platform/frame/sky.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace tj::frame {
namespace {

struct Shape {
  const char* name;
  HillShape shape;
};
constexpr Shape kShapes[] = {{"rolling", HillShape::Rolling},
                             {"dunes", HillShape::Dunes},
                             {"mesas", HillShape::Mesas},
                             {"peaks", HillShape::Peaks},
                             {"pines", HillShape::Pines}};
constexpr float kPortrait = 9.0f / 16.0f;

CameraData Sky(HillShape shape, float x) {
  CameraData cam;
  cam.position.x = x;
  cam.clear = {200, 220, 240, 255};
  cam.skyTop = {60, 120, 200, 255};
  cam.farHills = {10, 20, 30, 255};
  cam.nearHills = {40, 50, 60, 255};
  cam.hillShape = shape;
  return cam;
}

struct Vertex {
  float x, y, depth;
};
std::vector<Vertex> Vertices(const std::vector<float>& floats, float depth) {
  std::vector<Vertex> out;
  for (std::size_t i = 0; i + kSkyFloats <= floats.size(); i += kSkyFloats) {
    if (floats[i + 2] == depth) out.push_back({floats[i], floats[i + 1], floats[i + 2]});
  }
  return out;
}

TEST(Sky, EveryShapeStaysNearItsHeightAndInsideTheScreen) {
  for (const Shape& s : kShapes) {
    for (float height : {0.3f, 0.47f, 0.6f}) {
      float low = 1.0f, high = 0.0f;
      for (float x = -400.0f; x < 400.0f; x += 0.013f) {
        const float h = HillHeight(s.shape, x, height, 4.7f);
        ASSERT_TRUE(std::isfinite(h)) << s.name << " at " << x;
        low = std::min(low, h), high = std::max(high, h);
      }
      EXPECT_GE(low, height - 0.1f) << s.name << " dips far below its height " << height;
      EXPECT_LE(high, height + 0.1f) << s.name << " rises far above its height " << height;
      EXPECT_GT(high - low, 0.03f) << s.name << " is flat: no hills to see";
    }
  }
}

TEST(Sky, TheShapesDiffer) {
  for (const Shape& a : kShapes) {
    for (const Shape& b : kShapes) {
      if (&a >= &b) continue;
      float apart = 0.0f;
      for (float x = 0.0f; x < 20.0f; x += 0.05f)
        apart += std::fabs(HillHeight(a.shape, x, 0.4f, 1.3f) - HillHeight(b.shape, x, 0.4f, 1.3f));
      EXPECT_GT(apart / 400.0f, 0.01f) << a.name << " and " << b.name << " look alike";
    }
  }
}

// Both ranges reach both edges of the screen wherever the camera is, at any window shape, and
// never write more than SkyFloatsAtMost says.
TEST(Sky, BothRangesSpanTheScreenFromEdgeToEdge) {
  std::vector<float> floats;
  for (const Shape& s : kShapes) {
    for (float aspect : {kPortrait, 1.0f, 16.0f / 9.0f, 6.7f}) {
      for (float x : {0.0f, 3.3f, 47.9f, -12.5f, 1000.0f}) {
        BuildSky(Sky(s.shape, x), aspect, floats);
        const std::string where = std::string(s.name) + " at aspect " + std::to_string(aspect) +
                                  ", camera x " + std::to_string(x);
        EXPECT_LE(floats.size(), SkyFloatsAtMost(aspect, 0)) << where;
        for (float depth : {kNearHillsDepth, kFarHillsDepth}) {
          const std::vector<Vertex> v = Vertices(floats, depth);
          ASSERT_FALSE(v.empty()) << where;
          float left = 1.0f, right = 0.0f;
          for (const Vertex& p : v) left = std::min(left, p.x), right = std::max(right, p.x);
          EXPECT_LE(left, 0.0f) << where;
          EXPECT_GE(right, 1.0f) << where;
        }
      }
    }
  }
}

// Stars are drawn after the hills and before the sky, with a depth between them, so a hill
// hides the stars behind it; they keep to the upper half of the screen wherever the camera is.
TEST(Sky, StarsLieInTheUpperSkyBetweenTheHillsAndTheSky) {
  std::vector<float> floats;
  for (int stars : {0, 1, 120, kMostStars, kMostStars + 50}) {
    for (float x : {0.0f, 77.7f, -300.0f}) {
      CameraData cam = Sky(HillShape::Peaks, x);
      cam.stars = stars;
      BuildSky(cam, kPortrait, floats);
      EXPECT_LE(floats.size(), SkyFloatsAtMost(kPortrait, stars));
      const std::vector<Vertex> v = Vertices(floats, kStarsDepth);
      EXPECT_EQ(v.size(), 6u * static_cast<std::size_t>(std::min(stars, kMostStars)))
          << stars << " stars asked";
      for (const Vertex& p : v) {
        EXPECT_GE(p.y, 0.49f);
        EXPECT_LE(p.y, 1.01f);
        EXPECT_GE(p.x, -0.01f);
        EXPECT_LE(p.x, 1.01f);
      }
      // In the buffer: every hill vertex, then every star, then the sky.
      std::vector<float> depths;
      for (std::size_t i = 2; i < floats.size(); i += kSkyFloats) depths.push_back(floats[i]);
      EXPECT_TRUE(std::is_sorted(depths.begin(), depths.end(), [](float a, float b) {
        auto rank = [](float d) { return d == kSkyDepth ? 2 : d == kStarsDepth ? 1 : 0; };
        return rank(a) < rank(b);
      }));
      EXPECT_LT(kFarHillsDepth, kStarsDepth);
      EXPECT_LT(kStarsDepth, kSkyDepth);
    }
  }
}

// A range that scrolls is sampled at the same points of its own: a point seen in two frames has
// one height in both, so its peaks and tree tips do not flicker. (Rolling hills are sampled at
// fixed points of the screen instead, as they always were.)
TEST(Sky, AScrollingRangeKeepsItsOutline) {
  std::vector<float> floats;
  for (const Shape& s : kShapes) {
    if (s.shape == HillShape::Rolling) continue;
    for (float aspect : {kPortrait, 6.7f}) {
      // x along the range, rounded to a thousandth of a unit, to the height there.
      std::map<long, float> seen;
      int shared = 0;
      for (float camera = 0.0f; camera < 6.0f; camera += 0.37f) {
        BuildSky(Sky(s.shape, camera), aspect, floats);
        const float scroll = camera * 0.12f, span = aspect * 4.0f;  // the near range
        for (const Vertex& p : Vertices(floats, kNearHillsDepth)) {
          if (p.y == 0.0f) continue;
          const long at = std::lround(((p.x - 0.5f) * span + scroll) * 1000.0f);
          auto [it, added] = seen.emplace(at, p.y);
          if (!added) {
            ++shared;
            EXPECT_NEAR(it->second, p.y, 1e-4f) << s.name << " moved its outline at " << at;
          }
        }
      }
      EXPECT_GT(shared, 100) << s.name << ": the frames shared too few points to tell";
    }
  }
}

}  // namespace
}  // namespace tj::frame
