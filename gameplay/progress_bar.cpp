// The level's progress bar: fill from the distance left to the end line, held while stopped.
#include "gameplay/progress_bar.h"

#include <cstring>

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
  // Each position is read once: the distance is taken between the same two.
  const glm::vec3 playerPosition = player->GetTransform().Position();
  const float y = playerPosition.y;
  // The height itself is compared with the start distance, as the levels were tuned to it.
  // Written as "not at most" so that a value that is not a number stops the update too.
  if (!(y <= maxDistance)) return;
  const glm::vec3 endPosition = endLine->GetTransform().Position();
  if (!(y <= endPosition.y)) return;
  // The fill follows from the two positions and the start distance alone: while all three
  // are what they were, to the bit, it is the one worked out last time.
  const Inputs inputs{playerPosition.x, playerPosition.y, playerPosition.z, endPosition.x,
                      endPosition.y,    endPosition.z,    maxDistance};
  if (!haveLast_ || std::memcmp(&inputs, &lastInputs_, sizeof inputs) != 0) {
    lastInputs_ = inputs;
    lastProgress_ = 1.0f - glm::distance(playerPosition, endPosition) / maxDistance;
    haveLast_ = true;
  }
  setProgress(lastProgress_);
}

float ProgressBar::getDistance() const {
  return glm::distance(player->GetTransform().Position(), endLine->GetTransform().Position());
}

// The image holds the fill within 0..1 and ignores a value that is not a number.
void ProgressBar::setProgress(float p) {
  barImage->SetFill(p);
}

}  // namespace game
