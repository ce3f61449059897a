// MeshRenderer's scene-file fields.
#include "platform/fx/mesh_renderer.h"

#include "platform/load/component_registry.h"
#include "platform/load/named_values.h"

namespace tj {

namespace {

constexpr NamedValue<render::MeshShape> kShapes[] = {
    {"box", render::MeshShape::Box},
    {"sphere", render::MeshShape::Sphere},
    {"character", render::MeshShape::Character},
};

[[maybe_unused]] const bool registered =
    RegisterComponent<MeshRenderer>("MeshRenderer", [](TypeBuilder<MeshRenderer>& t) {
      t.Named("shape", &MeshRenderer::shape, kShapes, "shape");
      t.Field("variant", &MeshRenderer::variant, checks::Within(1, 9));
      t.Field("color", &MeshRenderer::color)
          .Field("accent", &MeshRenderer::accent)
          .Field("rendering", &MeshRenderer::rendering);
    });

}  // namespace

const char* MeshRenderer::ShapeName(render::MeshShape shape) {
  return NameOf(kShapes, shape);
}

}  // namespace tj
