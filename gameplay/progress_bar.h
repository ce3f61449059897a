// ProgressBar: fills a bar image as the character comes nearer to the level's end line.
#pragma once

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
  // What the last fill was worked out from: the player's and the end line's positions and
  // the start distance.
  struct Inputs {
    float values[7];
  };
  Inputs lastInputs_{};
  float lastProgress_ = 0.0f;
  bool haveLast_ = false;
};

}  // namespace game
