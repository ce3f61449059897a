// MeshRenderer's scene-file fields.
#include "platform/fx/mesh_renderer.h"

#include "platform/load/component_registry.h"
#include "platform/load/named_values.h"

namespace tj {

namespace {

// The scene field and ShapeName share this table, so a name changed here changes in both, and a
// new shape needs its row here.
constexpr NamedValue<frame::MeshShape> kShapes[] = {
    {"box", frame::MeshShape::Box},
    {"sphere", frame::MeshShape::Sphere},
    {"character", frame::MeshShape::Character},
};

[[maybe_unused]] const bool registered =
    RegisterComponent<MeshRenderer>("MeshRenderer", [](TypeBuilder<MeshRenderer>& t) {
      t.Named("shape", &MeshRenderer::shape, kShapes, "shape");
      // Whole-number literals pick the int32 overload of Within; 1.0f and 9.0f would pick the
      // float one, whose check does not take this field's type.
      t.Field("variant", &MeshRenderer::variant, checks::Within(1, 9));
      t.Field("color", &MeshRenderer::color)
          .Field("accent", &MeshRenderer::accent)
          .Field("rendering", &MeshRenderer::rendering)
          .Field("castShadow", &MeshRenderer::castShadow);
    });

}  // namespace

const char* MeshRenderer::ShapeName(frame::MeshShape shape) {
  return NameOf(kShapes, shape);
}

}  // namespace tj
