// BoxCollider's scene-file fields.
#include "platform/physics/box_collider.h"

#include "platform/physics/physics_fields.h"

namespace tj {

namespace {

std::string ReadSize(Component& c, const nlohmann::json& v, LoadContext&) {
  glm::vec2 size{0.0f};
  if (std::string fault = fields::ReadVec2(v, size); !fault.empty()) return fault;
  if (!(size.x > 0.0f && size.y > 0.0f)) {
    return "expected a width and height above 0, got " + FormatVec2(size);
  }
  static_cast<BoxCollider&>(c).size = size;
  return "";
}

[[maybe_unused]] const bool registered =
    RegisterComponent<BoxCollider>("BoxCollider", [](TypeBuilder<BoxCollider>& t) {
      t.CustomField("size", ReadSize, [](const Component& c) {
        return FormatVec2(static_cast<const BoxCollider&>(c).size);
      });
      physics_fields::ColliderFields(t);
    });

}  // namespace

}  // namespace tj
