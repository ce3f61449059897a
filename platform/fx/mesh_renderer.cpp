// MeshRenderer's scene-file fields.
#include "platform/fx/mesh_renderer.h"

#include "platform/fx/checked_field.h"
#include "platform/load/component_registry.h"
#include "platform/load/named_values.h"

namespace tj {

namespace {

constexpr NamedValue<frame::MeshShape> kShapes[] = {
    {"box", frame::MeshShape::Box},
    {"sphere", frame::MeshShape::Sphere},
    {"character", frame::MeshShape::Character},
};

std::string ReadShape(Component& c, const nlohmann::json& v, LoadContext&) {
  return ReadNamed(v, kShapes, "shape", static_cast<MeshRenderer&>(c).shape);
}

[[maybe_unused]] const bool registered =
    RegisterComponent<MeshRenderer>("MeshRenderer", [](TypeBuilder<MeshRenderer>& t) {
      t.CustomField("shape", ReadShape, [](const Component& c) -> std::string {
        return MeshRenderer::ShapeName(static_cast<const MeshRenderer&>(c).shape);
      });
      CheckedField<MeshRenderer, std::int32_t>(
          t, "variant", &MeshRenderer::variant, [](const std::int32_t& v) -> std::string {
            if (v >= 1 && v <= 9) return "";
            return "expected a character build from 1 to 9, got " + std::to_string(v);
          });
      t.Field("color", &MeshRenderer::color)
          .Field("accent", &MeshRenderer::accent)
          .Field("rendering", &MeshRenderer::rendering);
    });

}  // namespace

const char* MeshRenderer::ShapeName(frame::MeshShape shape) {
  return NameOf(kShapes, shape);
}

}  // namespace tj
