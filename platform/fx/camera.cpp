// Camera's scene-file fields and its view for the renderer.
#include "platform/fx/camera.h"

#include "platform/fx/checked_field.h"
#include "platform/load/component_registry.h"
#include "platform/scene/scene_object.h"

namespace tj {

namespace {

[[maybe_unused]] const bool registered =
    RegisterComponent<Camera>("Camera", [](TypeBuilder<Camera>& t) {
      CheckedField(t, "fieldOfView", &Camera::fieldOfView,
                   FloatWithin(1.0f, 179.0f, "from 1 to 179 (vertical degrees)"));
      CheckedField(t, "nearPlane", &Camera::nearPlane, FloatAbove(0.0f));
      CheckedField(t, "farPlane", &Camera::farPlane, FloatAbove(0.0f));
      t.Field("clearColor", &Camera::clearColor);
    });

}  // namespace

frame::CameraData Camera::Data() const {
  frame::CameraData d;
  const Transform& t = Object().GetTransform();
  d.position = t.Position();
  d.eulerDegrees = t.EulerAngles();
  d.fieldOfView = fieldOfView;
  d.nearPlane = nearPlane;
  // The two planes are set one at a time in a scene, so their order is only settled here:
  // a far plane at or before the near one would draw nothing.
  d.farPlane = farPlane > nearPlane ? farPlane : nearPlane * 2.0f;
  d.clear = clearColor;
  return d;
}

}  // namespace tj
