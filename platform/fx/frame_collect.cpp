// Placeholder until the mesh renderers, camera and UI widgets land.
#include "platform/fx/frame_collect.h"

namespace tj {
void CollectFrameData(const Scene&, const EventSystem&, render::FrameData&) {}
}  // namespace tj
