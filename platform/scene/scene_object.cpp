// Scene objects: hierarchy, lookup by path and destruction.
#include "platform/scene/scene_object.h"

#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"

namespace tj {

// Keeps the tree of scene objects, where each parent owns its children and components and a plain
// pointer leads back up for paths, activity and world placement. Changes of structure, activity
// and placement are reported to the scene as they happen. Destruction has two steps: MarkDestroyed
// marks a whole subtree dead while its memory stays, and Sweep later frees what was marked.
SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), transform_(*this), name_(std::move(name)) {
  scene.ObjectMade();
}

SceneObject::~SceneObject() {
  token_->alive = false;
  destroyed_ = true;
  if (movedNoted_) scene_->ForgetMoved(*this);
  // Children and components go first, so nothing of them outlives the object.
  children_.clear();
  components_.clear();
}

void SceneObject::NoteFirstMove() {
  movedNoted_ = true;
  scene_->AddMoved(*this);
}

// The scene flag is set on every call, even when the object is already noted, so a plain move
// followed by a turn still raises it.
void SceneObject::NoteTurnedOrScaled() {
  NoteMoved();
  scene_->turnedOrScaled_ = true;
}

void SceneObject::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  scene_->ActiveFlagChanged();
  RefreshActive();
}

void SceneObject::RefreshActive() {
  const bool now = active_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
  // Children depend on this object only through this flag, so when it keeps its value the subtree
  // is already right and the descent stops.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  scene_->ActivationChanged();
  for (auto& child : children_) child->RefreshActive();
}

bool SceneObject::SetParent(SceneObject* parent) {
  if (parent == parent_) return true;
  // Walks from the new parent to the root; meeting this object there would close a loop in which
  // the objects own each other.
  for (SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Warn("SetParent: \"" + Path() + "\" cannot go under \"" + parent->Path() +
           "\", which is " + (parent == this ? "itself" : "one of its own children") +
           "; it stays where it is");
      return false;
    }
  }
  // The world placement is read before the detach, while the old parents still define it.
  Transform& t = transform_;
  glm::vec3 worldPos = t.Position();
  glm::quat worldRot = t.Rotation();
  glm::vec3 rawEuler = t.localEuler_;
  bool keepEuler = t.ParentsUnrotated();
  glm::vec3 worldScale = t.WorldScale();

  std::unique_ptr<SceneObject> self = scene_->Detach(*this);
  scene_->AttachTo(std::move(self), parent);

  t.SetPosition(worldPos);
  // With no rotated ancestor before or after, the raw angles still hold. A local Y of 450 stays
  // 450 instead of coming back from the quaternion as 90.
  if (keepEuler && t.ParentsUnrotated()) {
    t.localEuler_ = rawEuler;
    t.RotationChanged();
    NoteTurnedOrScaled();
  } else {
    t.SetEulerAngles(Transform::QuatToEuler(worldRot));
  }
  glm::vec3 parentScale = parent ? parent->GetTransform().WorldScale() : glm::vec3(1.0f);
  for (int i = 0; i < 3; ++i) {
    // A world scale of 6 under a parent scale of 2 gives a local 3. An axis the parent scales to 0
    // cannot be divided, so it takes the world value as it is.
    t.localScale_[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
  }
  t.LocalChanged();
  NoteTurnedOrScaled();
  return true;
}

SceneObject* SceneObject::Child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// Takes the first live child of each name and never backtracks: with two children "A", "A/B" looks
// only in the first. An empty path gives this object.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : current->children_) {
      if (!c->Destroyed() && c->name_ == part) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}


// Matches the exact dynamic type, so asking for a base class finds no derived component, unlike
// the template lookup, which casts.
Component* SceneObject::GetComponent(std::type_index type) const {
  for (const auto& c : components_) {
    const Component& component = *c;
    if (std::type_index(typeid(component)) == type && !component.Destroyed()) return c.get();
  }
  return nullptr;
}

void SceneObject::ReserveComponents(std::size_t more) {
  components_.reserve(components_.size() + more);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  scene_->StructureChanged();
  // A component added to a destroyed object starts out dead.
  if (Destroyed()) component->token_->alive = false;
  components_.push_back(std::move(component));
  return *components_.back();
}

void SceneObject::MarkDestroyed() {
  scene_->StructureChanged();
  token_->alive = false;
  destroyed_ = true;
  if (activeInHierarchy_) {
    activeInHierarchy_ = false;
    scene_->ActivationChanged();
  }
  for (auto& c : components_) c->token_->alive = false;
  for (auto& child : children_) child->MarkDestroyed();
}

void SceneObject::Sweep() {
  // Erasing a child frees its whole subtree, so the descent below visits survivors only.
  std::erase_if(children_, [](const std::unique_ptr<SceneObject>& c) { return c->Destroyed(); });
  std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return c->Destroyed(); });
  for (auto& child : children_) child->Sweep();
}

}  // namespace tj
