// Filling a frame's draw data from a scene: the camera, mesh renderers, particles and the UI.
#pragma once

#include "platform/frame/frame_data.h"

namespace tj {

class Scene;
class UiInput;

void CollectFrameData(const Scene& scene, const UiInput& ui, frame::FrameData& out);

}  // namespace tj
