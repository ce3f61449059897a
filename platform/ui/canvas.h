// Canvas: marks the root of a UI tree; its rect is the whole canvas.
#pragma once

#include "platform/scene/component.h"

namespace tj {

// The UI under this object is laid out on, drawn over and hit-tested against the whole
// canvas (canvas units, origin bottom-left, Y up), whatever the object's own transform.
class Canvas final : public Component {};

}  // namespace tj
