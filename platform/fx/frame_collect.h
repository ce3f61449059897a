// Filling a frame's draw data from a scene: the camera, mesh renderers, particles and the UI.
#pragma once

#include "platform/render/frame_data.h"

namespace tj {

class Scene;
class EventSystem;

void CollectFrameData(const Scene& scene, const EventSystem& ui, render::FrameData& out);

}  // namespace tj
