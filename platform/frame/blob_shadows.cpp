// Blob shadows from the meshes' world boxes: every shape is taken as its transformed unit cube.
#include "platform/frame/blob_shadows.h"

#include <algorithm>
#include <cmath>

namespace tj::frame {

namespace {

struct Bounds {
  glm::vec3 lo, hi;
};

// The world-aligned box around the unit cube (or sphere, or character) under `model`.
Bounds WorldBounds(const glm::mat4& model) {
  const glm::vec3 center(model[3]);
  glm::vec3 half(0.0f);
  for (int axis = 0; axis < 3; ++axis) half += glm::abs(glm::vec3(model[axis])) * 0.5f;
  return {center - half, center + half};
}

}  // namespace

void ComputeBlobShadows(const std::vector<MeshItem>& meshes, std::vector<BlobShadow>& out) {
  out.clear();
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    if (!meshes[i].castsShadow) continue;
    const Bounds caster = WorldBounds(meshes[i].model);
    const glm::vec3 c = (caster.lo + caster.hi) * 0.5f;
    float bestTop = -INFINITY;
    for (std::size_t j = 0; j < meshes.size(); ++j) {
      if (j == i || meshes[j].shape != MeshShape::Box) continue;
      const Bounds b = WorldBounds(meshes[j].model);
      const bool under = c.x >= b.lo.x && c.x <= b.hi.x && c.z >= b.lo.z && c.z <= b.hi.z;
      // A little slack: a caster resting on the face has its bottom at the face's height.
      if (under && b.hi.y <= caster.lo.y + 0.05f && b.hi.y > bestTop) bestTop = b.hi.y;
    }
    if (!std::isfinite(bestTop)) continue;
    const float gap = std::max(caster.lo.y - bestTop, 0.0f);
    if (gap >= kBlobShadowReach) continue;
    const float near = 1.0f - gap / kBlobShadowReach;
    BlobShadow blob;
    blob.center = {c.x, bestTop + 0.02f, c.z};
    const glm::vec2 half((caster.hi.x - caster.lo.x) * 0.5f, (caster.hi.z - caster.lo.z) * 0.5f);
    blob.radius = half * (1.15f + 0.35f * (1.0f - near));
    blob.strength = 0.45f * near * near;
    out.push_back(blob);
  }
}

}  // namespace tj::frame
