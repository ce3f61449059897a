// CircleCollider's scene-file fields.
#include "platform/physics/circle_collider.h"

#include "platform/physics/physics_fields.h"

namespace tj {

namespace {

// Initialising this constant registers the type, so no function here has to be called for it.
[[maybe_unused]] const bool registered =
    RegisterComponent<CircleCollider>("CircleCollider", [](TypeBuilder<CircleCollider>& t) {
      // The setter, unlike a plain write to radius_, also notifies a linked physics record.
      t.Property<float>("radius", &CircleCollider::Radius, &CircleCollider::SetRadius,
                        checks::Above(0.0f));
      physics_fields::ColliderFields(t);
    });

}  // namespace

}  // namespace tj
