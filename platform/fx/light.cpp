// Light's scene-file fields and its data for the renderer.
#include "platform/fx/light.h"

#include "platform/load/component_registry.h"

namespace tj {

namespace {

[[maybe_unused]] const bool registered =
    RegisterComponent<Light>("Light", [](TypeBuilder<Light>& t) {
      t.Field("direction", &Light::direction, checks::NonZero());
      t.Field("color", &Light::color);
      t.Field("ambient", &Light::ambient, checks::Within(0.0f, 1.0f));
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
