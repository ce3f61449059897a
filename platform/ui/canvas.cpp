// Canvas registration: it has no scene-set fields.
#include "platform/ui/canvas.h"

#include "platform/load/component_registry.h"

namespace tj {

namespace {
const bool registered = RegisterComponent<Canvas>("Canvas", [](TypeBuilder<Canvas>&) {});
}  // namespace

}  // namespace tj
