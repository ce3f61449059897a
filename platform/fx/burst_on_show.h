// BurstOnShow: plays its object's particle burst when a watched object comes into view.
#pragma once

#include "platform/fx/show_watch.h"
#include "platform/scene/component.h"

namespace tj {

class BurstOnShow : public Component {
 public:
  Ref<SceneObject> watch;  // e.g. the win panel: confetti goes off as it appears

  void OnStart() override;
  void OnFrame() override;

 private:
  ShowWatch seen_;
};

}  // namespace tj
