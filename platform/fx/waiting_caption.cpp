// WaitingCaption: the caption's active flag copies "not interactable" every frame.
#include "platform/fx/waiting_caption.h"

#include "platform/load/component_registry.h"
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
  SceneObject* shown = caption.Get();
  if (shown == nullptr) return;
  const SceneObject* b = button.Get();
  const Button* control = b != nullptr ? b->GetComponent<Button>() : nullptr;
  const bool waiting = control != nullptr && !control->Interactable();
  if (shown->ActiveFlag() != waiting) shown->SetActive(waiting);
}

}  // namespace tj
