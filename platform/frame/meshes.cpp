// The vertex data of the built-in meshes and the part lists of the nine character builds: the
// one place a character's shape is written down.
#include "platform/frame/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace tj::frame {

namespace {

// Builds the triangle lists of a unit box and a faceted unit sphere, and the lists of placed,
// coloured parts that make up the characters. Both meshes are put together from flat quads, and
// the sphere's builder and its facet lookup take corners from the same point function, so they
// agree on where a facet lies. A character has no vertices of its own: each part is a unit shape
// with a matrix that sizes, turns and places it. The part lists are made once, on first use, and
// hold colour roles that are resolved later from the character's two colours.
constexpr float kPi = 3.14159265358979f;

// Corners must run counterclockwise seen from outside, as both builders below pass them; the other
// order would turn the face inward for back-face culling. Each quad gets its own four vertices
// because faces meeting at a corner need different normals there.
void AddQuad(MeshGeometry& g, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  // Indices are 16 bits wide, so a mesh can address at most 65536 vertices, or 16384 quads; a 20
  // by 12 sphere takes 960 vertices.
  const auto base = static_cast<std::uint16_t>(g.vertices.size());
  g.vertices.push_back({a, n});
  g.vertices.push_back({b, n});
  g.vertices.push_back({c, n});
  g.vertices.push_back({d, n});
  // The two triangles share the diagonal a-c: with 8 vertices already present the indices are 8,
  // 9, 10 and 8, 10, 11.
  for (int i : {0, 1, 2, 0, 2, 3}) g.indices.push_back(static_cast<std::uint16_t>(base + i));
}

// u = 0 faces +X and u = 0.25 faces +Z; the factor 0.5 is the radius. SphereFacetNormal inverts
// this mapping, so the two must change together.
glm::vec3 SpherePoint(float u, float v) {  // u around Y in 0..1, v from top (0) to bottom (1)
  const float theta = u * 2.0f * kPi;
  const float phi = v * kPi;
  return {0.5f * std::sin(phi) * std::cos(theta), 0.5f * std::cos(phi),
          0.5f * std::sin(phi) * std::sin(theta)};
}

}  // namespace

MeshGeometry BuildUnitBox() {
  MeshGeometry g;
  const float h = 0.5f;
  AddQuad(g, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(g, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  AddQuad(g, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(g, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  AddQuad(g, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  AddQuad(g, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return g;
}

MeshGeometry BuildUnitSphere(int segments, int rings) {
  MeshGeometry g;
  // Fewer than 3 segments or 2 rings would enclose no volume. SphereFacetNormal raises its
  // arguments the same way, or its grid would not match this one.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  for (int r = 0; r < rings; ++r) {
    const float v0 = static_cast<float>(r) / static_cast<float>(rings);
    const float v1 = static_cast<float>(r + 1) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      const float u0 = static_cast<float>(s) / static_cast<float>(segments);
      const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
      const glm::vec3 a = SpherePoint(u0, v0), b = SpherePoint(u1, v0);
      const glm::vec3 c = SpherePoint(u1, v1), d = SpherePoint(u0, v1);
      // The sum of the corners still gives a direction at the poles, where a cross product using
      // the collapsed edge would be about zero.
      const glm::vec3 n = glm::normalize(a + b + c + d);
      // At the poles two corners coincide: the quad degenerates into a triangle, harmlessly.
      AddQuad(g, a, b, c, d, n);
    }
  }
  return g;
}

// Finds the grid cell holding the direction, then sums its corners just as the mesh builder does.
// With 20 segments and 12 rings, (1, 1, 1) has u = 0.125 and v of about 0.304, so it falls in
// segment 2, ring 3.
glm::vec3 SphereFacetNormal(glm::vec3 q, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  const float segs = static_cast<float>(segments), rs = static_cast<float>(rings);
  float u = std::atan2(q.z, q.x) / (2.0f * kPi);
  // atan2 is negative for half the circle: (1, 0, -1) gives u = -0.125, which becomes 0.875,
  // segment 17 of 20. A tiny negative u can round to exactly 1 here.
  if (u < 0) u += 1;
  // Rounding can push the quotient just past 1 or -1, where acos returns NaN.
  const float v = std::acos(std::clamp(q.y / glm::length(q), -1.0f, 1.0f)) / kPi;
  // The last facet of each row and ring is closed: u == 1 or v == 1 falls in it.
  const float s = std::floor(std::min(u * segs, segs - 0.5f));
  const float r = std::floor(std::min(v * rs, rs - 0.5f));
  const float u0 = s / segs, u1 = (s + 1) / segs;
  const float v0 = r / rs, v1 = (r + 1) / rs;
  return glm::normalize(SpherePoint(u0, v0) + SpherePoint(u1, v0) + SpherePoint(u1, v1) +
                        SpherePoint(u0, v1));
}

namespace {

CharacterPart Part(PartShape shape, glm::vec3 center, glm::vec3 size, PartColor color,
                   float rollDegrees = 0.0f, float pitchDegrees = 0.0f) {
  // Each glm call multiplies on the right, so a point is scaled first, then pitched, rolled and
  // moved. Sizes therefore run along the part's own axes; scaling after the turn would skew a
  // tilted box.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), center);
  if (rollDegrees != 0.0f) m = glm::rotate(m, glm::radians(rollDegrees), {0, 0, 1});
  if (pitchDegrees != 0.0f) m = glm::rotate(m, glm::radians(pitchDegrees), {1, 0, 0});
  return {shape, glm::scale(m, size), color};
}

CharacterPart Box(glm::vec3 c, glm::vec3 s, PartColor col, float roll = 0, float pitch = 0) {
  return Part(PartShape::Box, c, s, col, roll, pitch);
}
CharacterPart Ball(glm::vec3 c, glm::vec3 s, PartColor col, float roll = 0) {
  return Part(PartShape::Sphere, c, s, col, roll);
}

// Two eyes on the front face at depth `z` (the face's Z, negative), white with black pupils.
void Eyes(std::vector<CharacterPart>& p, float y, float z, float spacing, float size) {
  for (float side : {-1.0f, 1.0f}) {
    p.push_back(Ball({side * spacing, y, z}, glm::vec3(size), PartColor::White));
    // The pupil's front lies 0.32 + 0.26 = 0.58 sizes ahead of the eye's centre, past the white's
    // 0.5, so it shows as a raised dot.
    p.push_back(Ball({side * spacing * 1.05f, y - size * 0.05f, z - size * 0.32f},
                     glm::vec3(size * 0.52f), PartColor::Black));
  }
}

std::vector<CharacterPart> Build(int variant) {
  using C = PartColor;
  std::vector<CharacterPart> p;
  switch (variant) {
    case 1:  // The cube: a jelly block with a headband.
      // Centre -0.1 less half the height, 0.4, puts the underside at the foot level of -0.5; a new
      // height needs a new centre.
      p.push_back(Box({0, -0.1f, 0}, {0.8f, 0.8f, 0.8f}, C::Main));
      p.push_back(Box({0, 0.16f, 0}, {0.84f, 0.12f, 0.84f}, C::Accent));
      p.push_back(Box({0.3f, 0.16f, 0.44f}, {0.1f, 0.1f, 0.18f}, C::Accent, 0, 25));
      Eyes(p, -0.03f, -0.4f, 0.17f, 0.2f);
      // The mouth's front is at z = -0.415 and the body's at -0.4; flush faces would compete for
      // the same depth.
      p.push_back(Box({0, -0.28f, -0.405f}, {0.22f, 0.05f, 0.02f}, C::Dark));
      break;
    case 2:  // The ball with a cap.
      p.push_back(Ball({0, -0.08f, 0}, {0.84f, 0.84f, 0.84f}, C::Main));
      p.push_back(Ball({0, 0.22f, 0.02f}, {0.6f, 0.3f, 0.6f}, C::Accent));
      p.push_back(Box({0, 0.2f, -0.3f}, {0.44f, 0.04f, 0.3f}, C::Accent));
      Eyes(p, -0.04f, -0.36f, 0.15f, 0.18f);
      p.push_back(Ball({0, -0.45f, 0}, {0.5f, 0.12f, 0.5f}, C::Dark));
      break;
    case 3:  // The cat: pointed ears and a tail.
      p.push_back(Box({0, -0.15f, 0}, {0.72f, 0.7f, 0.66f}, C::Main));
      for (float side : {-1.0f, 1.0f}) {
        // Rolled by 45 degrees, the square stands on a corner; its lower part sinks into the body,
        // whose top is at 0.2, leaving a pointed ear.
        p.push_back(Box({side * 0.24f, 0.24f, 0}, {0.2f, 0.2f, 0.14f}, C::Main, 45));
        p.push_back(Box({side * 0.24f, 0.23f, -0.06f}, {0.11f, 0.11f, 0.04f}, C::Pink, 45));
      }
      p.push_back(Box({0.44f, -0.16f, 0.18f}, {0.12f, 0.5f, 0.12f}, C::Accent, -30));
      Eyes(p, -0.05f, -0.33f, 0.16f, 0.17f);
      p.push_back(Ball({0, -0.2f, -0.34f}, {0.09f, 0.07f, 0.05f}, C::Pink));
      p.push_back(Box({0, -0.44f, -0.1f}, {0.74f, 0.12f, 0.5f}, C::Accent));
      break;
    case 4:  // The bear: round ears and a snout.
      p.push_back(Ball({0, -0.1f, 0}, {0.8f, 0.8f, 0.78f}, C::Main));
      for (float side : {-1.0f, 1.0f}) {
        p.push_back(Ball({side * 0.28f, 0.25f, 0}, {0.26f, 0.26f, 0.18f}, C::Main));
        p.push_back(Ball({side * 0.28f, 0.25f, -0.06f}, {0.14f, 0.14f, 0.08f}, C::Accent));
      }
      p.push_back(Ball({0, -0.2f, -0.34f}, {0.3f, 0.22f, 0.2f}, C::Accent));
      p.push_back(Ball({0, -0.15f, -0.44f}, {0.1f, 0.07f, 0.06f}, C::Black));
      Eyes(p, 0.04f, -0.33f, 0.14f, 0.14f);
      break;
    case 5:  // The robot: antenna and a visor.
      p.push_back(Box({0, -0.14f, 0}, {0.7f, 0.72f, 0.62f}, C::Main));
      p.push_back(Box({0, 0.02f, -0.31f}, {0.58f, 0.22f, 0.04f}, C::Black));
      for (float side : {-1.0f, 1.0f}) {
        p.push_back(Box({side * 0.14f, 0.02f, -0.335f}, {0.12f, 0.08f, 0.02f}, C::Accent));
        p.push_back(Box({side * 0.39f, -0.06f, 0}, {0.08f, 0.22f, 0.22f}, C::Dark));
      }
      p.push_back(Box({0, 0.32f, 0}, {0.04f, 0.2f, 0.04f}, C::Dark));
      // The ball's top reaches 0.43 + 0.065 = 0.495, just inside the unit cube.
      p.push_back(Ball({0, 0.43f, 0}, {0.13f, 0.13f, 0.13f}, C::Accent));
      p.push_back(Box({0, -0.3f, -0.315f}, {0.36f, 0.1f, 0.03f}, C::Light));
      break;
    case 6:  // The penguin: tall egg with a white belly and a beak.
      p.push_back(Ball({0, -0.04f, 0}, {0.72f, 0.92f, 0.7f}, C::Main));
      p.push_back(Ball({0, -0.12f, -0.1f}, {0.54f, 0.7f, 0.54f}, C::White));
      p.push_back(Box({0, 0.06f, -0.38f}, {0.14f, 0.08f, 0.14f}, C::Accent, 0, 45));
      for (float side : {-1.0f, 1.0f}) {
        p.push_back(Ball({side * 0.14f, -0.47f, -0.1f}, {0.2f, 0.07f, 0.26f}, C::Accent));
        // Multiplying the roll by side mirrors the pair; a positive roll on the +X side swings the
        // flipper's lower end outward.
        p.push_back(Ball({side * 0.36f, -0.08f, 0}, {0.1f, 0.45f, 0.25f}, C::Main, side * 15));
      }
      Eyes(p, 0.2f, -0.3f, 0.12f, 0.12f);
      break;
    case 7:  // The gentleman: top hat and moustache.
      p.push_back(Box({0, -0.2f, 0}, {0.7f, 0.6f, 0.62f}, C::Main));
      p.push_back(Box({0, 0.12f, 0}, {0.72f, 0.05f, 0.7f}, C::Black));
      p.push_back(Box({0, 0.3f, 0}, {0.44f, 0.34f, 0.44f}, C::Black));
      p.push_back(Box({0, 0.18f, 0}, {0.46f, 0.07f, 0.46f}, C::Accent));
      Eyes(p, -0.08f, -0.31f, 0.14f, 0.14f);
      for (float side : {-1.0f, 1.0f})
        p.push_back(
            Box({side * 0.09f, -0.28f, -0.32f}, {0.18f, 0.06f, 0.03f}, C::Black, side * 15));
      p.push_back(Box({0, -0.44f, 0}, {0.72f, 0.12f, 0.64f}, C::Accent));
      break;
    case 8:  // The bunny: long ears and a round nose.
      p.push_back(Ball({0, -0.18f, 0}, {0.74f, 0.66f, 0.7f}, C::Main));
      for (float side : {-1.0f, 1.0f}) {
        // The sign is opposite to the penguin's flippers, so here the upper ends lean outward.
        p.push_back(Ball({side * 0.16f, 0.24f, 0}, {0.16f, 0.5f, 0.12f}, C::Main, side * -12));
        p.push_back(
            Ball({side * 0.16f, 0.24f, -0.05f}, {0.08f, 0.36f, 0.04f}, C::Accent, side * -12));
      }
      p.push_back(Ball({0, -0.24f, -0.34f}, {0.1f, 0.08f, 0.06f}, C::Accent));
      p.push_back(Ball({0.38f, -0.3f, 0.12f}, glm::vec3(0.2f), C::White));
      Eyes(p, -0.1f, -0.3f, 0.14f, 0.15f);
      break;
    default:  // 9, the alien: one big eye, antennae and a belt.
      p.push_back(Ball({0, -0.1f, 0}, {0.82f, 0.8f, 0.78f}, C::Main));
      p.push_back(Ball({0, -0.26f, 0}, {0.86f, 0.12f, 0.82f}, C::Accent));
      for (float side : {-1.0f, 1.0f}) {
        p.push_back(Box({side * 0.16f, 0.36f, 0}, {0.04f, 0.22f, 0.04f}, C::Dark, side * -20));
        // The tilted rod ends at about x = 0.16 + 0.11 * sin(20) = 0.198 and y = 0.463, so the
        // ball sits on its tip. Changing the tilt or length means moving the ball.
        p.push_back(Ball({side * 0.2f, 0.46f, 0}, glm::vec3(0.1f), C::Accent));
      }
      p.push_back(Ball({0, 0.02f, -0.3f}, {0.34f, 0.34f, 0.2f}, C::White));
      p.push_back(Ball({0, 0.0f, -0.38f}, {0.16f, 0.16f, 0.1f}, C::Black));
      p.push_back(Ball({0.03f, 0.04f, -0.42f}, glm::vec3(0.04f), C::White));
      break;
  }
  return p;
}

}  // namespace

const std::vector<CharacterPart>& CharacterParts(int variant) {
  // Built once, on the first call, and kept until the program ends, so the returned references
  // stay valid. Slot i holds variant i + 1; a tenth slot without its own case in Build would
  // repeat the alien.
  static const std::array<std::vector<CharacterPart>, kCharacterVariants> builds = [] {
    std::array<std::vector<CharacterPart>, kCharacterVariants> all;
    for (int i = 0; i < kCharacterVariants; ++i) all[static_cast<std::size_t>(i)] = Build(i + 1);
    return all;
  }();
  // Variant 0 gives index 0 and variant 12 gives index 8.
  const int index = std::clamp(variant, 1, kCharacterVariants) - 1;
  return builds[static_cast<std::size_t>(index)];
}

glm::vec3 PartRgb(PartColor color, glm::vec3 main, glm::vec3 accent) {
  switch (color) {
    case PartColor::Main:
      return main;
    case PartColor::Accent:
      return accent;
    case PartColor::White:
      return glm::vec3(0.97f);
    case PartColor::Black:
      return {0.1f, 0.1f, 0.14f};
    case PartColor::Dark:
      return main * 0.6f;
    case PartColor::Light:
      // Halfway to white: a channel of 0.2 becomes 0.6.
      return glm::mix(main, glm::vec3(1.0f), 0.5f);
    case PartColor::Pink:
      return {1.0f, 0.6f, 0.68f};
  }
  // Reached only by a value outside the enumerators; with no default label, compilers can warn
  // when a new one lacks a case.
  return main;
}

}  // namespace tj::frame
