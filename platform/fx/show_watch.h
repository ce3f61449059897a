// ShowWatch: notices the frame an object comes into view (becomes active in the hierarchy).
#pragma once

#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace tj {

// A small helper for effects that start when a panel appears: Shown() is true once for each
// change from hidden to shown. The state at the first call counts as already seen, so an
// object shown from the start never fires.
class ShowWatch {
 public:
  bool Shown(const Ref<SceneObject>& watched) {
    const SceneObject* o = watched.Get();
    const bool now = o != nullptr && o->ActiveInHierarchy();
    const bool fired = primed_ && now && !was_;
    was_ = now;
    primed_ = true;
    return fired;
  }

 private:
  bool primed_ = false;
  bool was_ = false;
};

}  // namespace tj
