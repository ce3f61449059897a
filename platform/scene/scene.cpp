// Scene: ownership of objects, copies of templates, destruction and sweeping.
#include "platform/scene/scene.h"

#include "platform/load/component_registry.h"

namespace tj {

Scene::Scene(std::string name, int buildIndex, SceneServices& services)
    : name_(std::move(name)), buildIndex_(buildIndex), services_(services) {}

Scene::~Scene() {
  Unload();
  roots_.clear();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *object;
  AttachTo(std::move(object), parent);
  return ref;
}

SceneObject* Scene::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->Destroyed() || root->Name() != first) continue;
    if (slash == std::string_view::npos) return root.get();
    if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

namespace {
std::unique_ptr<SceneObject> CopyTree(Scene& scene, const SceneObject& source) {
  auto copy = std::make_unique<SceneObject>(scene, source.Name());
  copy->SetTag(source.Tag());
  copy->SetActive(source.ActiveFlag());
  Transform& t = copy->GetTransform();
  const Transform& s = source.GetTransform();
  t.SetLocalPosition(s.LocalPosition());
  t.SetLocalEulerAngles(s.LocalEulerAngles());
  t.SetLocalScale(s.LocalScale());
  for (const auto& c : source.Components()) {
    if (c->Destroyed()) continue;
    if (auto dup = ComponentRegistry::Instance().Copy(*c)) copy->Attach(std::move(dup));
  }
  return copy;
}

void CopyChildren(Scene& scene, const SceneObject& source, SceneObject& copy) {
  for (const auto& child : source.Children()) {
    if (child->Destroyed()) continue;
    auto childCopy = CopyTree(scene, *child);
    SceneObject& placed = *childCopy;
    scene.AttachTo(std::move(childCopy), &copy);
    CopyChildren(scene, *child, placed);
  }
}
}  // namespace

SceneObject& Scene::Copy(const SceneObject& source, glm::vec3 position,
                                glm::vec3 eulerDegrees) {
  auto copy = CopyTree(*this, source);
  SceneObject& ref = *copy;
  AttachTo(std::move(copy), source.Parent());
  CopyChildren(*this, source, ref);
  ref.GetTransform().SetPosition(position);
  ref.GetTransform().SetEulerAngles(eulerDegrees);
  Create(ref);
  return ref;
}

void Scene::Destroy(SceneObject& object) {
  object.MarkDestroyed();
  sweepNeeded_ = true;
}

void Scene::Create(SceneObject& object) {
  // Index loops: a creation step may destroy its own object or add components.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (!c->Destroyed()) c->OnCreate();
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) Create(*object.children_[i]);
}

namespace {
void CollectFrom(const SceneObject& o, std::vector<Component*>& out) {
  if (o.Destroyed()) return;
  for (const auto& c : o.Components()) {
    if (!c->Destroyed()) out.push_back(c.get());
  }
  for (const auto& child : o.Children()) CollectFrom(*child, out);
}
void CollectObjectsFrom(SceneObject& o, std::vector<SceneObject*>& out) {
  if (o.Destroyed()) return;
  out.push_back(&o);
  for (const auto& child : o.Children()) CollectObjectsFrom(*child, out);
}
}  // namespace

void Scene::CollectComponents(std::vector<Component*>& out) const {
  if (collectedVersion_ != structureVersion_) {
    collected_.clear();
    for (const auto& root : roots_) CollectFrom(*root, collected_);
    collectedVersion_ = structureVersion_;
  }
  out.assign(collected_.begin(), collected_.end());
}

void Scene::CollectObjects(std::vector<SceneObject*>& out) const {
  out.clear();
  for (const auto& root : roots_) CollectObjectsFrom(*root, out);
}

void Scene::Sweep() {
  if (!sweepNeeded_) return;
  sweepNeeded_ = false;
  StructureChanged();
  std::erase_if(roots_, [](const std::unique_ptr<SceneObject>& o) { return o->Destroyed(); });
  for (auto& root : roots_) root->Sweep();
}

void Scene::Unload() {
  for (auto& root : roots_) root->MarkDestroyed();
}

std::unique_ptr<SceneObject> Scene::Detach(SceneObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() == &object) {
      std::unique_ptr<SceneObject> owned = std::move(*it);
      siblings.erase(it);
      StructureChanged();
      object.parent_ = nullptr;
      return owned;
    }
  }
  return nullptr;
}

void Scene::AttachTo(std::unique_ptr<SceneObject> object, SceneObject* parent) {
  StructureChanged();
  object->parent_ = parent;
  if (parent && parent->Destroyed()) object->MarkDestroyed();
  (parent ? parent->children_ : roots_).push_back(std::move(object));
}

}  // namespace tj
