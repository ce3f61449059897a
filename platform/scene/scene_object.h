// SceneObject: a named, tagged object of a scene with a transform, children and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/scene/component_class_key.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

namespace tj {

class Component;
class Scene;

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  bool ActiveFlag() const { return active_; }
  // Active in the scene only when it and all its ancestors are, and it is not destroyed. Kept
  // up to date when the object or an ancestor is switched, destroyed or moved.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool Destroyed() const { return destroyed_; }

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  SceneObject* Parent() const { return parent_; }
  // Moves this object under `parent` (nullptr: the scene root), keeping its world
  // position, rotation and scale. An object cannot go under itself or one of its own
  // children: that is refused with a warning naming both, nothing moves, and the result is
  // false.
  bool SetParent(SceneObject* parent);
  std::size_t ChildCount() const { return children_.size(); }
  // Room for `more` children beyond those it has, so taking them on later (a platform that
  // carries the character) allocates nothing.
  void ReserveChildren(std::size_t more) { children_.reserve(children_.size() + more); }
  // Room for `more` components beyond those it has (a loader that knows how many follow).
  void ReserveComponents(std::size_t more);
  // The zero-based child, or nullptr when there is none at that index.
  SceneObject* Child(std::size_t index) const;
  // An object by a path relative to this one ("Model/Skin001"); nullptr when absent.
  SceneObject* Find(std::string_view path) const;
  // The path from the scene root, "Canvas/Coins".
  std::string Path() const;

  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_final_v<T>) {
      // A class nothing derives from is matched by its exact type, far cheaper than a cast.
      for (const auto& c : components_) {
        if (IsExactly(*c, &kComponentClassKey<T>, typeid(T)) && !ComponentGone(*c)) {
          return static_cast<T*>(c.get());
        }
      }
      return nullptr;
    }
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) {
        if (!ComponentGone(*c)) return t;
      }
    }
    return nullptr;
  }
  Component* GetComponent(std::type_index type) const;
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    owned->template TakeClassOf<T>();
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  // Takes ownership of a component made elsewhere (the scene loader, a copy).
  Component& Attach(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }

  Scene& GetScene() const { return *scene_; }

  // Engine side: the transform notes each change of its placement here (see
  // Scene::MarkMoved), and the scene's last mark of this object or a parent.
  void NoteMoved() {
    if (!movedNoted_) NoteFirstMove();
  }
  std::uint64_t MovedMark() const { return movedMark_; }
  // Engine side: a turn or a scale of this object's placement, noted with the move.
  void NoteTurnedOrScaled();
  // Engine side, set by the physics world: a move of this object that turns and scales
  // nothing leaves everything below it as the world last read it, as all it holds below is
  // colliders placed on this object's own body. Such a move marks this object alone
  // (Scene::MarkMoved) while no object was turned or scaled since the last mark.
  bool MoveLeavesChildren() const { return moveLeavesChildren_; }
  void SetMoveLeavesChildren(bool leaves) { moveLeavesChildren_ = leaves; }
  // Engine side: the first of the physics world's records of this object, which chain on to
  // the others, or null. The physics world sets it and clears it while the object lives; on
  // a destroyed object it is left as it was and means nothing.
  void* PhysicsRecords() const { return physicsRecords_; }
  void SetPhysicsRecords(void* first) { physicsRecords_ = first; }
  std::shared_ptr<Liveness> LivenessToken() const { return token_; }

 private:
  friend class Scene;
  void NoteFirstMove();
  // Both are asked on every component a lookup passes, so they are inline, defined at the
  // end of component.h where Component is complete (a lookup of T has T, and so it, at hand).
  static inline bool ComponentGone(const Component& c);
  // Whether c's dynamic type is exactly the class of `classKey` and `type`: by its class key
  // when it has one, else by its type.
  static inline bool IsExactly(const Component& c, const ComponentClassKey* classKey,
                               const std::type_info& type);
  void MarkDestroyed();
  // Works out the active-in-hierarchy flag from the parent's and passes a change down.
  void RefreshActive();
  // Frees destroyed children and components, depth first.
  void Sweep();

  // What a step reads of every moved object (its marks, records, parent, children, liveness
  // and placement) comes first, together, so that a moving platform and its children cost
  // few cache lines each; the names and components after.
  Scene* scene_;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool movedNoted_ = false;
  // Set with the token's flag going down, so the look at a moved object reads its own line.
  bool destroyed_ = false;
  bool moveLeavesChildren_ = false;
  std::uint64_t movedMark_ = 0;
  void* physicsRecords_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::shared_ptr<Liveness> token_ = std::make_shared<Liveness>();
  Transform transform_;
  std::string name_;
  std::string tag_;  // empty: no tag
  std::vector<std::unique_ptr<Component>> components_;
};

// Asked every frame of objects at the top of the scene (the character, what the camera
// follows), so that case is inline.
inline glm::vec3 Transform::Position() const {
  const SceneObject* parent = owner_->Parent();
  if (parent == nullptr) return localPosition_;
  return PositionUnder(*parent);
}

}  // namespace tj
