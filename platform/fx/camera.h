// Camera: the view the frame is drawn from, placed by its object's world transform.
#pragma once

#include <cstdint>

#include "platform/frame/frame_data.h"
#include "platform/scene/component.h"

namespace tj {

class Camera : public Component {
 public:
  Camera() : Component(ComponentKind::Camera) {}
  float fieldOfView = 60.0f;  // vertical, degrees, above 0 and below 180
  float nearPlane = 0.3f;     // world units, above 0
  float farPlane = 1000.0f;   // world units, beyond nearPlane
  Color clearColor{49, 77, 121, 255};
  Color skyTopColor{0, 0, 0, 0};  // the sky fades from clearColor up to this; alpha 0 = none
  Color farHillColor{0, 0, 0, 0};   // distant hills in the sky, alpha 0 = none
  Color nearHillColor{0, 0, 0, 0};
  frame::HillShape hillShape = frame::HillShape::Rolling;
  // Where the middle of each range lies over the screen, 0..1 from the bottom.
  float farHillHeight = 0.47f;
  float nearHillHeight = 0.38f;
  std::int32_t skyStars = 0;  // stars in the sky, behind the hills
  Color fogColor{255, 255, 255, 255};
  float fogStart = 0.0f;  // world units from the camera
  float fogEnd = 0.0f;    // no fog unless beyond fogStart

  // What the renderer needs of this camera: its object's world position and rotation, the
  // lens and the clear colour.
  frame::CameraData Data() const;
};

}  // namespace tj
