// Filling a frame's draw data from a scene: the camera, mesh renderers, particles and the UI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/frame/frame_data.h"

namespace tj {

class Component;
class Scene;
class SceneObject;
class UiInput;

// The objects of one scene that carry something to draw (or hold such objects), in scene
// order, with those components. The list follows the scene's structure and is made again
// only when that changes; active flags, transforms and what each component shows are read at
// each collection, so a frame shows the scene as it stands.
class FrameCollector {
 public:
  void Collect(const Scene& scene, const UiInput& ui, frame::FrameData& out);
  // Forgets the list, as when the scene it was made from is replaced.
  void Clear();

 private:
  enum class Kind : std::uint8_t { Mesh, Particles, Camera, Light };
  struct Part {
    Kind kind;
    const Component* component;
  };
  struct Entry {
    const SceneObject* object;
    std::size_t end;        // one past the last entry of the object's subtree
    std::size_t firstPart;  // its parts are parts_[firstPart, partsEnd)
    std::size_t partsEnd;
  };
  void Refresh(const Scene& scene);
  void Add(const SceneObject& object);

  std::vector<Entry> entries_;
  std::vector<Part> parts_;
  const Scene* scene_ = nullptr;
  std::uint64_t version_ = 0;
};

// The same collection made afresh, for a caller that keeps no FrameCollector.
void CollectFrameData(const Scene& scene, const UiInput& ui, frame::FrameData& out);

}  // namespace tj
