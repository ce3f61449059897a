// Geometry of the built-in meshes: unit box, unit sphere, and the nine character builds, which
// the window draws and the sprites tool paints into the shop portraits.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace tj::frame {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  // triangles
};

// 1 x 1 x 1, centred on the origin, flat faces.
MeshGeometry BuildUnitBox();
// Diameter 1, centred on the origin; faceted (one normal per quad) for the low-poly look.
MeshGeometry BuildUnitSphere(int segments, int rings);
// How finely the game's sphere is cut: the window draws it so, the shop portraits shade it so.
inline constexpr int kSphereSegments = 20;
inline constexpr int kSphereRings = 12;
// The normal of the facet of BuildUnitSphere(segments, rings) that holds the direction `q`
// from the centre (any length but zero).
glm::vec3 SphereFacetNormal(glm::vec3 q, int segments, int rings);

enum class PartShape { Box, Sphere };
// Where a part takes its colour from: the item's two colours, fixed eye colours, or a shade
// of the main colour.
enum class PartColor { Main, Accent, White, Black, Dark, Light, Pink };

struct CharacterPart {
  PartShape shape;
  glm::mat4 local;  // part -> character space
  PartColor color;
};

inline constexpr int kCharacterVariants = 9;

// The parts of build `variant` (1..9; out of range is clamped). A character fills about the
// unit cube around its origin, feet at y = -0.5, face toward -Z (a camera at z = -10 sees it).
const std::vector<CharacterPart>& CharacterParts(int variant);

// The colour of a part, 0..1 per channel, for a character of the given main and accent colours.
glm::vec3 PartRgb(PartColor color, glm::vec3 main, glm::vec3 accent);

}  // namespace tj::frame
