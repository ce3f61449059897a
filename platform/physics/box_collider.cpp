// BoxCollider's scene-file fields.
#include "platform/physics/box_collider.h"

#include "platform/physics/physics_fields.h"

namespace tj {

namespace {

// Registration happens as this constant is initialised at program start; nothing here reads the
// bool.
[[maybe_unused]] const bool registered =
    RegisterComponent<BoxCollider>("BoxCollider", [](TypeBuilder<BoxCollider>& t) {
      // Writing through SetSize also runs Changed(), which a direct write would skip.
      t.Property<glm::vec2>("size", &BoxCollider::Size, &BoxCollider::SetSize,
                            checks::BothAbove(0.0f));
      physics_fields::ColliderFields(t);
    });

}  // namespace

}  // namespace tj
