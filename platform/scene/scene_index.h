// The scene index: the one place that lists what is in a scene, in scene order (depth first,
// each object's components in their order). The runtime's passes, the physics world and the
// frame collector read their lists here and walk the tree for none of them.
//
// How it is kept: the objects in scene order are taken by one full walk of the tree when a
// scene has been loaded (or made by hand) and read for the first time; after that an object
// added, moved to another parent or freed is spliced into or out of that order where it
// changes, walking only its own subtree. Each kind of list below is made again from that
// order in one flush, the first time it is read after a change of the structure (an object or
// component added, destroyed, moved or freed): every list of a flush is in step with the
// others, and none is made again while the structure stands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/scene/component.h"

namespace tj {

class Scene;
class SceneObject;

class SceneIndex {
 public:
  // The live objects and the live components of the scene, in scene order.
  const std::vector<SceneObject*>& Objects() const { return objects_; }
  const std::vector<Component*>& Components() const { return components_; }
  // The live components that have a frame step, and those that have an engine step.
  const std::vector<Component*>& FrameSteppers() const { return frameSteppers_; }
  const std::vector<Component*>& EngineSteppers() const { return engineSteppers_; }
  // The live components not started yet.
  const std::vector<Component*>& Unstarted() const { return unstarted_; }
  // The live components of one kind (rigid bodies, colliders, what draws).
  const std::vector<Component*>& OfKind(ComponentKind kind) const {
    return byKind_[static_cast<std::size_t>(kind)];
  }
  // The live components made exactly as class T (by its class key), listed on first asking
  // after a flush.
  template <class T>
  const std::vector<Component*>& OfClass() const {
    return OfClassKey(&kComponentClassKey<T>);
  }

 private:
  friend class Scene;
  const std::vector<Component*>& OfClassKey(const ComponentClassKey* key) const;

  // The scene's objects in scene order, destroyed ones included until they are freed.
  std::vector<SceneObject*> order_;
  bool walkNeeded_ = true;  // order_ is taken by a full walk at the next flush
  std::uint64_t flushedVersion_ = 0;

  std::vector<SceneObject*> objects_;
  std::vector<Component*> components_;
  std::vector<Component*> frameSteppers_;
  std::vector<Component*> engineSteppers_;
  std::vector<Component*> unstarted_;
  std::array<std::vector<Component*>, kComponentKinds> byKind_;
  mutable std::unordered_map<const ComponentClassKey*, std::vector<Component*>> byClass_;
  mutable bool byClassListed_ = false;
};

}  // namespace tj
