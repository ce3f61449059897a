// Camera's scene-file fields and its view for the renderer.
#include "platform/fx/camera.h"

#include "platform/frame/sky.h"
#include "platform/load/component_registry.h"
#include "platform/load/named_values.h"
#include "platform/scene/scene_object.h"

namespace tj {

namespace {

// The words a scene file may use for hillShape; a shape added to the enum needs a row here before
// a scene can name it.
constexpr NamedValue<frame::HillShape> kHillShapes[] = {{"rolling", frame::HillShape::Rolling},
                                                        {"dunes", frame::HillShape::Dunes},
                                                        {"mesas", frame::HillShape::Mesas},
                                                        {"peaks", frame::HillShape::Peaks},
                                                        {"pines", frame::HillShape::Pines}};

// Initialising this constant is what runs the registration; nothing reads its value.
[[maybe_unused]] const bool registered =
    RegisterComponent<Camera>("Camera", [](TypeBuilder<Camera>& t) {
      t.Field("fieldOfView", &Camera::fieldOfView, checks::Within(1.0f, 179.0f));
      t.Field("nearPlane", &Camera::nearPlane, checks::Above(0.0f));
      t.Field("farPlane", &Camera::farPlane, checks::Above(0.0f));
      // Each check sees one value alone, so fogStart and fogEnd are not compared with each other
      // here.
      t.Field("clearColor", &Camera::clearColor)
          .Field("skyTopColor", &Camera::skyTopColor)
          .Field("farHillColor", &Camera::farHillColor)
          .Field("nearHillColor", &Camera::nearHillColor)
          .Named("hillShape", &Camera::hillShape, kHillShapes, "hill shape")
          .Field("farHillHeight", &Camera::farHillHeight, checks::Within(0.0f, 1.0f))
          .Field("nearHillHeight", &Camera::nearHillHeight, checks::Within(0.0f, 1.0f))
          .Field("skyStars", &Camera::skyStars, checks::Within(0, frame::kMostStars))
          .Field("fogColor", &Camera::fogColor)
          .Field("fogStart", &Camera::fogStart, checks::Within(0.0f, 1e6f))
          .Field("fogEnd", &Camera::fogEnd, checks::Within(0.0f, 1e6f));
    });

}  // namespace

frame::CameraData Camera::Data() const {
  frame::CameraData d;
  const Transform& t = Object().GetTransform();
  // BuildSky scrolls by the x of this position: at aspect 0.5 the screen spans 2 range units, so
  // moving 10 world units shifts the near hills by 1.2, or 60% of the width.
  d.position = t.Position();
  d.eulerDegrees = t.EulerAngles();
  d.fieldOfView = fieldOfView;
  // Being above 0 is what lets doubling it give a valid far plane: near 0.3 with far 0.2 yields
  // 0.6.
  d.nearPlane = nearPlane;
  // The two planes are set one at a time in a scene, so their order is only settled here:
  // a far plane at or before the near one would draw nothing.
  d.farPlane = farPlane > nearPlane ? farPlane : nearPlane * 2.0f;
  d.clear = clearColor;
  d.skyTop = skyTopColor;
  // BuildSky uses alpha to mix the hill colour with clear, not for transparency, and skips a range
  // whose alpha is 0.
  d.farHills = farHillColor;
  d.nearHills = nearHillColor;
  d.hillShape = hillShape;
  d.farHillHeight = farHillHeight;
  d.nearHillHeight = nearHillHeight;
  // Passed on unclamped; BuildSky limits the count to 0..kMostStars itself.
  d.stars = skyStars;
  d.fogColor = fogColor;
  d.fogStart = fogStart;
  d.fogEnd = fogEnd;
  return d;
}

}  // namespace tj
