// Light: the scene's one directional light and its ambient share.
#pragma once

#include <glm/glm.hpp>

#include "platform/frame/frame_data.h"
#include "platform/scene/component.h"

namespace tj {

class Light : public Component {
 public:
  Light() : Component(ComponentKind::Light) {}
  glm::vec3 direction{-0.3f, -1.0f, 0.5f};  // the way the light travels, world space, not zero
  Color color{255, 244, 214, 255};
  float ambient = 0.45f;  // 0..1 share of the colour lit without the light

  frame::LightData Data() const;
};

}  // namespace tj
