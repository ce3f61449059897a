// The level's progress bar: fill from the distance left to the end line, held while stopped.
#include "gameplay/progress_bar.h"

#include <glm/geometric.hpp>

#include "gameplay/required_ref.h"
#include "platform/load/component_registry.h"
#include "platform/load/internal_field.h"

namespace game {

namespace {

void Describe(tj::TypeBuilder<ProgressBar>& t) {
  t.Field("player", &ProgressBar::player)
      .Field("endLine", &ProgressBar::endLine)
      .Field("barImage", &ProgressBar::barImage);
  tj::InternalField(t, "maxDistance", &ProgressBar::maxDistance);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<ProgressBar>("ProgressBar", &Describe);

}  // namespace

void ProgressBar::OnStart() {
  maxDistance = getDistance();
}

void ProgressBar::OnFrame() {
  tj::SceneObject* character = Required(player, *this, "player");
  tj::SceneObject* end = Required(endLine, *this, "endLine");
  if (!character || !end) return;
  const float y = character->GetTransform().Position().y;
  // The height itself is compared with the start distance, as the levels were tuned to it.
  // Written as "not at most" so that a value that is not a number stops the update too.
  if (!(y <= maxDistance)) return;
  if (!(y <= end->GetTransform().Position().y)) return;
  setProgress(1.0f - getDistance() / maxDistance);
}

float ProgressBar::getDistance() const {
  const tj::SceneObject* character = Required(player, *this, "player");
  const tj::SceneObject* end = Required(endLine, *this, "endLine");
  if (!character || !end) return 0.0f;
  return glm::distance(character->GetTransform().Position(), end->GetTransform().Position());
}

// The image holds the fill within 0..1 and ignores a value that is not a number.
void ProgressBar::setProgress(float p) {
  if (tj::Image* bar = Required(barImage, *this, "barImage")) bar->SetFillAmount(p);
}

}  // namespace game
