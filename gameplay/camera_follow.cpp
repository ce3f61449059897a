// Camera follow: the camera's X is the followed object's X after every frame, with no lag.
#include "gameplay/camera_follow.h"

#include "gameplay/required_ref.h"
#include "platform/load/component_registry.h"
#include "platform/load/internal_field.h"

namespace game {

namespace {

void Describe(tj::TypeBuilder<CameraFollow>& t) {
  t.Field("MyCamera", &CameraFollow::MyCamera)
      .Field("ObjectToFollow", &CameraFollow::ObjectToFollow);
  tj::InternalField(t, "CameraPos", &CameraFollow::CameraPos);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<CameraFollow>("CameraFollow", &Describe);

}  // namespace

void CameraFollow::OnStart() {
  if (tj::Camera* camera = Required(MyCamera, *this, "MyCamera")) {
    CameraPos = camera->Object().GetTransform().Position();
  }
}

void CameraFollow::OnFrame() {
  tj::SceneObject* followed = Required(ObjectToFollow, *this, "ObjectToFollow");
  tj::Camera* camera = Required(MyCamera, *this, "MyCamera");
  if (!followed || !camera) return;
  CameraPos.x = followed->GetTransform().Position().x;
  camera->Object().GetTransform().SetPosition(CameraPos);
}

}  // namespace game
