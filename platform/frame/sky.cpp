// The sky's triangles: the gradient and two ranges of hills, built on the CPU each frame.
#include "platform/frame/sky.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tj::frame {

namespace {

glm::vec3 Rgb(Color c) {
  return glm::vec3(c.r, c.g, c.b) / 255.0f;
}

// A rolling ridge: three waves of falling size.
float Ridge(float x, float base, float seed) {
  return base + 0.035f * std::sin(x * 1.7f + seed) + 0.022f * std::sin(x * 3.9f + seed * 2.3f) +
         0.012f * std::sin(x * 8.3f + seed * 4.1f);
}

// A wave whose crest leans one way: a gentle slope up, a steeper one down, as a dune's.
float Leaning(float u) {
  return std::sin(u + 0.6f * std::sin(u));
}

// 1 at a sharp crest, falling to 0 in a round trough.
float Crest(float u) {
  const float c = 1.0f - std::fabs(std::sin(u));
  return c * c;
}

constexpr float kPortrait = 9.0f / 16.0f;
constexpr int kRollingColumns = 72;
// The forest: a tree every kTreeSpacing along the range, its flanks rising from a tenth of the
// way across to its tip in the middle and down again by nine tenths; ground between trees.
constexpr float kTreeSpacing = 0.16f;
constexpr float kTreeOutline[] = {0.0f, 0.1f, 0.5f, 0.9f};
constexpr int kMostColumns = 1536;
constexpr int kBands = 8;

void SkyVertex(std::vector<float>& out, float x, float y, float depth, glm::vec3 c) {
  out.insert(out.end(), {x, y, depth, c.r, c.g, c.b});
}

// 0..1 from a whole number, the same on every machine.
float Hash(std::uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  return static_cast<float>(n & 0xffffffu) / 16777216.0f;
}

void Column(std::vector<float>& out, float x0, float x1, float h0, float h1, float z, glm::vec3 c) {
  SkyVertex(out, x0, 0, z, c), SkyVertex(out, x1, 0, z, c), SkyVertex(out, x1, h1, z, c);
  SkyVertex(out, x0, 0, z, c), SkyVertex(out, x1, h1, z, c), SkyVertex(out, x0, h0, z, c);
}

}  // namespace

float HillHeight(HillShape shape, float x, float height, float seed) {
  switch (shape) {
    case HillShape::Rolling:
      return Ridge(x, height, seed);
    case HillShape::Dunes:
      return height + 0.030f * Leaning(x * 1.5f + seed) + 0.014f * Leaning(x * 3.1f + seed * 2.3f) +
             0.018f * std::sin(x * 0.45f + seed * 4.1f);
    case HillShape::Mesas: {
      // Flat tops and flat floors with steep sides between: the wave clipped, its corners
      // rounded.
      const float n = 0.6f * std::sin(x * 1.6f + seed) + 0.4f * std::sin(x * 3.1f + seed * 2.3f) +
                      0.25f * std::sin(x * 0.5f + seed * 4.1f);
      float t = std::clamp(n * 6.0f, -1.0f, 1.0f);
      t = t * (1.5f - 0.5f * t * t);
      return height + 0.05f * t + 0.004f * std::sin(x * 9.0f + seed);
    }
    case HillShape::Peaks:
      return height - 0.06f + 0.10f * Crest(x * 1.3f + seed) +
             0.035f * Crest(x * 2.9f + seed * 2.3f) + 0.006f * std::sin(x * 11.0f + seed * 4.1f);
    case HillShape::Pines: {
      // Low rolling ground under a row of pointed trees of uneven heights.
      const float ground = height - 0.01f + 0.02f * std::sin(x * 1.2f + seed) +
                           0.01f * std::sin(x * 2.7f + seed * 2.3f);
      const float f = x / kTreeSpacing + seed;
      const float tree = std::floor(f);
      const float tooth = 1.0f - std::fabs(2.0f * (f - tree) - 1.0f);
      const float tall = 0.05f + 0.016f * std::sin(tree * 2.39f);
      return ground + tall * std::max(0.0f, tooth - 0.2f) / 0.8f;
    }
  }
  return height;
}

int HillColumns(HillShape shape, float aspect) {
  if (shape == HillShape::Rolling) return kRollingColumns;
  const float span = aspect * 4.0f;
  if (shape == HillShape::Pines) {
    // A column for each part of each tree's outline, across the screen and one tree beyond.
    return static_cast<int>(std::min(
        static_cast<float>(kMostColumns),
        (std::ceil(span / kTreeSpacing) + 2.0f) * static_cast<float>(std::size(kTreeOutline))));
  }
  const float wide = std::max(1.0f, aspect / kPortrait);
  return static_cast<int>(std::min(static_cast<float>(kMostColumns),
                                   std::round(static_cast<float>(kRollingColumns) * wide)));
}

std::size_t SkyFloatsAtMost(float aspect, int stars) {
  int columns = 0;
  for (HillShape s : {HillShape::Rolling, HillShape::Dunes, HillShape::Pines})
    columns = std::max(columns, HillColumns(s, aspect) + 1);
  const int quads = kBands + 2 * columns + std::clamp(stars, 0, kMostStars);
  return static_cast<std::size_t>(kSkyFloats) * 6 * static_cast<std::size_t>(quads);
}

void BuildSky(const CameraData& cam, float aspect, std::vector<float>& out) {
  out.clear();
  const glm::vec3 bottom = Rgb(cam.clear), top = Rgb(cam.skyTop);
  struct Range {
    Color color;
    float speed, base, seed, depth;
  };
  const Range ranges[] = {{cam.nearHills, 0.12f, cam.nearHillHeight, 4.7f, kNearHillsDepth},
                          {cam.farHills, 0.05f, cam.farHillHeight, 1.3f, kFarHillsDepth}};
  const float span = aspect * 4.0f;  // the range's own units across the screen
  for (const Range& r : ranges) {
    if (r.color.a == 0) continue;
    const glm::vec3 c = glm::mix(bottom, Rgb(r.color), r.color.a / 255.0f);
    const float scroll = cam.position.x * r.speed;
    const float z = r.depth;
    if (cam.hillShape == HillShape::Rolling) {
      // Sampled at fixed points of the screen: these hills are smooth enough not to shimmer.
      auto height = [&](float sx) {
        return Ridge((sx - 0.5f) * aspect * 4.0f + scroll, r.base, r.seed);
      };
      for (int i = 0; i < kRollingColumns; ++i) {
        const float x0 = static_cast<float>(i) / kRollingColumns;
        const float x1 = static_cast<float>(i + 1) / kRollingColumns;
        Column(out, x0, x1, height(x0), height(x1), z, c);
      }
      continue;
    }
    // Points fixed along the range, in order: the parts of each tree's outline in a forest,
    // an even grid otherwise. The first column starts at the last point at or left of the
    // screen's left edge, the last ends at the first point at or right of its right edge.
    const int columns = HillColumns(cam.hillShape, aspect);
    const float left = scroll - 0.5f * span, right = scroll + 0.5f * span;
    int made = 0;
    bool started = false;
    float xa = left, ha = 0.0f;
    auto feed = [&](float xb) {  // true once the screen is covered
      if (!started) {
        if (xb <= left) {
          xa = xb;
          return false;
        }
        ha = HillHeight(cam.hillShape, xa, r.base, r.seed);
        started = true;
      }
      const float hb = HillHeight(cam.hillShape, xb, r.base, r.seed);
      Column(out, (xa - scroll) / span + 0.5f, (xb - scroll) / span + 0.5f, ha, hb, z, c);
      xa = xb, ha = hb;
      return xb >= right || ++made > columns;
    };
    if (cam.hillShape == HillShape::Pines) {
      const float first = std::floor(left / kTreeSpacing + r.seed) - 1.0f;
      bool done = false;
      for (int tree = 0; !done && tree <= columns; ++tree) {
        for (float part : kTreeOutline) {
          done = feed((first + static_cast<float>(tree) + part - r.seed) * kTreeSpacing);
          if (done) break;
        }
      }
    } else {
      const float step = span / static_cast<float>(columns);
      const float first = std::floor(left / step);
      for (int i = 0; i <= columns + 1; ++i) {
        if (feed((first + static_cast<float>(i)) * step)) break;
      }
    }
  }
  // Stars: small squares over the upper half of the sky, each at a place of its own number,
  // drifting with the camera far slower than the hills and wrapping round the screen's edges;
  // each lies between the sky's colour where it stands and a cold white, by its brightness.
  const int stars = std::clamp(cam.stars, 0, kMostStars);
  const float drift = cam.position.x * 0.002f;
  for (int i = 0; i < stars; ++i) {
    const auto n = static_cast<std::uint32_t>(i) * 3u;
    float x = Hash(n + 1u) - drift;
    x -= std::floor(x);
    const float y = 0.5f + 0.5f * Hash(n + 2u);
    const float bright = Hash(n + 3u);
    const float half = 0.0012f + 0.0012f * bright;  // of the screen's height
    const float across = half / aspect;
    const glm::vec3 sky = glm::mix(bottom, top, glm::smoothstep(0.0f, 1.0f, y));
    const glm::vec3 c = glm::mix(sky, glm::vec3(0.92f, 0.95f, 1.0f), 0.45f + 0.55f * bright);
    const float x0 = x - across, x1 = x + across, y0 = y - half, y1 = y + half;
    const float z = kStarsDepth;
    SkyVertex(out, x0, y0, z, c), SkyVertex(out, x1, y0, z, c), SkyVertex(out, x1, y1, z, c);
    SkyVertex(out, x0, y0, z, c), SkyVertex(out, x1, y1, z, c), SkyVertex(out, x0, y1, z, c);
  }
  const float z = kSkyDepth;
  for (int i = 0; i < kBands; ++i) {
    const float y0 = static_cast<float>(i) / kBands, y1 = static_cast<float>(i + 1) / kBands;
    const glm::vec3 c0 = glm::mix(bottom, top, glm::smoothstep(0.0f, 1.0f, y0));
    const glm::vec3 c1 = glm::mix(bottom, top, glm::smoothstep(0.0f, 1.0f, y1));
    SkyVertex(out, 0, y0, z, c0), SkyVertex(out, 1, y0, z, c0), SkyVertex(out, 1, y1, z, c1);
    SkyVertex(out, 0, y0, z, c0), SkyVertex(out, 1, y1, z, c1), SkyVertex(out, 0, y1, z, c1);
  }
}

}  // namespace tj::frame
