// Soft blob shadows: where each shadow caster's shadow lies on the boxes below it. GL-free.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/frame/frame_data.h"

namespace tj::frame {

// A flat, soft-edged ellipse lying on a box's top face.
struct BlobShadow {
  glm::vec3 center{0.0f};  // world units, just above the face it lies on
  glm::vec2 radius{0.0f};  // half extents along world X and Z
  float strength = 0.0f;   // 0..1: how dark its middle is
};

// Farther than this above the face below, a caster throws no shadow.
inline constexpr float kBlobShadowReach = 12.0f;

// For each mesh that casts a shadow, the highest top face of another box that lies below the
// caster's bottom and under its centre (in X and Z). The blob widens and fades as the gap
// grows, so a player can judge where a jump will land. Appends to `out` (cleared first).
void ComputeBlobShadows(const std::vector<MeshItem>& meshes, std::vector<BlobShadow>& out);

}  // namespace tj::frame
