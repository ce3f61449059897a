// BoxCollider's scene-file fields.
#include "platform/physics/box_collider.h"

#include "platform/physics/physics_fields.h"

namespace tj {

namespace {

[[maybe_unused]] const bool registered =
    RegisterComponent<BoxCollider>("BoxCollider", [](TypeBuilder<BoxCollider>& t) {
      t.Field("size", &BoxCollider::size, checks::BothAbove(0.0f));
      physics_fields::ColliderFields(t);
    });

}  // namespace

}  // namespace tj
