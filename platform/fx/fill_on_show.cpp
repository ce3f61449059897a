// FillOnShow: the drawn fill eases from where the bar stood to full, then holds there.
#include "platform/fx/fill_on_show.h"

#include "platform/load/component_registry.h"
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
  Image* image = bar->GetComponent<Image>();
  if (image == nullptr) return;
  const double now = Services().Now();
  if (seen_.Shown(watch)) {
    since_ = now;
    start_ = image->Fill();
  }
  const SceneObject* watched = watch.Get();
  if (since_ < 0.0 || watched == nullptr || !watched->ActiveInHierarchy()) {
    if (since_ >= 0.0) image->ShowFillAs(-1.0f);
    since_ = -1.0;
    return;
  }
  const float t = static_cast<float>((now - since_) / seconds);
  const float e = t >= 1.0f ? 1.0f : 1.0f - (1.0f - t) * (1.0f - t);
  image->ShowFillAs(start_ + (1.0f - start_) * e);
}

}  // namespace tj
