// ProgressBar: fills a bar image as the character comes nearer to the level's end line.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"

namespace game {

class ProgressBar : public tj::Component {
 public:
  tj::Ref<tj::SceneObject> player;
  tj::Ref<tj::SceneObject> endLine;
  tj::Ref<tj::Image> barImage;
  // The distance between player and end line when the level started.
  float maxDistance = 0.0f;

  void OnStart() override;
  void OnFrame() override;

  // Straight-line distance in three dimensions between player and end line.
  float getDistance() const;
  void setProgress(float p);

 private:
  // What the last frame read, and whether it set the fill and to what (structure 0: none).
  struct LastFrame {
    std::uint64_t structure = 0;
    const tj::SceneObject* player = nullptr;
    const tj::SceneObject* end = nullptr;
    std::uint64_t playerChanges = 0;
    std::uint64_t endChanges = 0;
    std::uint32_t maxDistance = 0;
    bool filled = false;
    float progress = 0.0f;
  };
  LastFrame last_;
};

}  // namespace game
