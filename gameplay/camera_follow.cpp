// Camera follow: the camera's X is the followed object's X after every frame, with no lag.
#include "gameplay/camera_follow.h"

#include <bit>
#include <cstdint>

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
  auto same = [](float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  };
  if (camera.Parent() == nullptr && same(at.x, CameraPos.x) && same(at.y, CameraPos.y) &&
      same(at.z, CameraPos.z)) {
    return;
  }
  placement.SetPosition(CameraPos);
}

}  // namespace game
