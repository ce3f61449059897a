// Camera follow: the camera's X is the followed object's X after every frame, with no lag.
#include "gameplay/camera_follow.h"

#include <cstdint>
#include <cstring>

#include "platform/load/component_registry.h"

namespace game {

namespace {

void Describe(tj::TypeBuilder<CameraFollow>& t) {
  t.Required("MyCamera", &CameraFollow::MyCamera)
      .Required("ObjectToFollow", &CameraFollow::ObjectToFollow)
      .Internal("CameraPos", &CameraFollow::CameraPos);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<CameraFollow>("CameraFollow", &Describe);

}  // namespace

void CameraFollow::OnStart() {
  CameraPos = MyCamera->Object().GetTransform().Position();
}

void CameraFollow::OnFrame() {
  CameraPos.x = ObjectToFollow->GetTransform().Position().x;
  tj::SceneObject& camera = MyCamera->Object();
  tj::Transform& placement = camera.GetTransform();
  // A camera at the top of the scene that is already there, to the bit (a zero keeps its
  // sign), is left alone: placing it again would change nothing but tell the scene it moved.
  // Under a parent, placing it works its local position out again, which may round
  // differently, so it is always placed.
  // Compared one coordinate at a time: a compare of the whole of CameraPos would read back,
  // wider, the X written just above, and wait for it.
  const glm::vec3 at = placement.LocalPosition();
  // (memcpy, not std::bit_cast: the browser build's standard library has no bit_cast.)
  auto same = [](float a, float b) {
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
  };
  if (camera.Parent() == nullptr && same(at.x, CameraPos.x) && same(at.y, CameraPos.y) &&
      same(at.z, CameraPos.z)) {
    return;
  }
  placement.SetPosition(CameraPos);
}

}  // namespace game
