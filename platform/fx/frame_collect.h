// Filling a frame's draw data from a scene: the camera, mesh renderers, particles and the UI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame/frame_data.h"

namespace tj {

class Component;
class Scene;
class SceneObject;
class UiInput;

// Fills a frame from the scene: the first active camera and light, every rendering mesh and
// every live particle, each in scene order from the scene index (an object shows when it and
// every parent are active and not destroyed), then the UI. Active flags, transforms and what
// each component shows are read at each collection. After the scene's structure changes
// (objects or components added, moved or destroyed), the frame's lists get room for every
// mesh, for the particles the systems have room for and for an image and a text of every UI
// object, so that a frame allocates nothing while the structure stands.
class FrameCollector {
 public:
  void Collect(const Scene& scene, const UiInput& ui, frame::FrameData& out);
  // Forgets the scene, as when it is replaced.
  void Clear();

 private:
  void Reserve(const Scene& scene, const UiInput& ui, frame::FrameData& out);

  const Scene* scene_ = nullptr;
  std::uint64_t version_ = 0;  // the structure version the frame's lists got room for
  std::vector<std::string> spareUiStrings_;  // of UI items not shown, kept with their storage
};

}  // namespace tj
