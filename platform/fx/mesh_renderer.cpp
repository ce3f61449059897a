// MeshRenderer's scene-file fields.
#include "platform/fx/mesh_renderer.h"

#include "platform/fx/checked_field.h"
#include "platform/load/component_registry.h"

namespace tj {

namespace {

struct ShapeInfo {
  const char* name;
  render::MeshShape shape;
};

constexpr ShapeInfo kShapes[] = {
    {"box", render::MeshShape::Box},
    {"sphere", render::MeshShape::Sphere},
    {"character", render::MeshShape::Character},
};

std::string ReadShape(Component& c, const nlohmann::json& v, LoadContext&) {
  std::string name;
  if (auto fault = fields::ReadString(v, name); !fault.empty()) return fault;
  for (const auto& s : kShapes) {
    if (name == s.name) {
      static_cast<MeshRenderer&>(c).shape = s.shape;
      return "";
    }
  }
  return "unknown shape \"" + name + "\" (known: box, sphere, character)";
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

const char* MeshRenderer::ShapeName(render::MeshShape shape) {
  for (const auto& s : kShapes) {
    if (s.shape == shape) return s.name;
  }
  return "?";
}

}  // namespace tj
