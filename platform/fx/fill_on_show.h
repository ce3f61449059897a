// FillOnShow: a bar drawn filling up to full when a watched object comes into view.
#pragma once

#include <cstdint>

#include "platform/fx/show_watch.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace tj {

// The progress bar at a win: the level's bar stops short of full (it measures the way to a
// point above the finish), yet the level is done. As the win panel appears the bar is drawn
// filling up to full, and stays so while the panel shows. Only the drawing changes: the bar
// image's fill stays what the game set.
class FillOnShow : public Component {
 public:
  Ref<SceneObject> watch;  // e.g. the win panel
  Ref<SceneObject> bar;    // an object with an Image
  float seconds = 0.4f;    // from the fill it had up to full

  void OnStart() override;
  void OnFrame() override;

 private:
  void NoteIdle();

  ShowWatch seen_;
  double since_ = -1.0;  // when the panel appeared; negative: not shown
  float start_ = 0.0f;
  // The scene's structure and activation versions at the last frame that ended with the
  // panel not shown (0: none). While both stand, the next frame would find the same.
  std::uint64_t idleStructure_ = 0;
  std::uint64_t idleActivation_ = 0;
};

}  // namespace tj
