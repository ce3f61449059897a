// FollowActive: keeps one object shown exactly while another is (a backdrop with its button).
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace tj {

class SceneObject;

class FollowActive : public Component {
 public:
  Ref<SceneObject> leader;    // whose active flag is followed
  Ref<SceneObject> follower;  // set active or inactive to match, every frame

  void OnFrame() override;
};

}  // namespace tj
