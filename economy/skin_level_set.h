// SkinLevelSet: shows the equipped skin in a level by switching the nine skins' mesh drawing.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace game {

class SkinLevelSet : public tj::Component {
 public:
  // The equipped skin read at start; 0, its start value, is the read's fallback, so a player
  // who never equipped a skin sees whatever the level itself draws.
  std::int32_t SkinUsed = 0;
  tj::Ref<tj::SceneObject> skin001, skin002, skin003, skin004, skin005, skin006, skin007, skin008,
      skin009;

  void OnStart() override;
};

}  // namespace game
