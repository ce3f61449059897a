// FillOnShow: the drawn fill eases from where the bar stood to full, then holds there.
#include "platform/fx/fill_on_show.h"

#include "platform/load/component_registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/scene_services.h"
#include "platform/ui/image.h"

namespace tj {

namespace {
[[maybe_unused]] const bool registered =
    RegisterComponent<FillOnShow>("FillOnShow", [](TypeBuilder<FillOnShow>& t) {
      t.Required("watch", &FillOnShow::watch)
          .Required("bar", &FillOnShow::bar)
          .Field("seconds", &FillOnShow::seconds, checks::Above(0.0f));
    });
}  // namespace

void FillOnShow::OnStart() {
  seen_.Shown(watch);
}

void FillOnShow::OnFrame() {
  // With the panel not shown, what a frame does depends only on whether the bar has its
  // image and the panel is there and shown: nothing of it changes unless an object is made,
  // moved, destroyed or freed, a component added, or an object's activation changes, and
  // the scene counts each of those.
  Scene& scene = Object().GetScene();
  if (since_ < 0.0 && idleStructure_ == scene.StructureVersion() &&
      idleActivation_ == scene.ActivationVersion()) {
    RestFrameUntilSceneChanges();
    return;
  }
  idleStructure_ = 0;
  idleActivation_ = 0;
  Image* image = bar->GetComponent<Image>();
  if (image == nullptr) {
    NoteIdle();
    return;
  }
  const double now = Services().Now();
  if (seen_.Shown(watch)) {
    since_ = now;
    start_ = image->Fill();
  }
  const SceneObject* watched = watch.Get();
  if (since_ < 0.0 || watched == nullptr || !watched->ActiveInHierarchy()) {
    if (since_ >= 0.0) image->ShowFillAs(-1.0f);
    since_ = -1.0;
    NoteIdle();
    return;
  }
  const float t = static_cast<float>((now - since_) / seconds);
  const float e = t >= 1.0f ? 1.0f : 1.0f - (1.0f - t) * (1.0f - t);
  image->ShowFillAs(start_ + (1.0f - start_) * e);
}

void FillOnShow::NoteIdle() {
  if (since_ >= 0.0) return;
  const Scene& scene = Object().GetScene();
  idleStructure_ = scene.StructureVersion();
  idleActivation_ = scene.ActivationVersion();
  RestFrameUntilSceneChanges();
}

}  // namespace tj
