// WaitingCaption: the caption's active flag copies "not interactable", looked at again whenever
// anything it reads may have changed.
#include "platform/fx/waiting_caption.h"

#include "platform/load/component_registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"

namespace tj {

namespace {
[[maybe_unused]] const bool registered =
    RegisterComponent<WaitingCaption>("WaitingCaption", [](TypeBuilder<WaitingCaption>& t) {
      t.Required("button", &WaitingCaption::button).Required("caption", &WaitingCaption::caption);
    });
}  // namespace

void WaitingCaption::OnStart() {
  OnFrame();
}

void WaitingCaption::OnFrame() {
  // The caption is right after a frame; it can go wrong only if the button's flag is set,
  // the caption's own flag changes or an object or component comes or goes (which could
  // change what the references find), and the scene counts the last two (with activations
  // and engine rests, in one count).
  const Scene& scene = Object().GetScene();
  if (seenChanges_ == scene.PassChanges() &&
      (control_ == nullptr || control_->InteractableSets() == controlSets_)) {
    RestFrameUntilSceneChanges();
    return;
  }
  const SceneObject* b = button.Get();
  const Button* control = b != nullptr ? b->GetComponent<Button>() : nullptr;
  control_ = control;
  controlSets_ = control != nullptr ? control->InteractableSets() : 0;
  SceneObject* shown = caption.Get();
  if (shown != nullptr) {
    const bool waiting = control != nullptr && !control->Interactable();
    if (shown->ActiveFlag() != waiting) shown->SetActive(waiting);
  }
  // Taken after the caption's own switching.
  seenChanges_ = scene.PassChanges();
  // Setting the button's flag moves the scene's count too: the next frames would end at the
  // top until the count moves.
  RestFrameUntilSceneChanges();
}

}  // namespace tj
