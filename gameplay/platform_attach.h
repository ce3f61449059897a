// PlatformAttach: a platform's trigger volume that carries the character while it is inside.
#pragma once

#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace game {

class PlatformAttach : public tj::Component {
 public:
  // The object that carries the collider entering and leaving the volume.
  tj::Ref<tj::SceneObject> Player;

  // Makes room for the character among this object's children at load, not in play.
  void OnCreate() override;
  // Both keep Player's world placement, so the character does not jump when taken or let go.
  void OnVolumeEnter(tj::Collider& other) override;
  void OnVolumeLeave(tj::Collider& other) override;

 private:
  bool IsPlayer(const tj::Collider& other) const;
};

}  // namespace game
