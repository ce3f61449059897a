// The level's progress bar: fill from the distance left to the end line, held while stopped.
#include "gameplay/progress_bar.h"

#include <glm/geometric.hpp>

#include "platform/load/component_registry.h"

namespace game {

namespace {

void Describe(tj::TypeBuilder<ProgressBar>& t) {
  t.Required("player", &ProgressBar::player)
      .Required("endLine", &ProgressBar::endLine)
      .Required("barImage", &ProgressBar::barImage)
      .Internal("maxDistance", &ProgressBar::maxDistance);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<ProgressBar>("ProgressBar", &Describe);

}  // namespace

void ProgressBar::OnStart() {
  maxDistance = getDistance();
}

void ProgressBar::OnFrame() {
  const float y = player->GetTransform().Position().y;
  // The height itself is compared with the start distance, as the levels were tuned to it.
  // Written as "not at most" so that a value that is not a number stops the update too.
  if (!(y <= maxDistance)) return;
  if (!(y <= endLine->GetTransform().Position().y)) return;
  setProgress(1.0f - getDistance() / maxDistance);
}

float ProgressBar::getDistance() const {
  return glm::distance(player->GetTransform().Position(), endLine->GetTransform().Position());
}

// The image holds the fill within 0..1 and ignores a value that is not a number.
void ProgressBar::setProgress(float p) {
  barImage->SetFill(p);
}

}  // namespace game
