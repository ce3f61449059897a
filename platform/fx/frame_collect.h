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

// Fills a frame from the scene: depth first in scene order, an inactive or destroyed object
// hiding its whole subtree; the first active camera and light, every rendering mesh and
// every live particle, then the UI. The list of the scene's objects and of the components
// that draw is kept and made again only after the scene's structure changes (objects or
// components added, moved or destroyed), as the UI's own list is; active flags, transforms
// and what each component shows are read at each collection. When the list is made, the
// frame's lists get room for every mesh, for the particles the systems have room for and for
// an image and a text of every UI object, so that a frame allocates nothing while the
// structure stands.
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
    std::size_t partsBegin, partsEnd;  // its drawing components in parts_, in its order
    std::size_t end;                   // one past the last entry of its subtree
  };

  void Refresh(const Scene& scene);
  void Add(const SceneObject& object);
  void Reserve(const UiInput& ui, frame::FrameData& out);

  std::vector<Entry> entries_;
  std::vector<Part> parts_;
  const Scene* scene_ = nullptr;
  std::uint64_t version_ = 0;
  bool reserved_ = false;  // the frame's lists got room for this list
  std::vector<std::string> spareUiStrings_;  // of UI items not shown, kept with their storage
};

}  // namespace tj
