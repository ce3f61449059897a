// Light's scene-file fields and its data for the renderer.
#include "platform/fx/light.h"

#include "platform/fx/checked_field.h"
#include "platform/load/component_registry.h"

namespace tj {

namespace {

[[maybe_unused]] const bool registered =
    RegisterComponent<Light>("Light", [](TypeBuilder<Light>& t) {
      CheckedField<Light, glm::vec3>(t, "direction", &Light::direction,
                                     [](const glm::vec3& d) -> std::string {
                                       if (glm::dot(d, d) > 0.0f) return "";
                                       return "a light direction cannot be (0, 0, 0)";
                                     });
      t.Field("color", &Light::color);
      CheckedField(t, "ambient", &Light::ambient, FloatWithin(0.0f, 1.0f, "from 0 to 1"));
    });

}  // namespace

frame::LightData Light::Data() const {
  frame::LightData d;
  // A direction set to zero by code keeps the default rather than lighting with NaNs.
  if (glm::dot(direction, direction) > 0.0f) d.direction = glm::normalize(direction);
  d.color = color;
  d.ambient = ambient;
  return d;
}

}  // namespace tj
