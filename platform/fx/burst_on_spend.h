// BurstOnSpend: plays its object's particle burst when a shown balance goes down.
#pragma once

#include "platform/fx/count_watch.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace tj {

// In the shop only a purchase takes coins: the burst, placed at the skin's preview,
// celebrates the new skin. It reads the balance's label and nothing else.
class BurstOnSpend : public Component {
 public:
  Ref<SceneObject> label;  // the balance's text

  void OnStart() override;
  void OnFrame() override;

 private:
  CountWatch count_;
};

}  // namespace tj
