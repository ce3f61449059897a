// Camera follow: the camera's X is the followed object's X after every frame, with no lag.
#include "gameplay/camera_follow.h"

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
  MyCamera->Object().GetTransform().SetPosition(CameraPos);
}

}  // namespace game
