// The level's progress bar: fill from the distance left to the end line, held while stopped.
#include "gameplay/progress_bar.h"

#include <cstdint>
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

namespace {
// The sum of the placement changes of an object and of its parents (0 for none).
std::uint64_t PlacementChanges(const tj::SceneObject* o) {
  return o != nullptr ? o->GetTransform().ChangesWithParents() : 0;
}
std::uint32_t Bits(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
}  // namespace

void ProgressBar::OnFrame() {
  // What a frame does follows from the two positions and the start distance alone, and the
  // positions from the placements of the two objects and their parents: while the structure
  // (so the parents), the sum of each one's placement changes and the start distance (to the
  // bit) stand, it is what the last frame did, the fill set again over any other.
  const tj::SceneObject* playerObject = player.Get();
  const tj::SceneObject* endObject = endLine.Get();
  const std::uint64_t structure = Object().GetScene().StructureVersion();
  if (last_.structure == structure && last_.player == playerObject && last_.end == endObject &&
      last_.maxDistance == Bits(maxDistance) &&
      last_.playerChanges == PlacementChanges(playerObject) &&
      last_.endChanges == PlacementChanges(endObject)) {
    if (last_.filled) setProgress(last_.progress);
    return;
  }
  last_ = {structure,        playerObject, endObject, PlacementChanges(playerObject),
           PlacementChanges(endObject), Bits(maxDistance), false, 0.0f};
  // Each position is read once: the distance is taken between the same two.
  const glm::vec3 playerPosition = player->GetTransform().Position();
  const float y = playerPosition.y;
  // The height itself is compared with the start distance, as the levels were tuned to it.
  // Written as "not at most" so that a value that is not a number stops the update too.
  if (!(y <= maxDistance)) return;
  const glm::vec3 endPosition = endLine->GetTransform().Position();
  if (!(y <= endPosition.y)) return;
  last_.filled = true;
  last_.progress = 1.0f - glm::distance(playerPosition, endPosition) / maxDistance;
  setProgress(last_.progress);
}

float ProgressBar::getDistance() const {
  return glm::distance(player->GetTransform().Position(), endLine->GetTransform().Position());
}

// The image holds the fill within 0..1 and ignores a value that is not a number.
void ProgressBar::setProgress(float p) {
  barImage->SetFill(p);
}

}  // namespace game
