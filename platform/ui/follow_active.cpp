// FollowActive: the follower's active flag copies the leader's own flag every frame.
#include "platform/ui/follow_active.h"

#include "platform/load/component_registry.h"
#include "platform/scene/scene_object.h"

namespace tj {

namespace {
[[maybe_unused]] const bool registered =
    RegisterComponent<FollowActive>("FollowActive", [](TypeBuilder<FollowActive>& t) {
      t.Required("leader", &FollowActive::leader).Required("follower", &FollowActive::follower);
    });
}  // namespace

void FollowActive::OnFrame() {
  SceneObject* lead = leader.Get();
  SceneObject* follow = follower.Get();
  // A leader that is gone counts as hidden: what it explained should not stay behind.
  if (follow != nullptr) follow->SetActive(lead != nullptr && lead->ActiveFlag());
  // Both flags, and whether either object is there, change only with the scene.
  RestFrameUntilSceneChanges();
}

}  // namespace tj
