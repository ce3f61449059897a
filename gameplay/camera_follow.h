// CameraFollow: moves the camera along X with a followed object, keeping its start Y and Z.
#pragma once

#include <glm/glm.hpp>

#include "platform/fx/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace game {

class CameraFollow : public tj::Component {
 public:
  tj::Ref<tj::Camera> MyCamera;
  tj::Ref<tj::SceneObject> ObjectToFollow;
  // The camera's position: Y and Z as at start, X taken from the followed object each frame.
  glm::vec3 CameraPos{0.0f};

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace game
