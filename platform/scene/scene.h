// Scene: owns the objects of one loaded scene, in scene order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/scene_index.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/scene_services.h"

namespace tj {

class Scene {
 public:
  // `services` are those of the runtime that makes the scene; they outlive it.
  Scene(std::string name, int buildIndex, SceneServices& services);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  SceneServices& Services() const { return services_; }

  // A new object at the end of `parent`'s children (nullptr: the root). Its components are
  // added by the caller; call Create() on them afterwards.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // An object by its path from the scene root ("SkinSelector/SkinSlot001"), or nullptr.
  SceneObject* Find(std::string_view path) const;
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }

  // Copies `source` with its children and components, at a world position and rotation,
  // under the same parent; the copies' creation steps run before this returns.
  SceneObject& Copy(const SceneObject& source, glm::vec3 position, glm::vec3 eulerDegrees);
  // The object reads as destroyed at once (with its children and components); it is freed
  // at the end of the frame.
  void Destroy(SceneObject& object);
  // Runs the creation step of every component of `object` and its children, in scene order.
  void Create(SceneObject& object);

  // The scene index (platform/scene/scene_index.h), flushed if the structure has changed
  // since it was last read.
  const SceneIndex& Index() const {
    Flush();
    return index_;
  }
  // Every live component, depth first in scene order, into `out` (reused, not reallocated).
  void CollectComponents(std::vector<Component*>& out) const;
  // Counts changes to what CollectComponents would list or its order: a component added, an
  // object added, moved to another parent, destroyed or freed.
  std::uint64_t StructureVersion() const { return structureVersion_; }
  void StructureChanged() {
    ++structureVersion_;
    ++passChanges_;
  }

  // The live components that have a frame step, and those that have an engine step, in the
  // order of CollectComponents: the index's lists.
  const std::vector<Component*>& FrameStepComponents() const;
  const std::vector<Component*>& EngineStepComponents() const;
  // The live components not started yet, in scene order; DropStarted takes out those that
  // have started since.
  const std::vector<Component*>& UnstartedComponents() const;
  void DropStarted();
  // Counts changes to any object's active-in-hierarchy flag.
  std::uint64_t ActivationVersion() const { return activationVersion_; }
  void ActivationChanged() {
    ++activationVersion_;
    ++passChanges_;
  }
  // Any object's own active flag set to another value (SetActive), shown or not.
  void ActiveFlagChanged() { ++passChanges_; }
  // A component left or rejoined the engine steps (Component::RestEngineStep).
  void EngineRestChanged() { ++passChanges_; }
  // A label's text or a button's interactable flag was set (Component::ShownChanged).
  void ShownChanged() { ++passChanges_; }
  // Counts the structure's and the activations' changes and the three kinds above: what the
  // runtime's passes, and a component resting on its own, compare once to know that none of
  // them changed.
  std::uint64_t PassChanges() const { return passChanges_; }
  // Counts components leaving the frame steps (Component::RestFrameUntilSceneChanges).
  std::uint64_t FrameRestVersion() const { return frameRestVersion_; }
  void FrameRestChanged() { ++frameRestVersion_; }
  // Every live object, depth first in scene order.
  void CollectObjects(std::vector<SceneObject*>& out) const;
  // Frees what was destroyed.
  void Sweep();
  // Marks everything destroyed, so every reference into the scene reads empty.
  void Unload();

  // Objects whose transform was set since the last MarkMoved are kept on a list (each once).
  // MarkMoved stamps each of them and everything under it with a new mark, empties the list
  // and returns the mark: an object whose MovedMark() is at most a mark returned earlier has
  // had neither its own placement nor any parent's set since then, while its parents are
  // the same (StructureVersion). The objects it stamped that hold physics records (see
  // SceneObject::PhysicsRecords) are listed in StampedWithRecords() until the next call.
  // While nothing was turned or scaled since the last call, a listed object whose move leaves
  // its children (SceneObject::MoveLeavesChildren) is stamped alone.
  std::uint64_t MarkMoved() {
    // Mostly nothing moved since the last call: a new mark, and no list to look at.
    if (moved_.empty() && stamped_.empty() && !turnedOrScaled_) return ++movedMark_;
    return MarkListed();
  }
  const std::vector<SceneObject*>& StampedWithRecords() const { return stamped_; }

  // Moving an object between parents goes through the scene, which owns the roots.
  std::unique_ptr<SceneObject> Detach(SceneObject& object);
  void AttachTo(std::unique_ptr<SceneObject> object, SceneObject* parent);

 private:
  std::uint64_t MarkListed();
  friend class SceneObject;
  void ObjectMade();
  void AddMoved(SceneObject& object) { moved_.push_back(&object); }
  void ForgetMoved(SceneObject& object);
  static bool MarkOne(SceneObject& object, std::uint64_t mark);
  static void MarkChildren(SceneObject& object, std::uint64_t mark);

  std::string name_;
  int buildIndex_;
  SceneServices& services_;
  // Before the roots, so that it is still there while they go.
  std::vector<SceneObject*> moved_;
  std::vector<SceneObject*> stamped_;
  std::size_t objectsMade_ = 0;
  std::uint64_t movedMark_ = 0;
  bool turnedOrScaled_ = false;  // an object's rotation or scale set since the last mark
  std::vector<std::unique_ptr<SceneObject>> roots_;
  bool sweepNeeded_ = false;
  std::uint64_t structureVersion_ = 1;
  std::uint64_t activationVersion_ = 1;
  std::uint64_t passChanges_ = 1;
  std::uint64_t frameRestVersion_ = 1;
  mutable SceneIndex index_;
  std::vector<SceneObject*> spliced_;  // reused by the splices of the index's order
  // Makes the index's lists again when the structure has changed since they were made.
  void Flush() const {
    if (index_.flushedVersion_ != structureVersion_) FlushIndex();
  }
  void FlushIndex() const;
  // The index's order as objects join, move and go.
  void SpliceIn(SceneObject& object, SceneObject* parent);
  void SpliceOut(SceneObject& object);
};

}  // namespace tj
