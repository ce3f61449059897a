// Scene: ownership of objects, copies of templates, destruction and sweeping.
#include "platform/scene/scene.h"


namespace tj {

Scene::Scene(std::string name, int buildIndex, SceneServices& services)
    : name_(std::move(name)), buildIndex_(buildIndex), services_(services) {}

Scene::~Scene() {
  Unload();
  // Every object goes: none needs taking off the moved list one by one.
  for (SceneObject* object : moved_) object->movedNoted_ = false;
  moved_.clear();
  roots_.clear();
}

void Scene::ObjectMade() {
  // The moved and stamped lists hold each live object at most once: room for all of them,
  // taken as objects are made, lets a frame note a move without allocating.
  ++objectsMade_;
  if (objectsMade_ > moved_.capacity()) moved_.reserve(2 * objectsMade_);
  if (objectsMade_ > stamped_.capacity()) stamped_.reserve(2 * objectsMade_);
}

void Scene::ForgetMoved(SceneObject& object) { std::erase(moved_, &object); }

// Marks `object` alone, listing it when it holds physics records; false when this pass had
// marked it already, and with it everything under it.
inline bool Scene::MarkOne(SceneObject& object, std::uint64_t mark) {
  if (object.movedMark_ == mark) return false;
  object.movedMark_ = mark;
  if (object.physicsRecords_) object.scene_->stamped_.push_back(&object);
  return true;
}

void Scene::MarkSubtree(SceneObject& object, std::uint64_t mark) {
  if (!MarkOne(object, mark)) return;
  for (const auto& child : object.children_) MarkSubtree(*child, mark);
}

std::uint64_t Scene::MarkMoved() {
  const std::uint64_t mark = ++movedMark_;
  stamped_.clear();
  for (SceneObject* object : moved_) {
    object->movedNoted_ = false;
    // Most listed objects are leaves (a moving platform, a body written back): marked here,
    // with a call down only for children.
    if (!MarkOne(*object, mark)) continue;
    for (const auto& child : object->children_) MarkSubtree(*child, mark);
  }
  moved_.clear();
  return mark;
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
    const ComponentClass* type = c->Type();
    if (auto dup = type ? type->CopyOf(*c) : nullptr) copy->Attach(std::move(dup));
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

void Scene::Recollect() const {
  if (collectedVersion_ == structureVersion_) return;
  collected_.clear();
  for (const auto& root : roots_) CollectFrom(*root, collected_);
  frameSteppers_.clear();
  engineSteppers_.clear();
  unstarted_.clear();
  for (Component* c : collected_) {
    if (c->HasStep(kFrameStep)) frameSteppers_.push_back(c);
    if (c->HasStep(kEngineStep)) engineSteppers_.push_back(c);
    if (!c->Started()) unstarted_.push_back(c);
  }
  collectedVersion_ = structureVersion_;
}

void Scene::CollectComponents(std::vector<Component*>& out) const {
  Recollect();
  out.assign(collected_.begin(), collected_.end());
}

const std::vector<Component*>& Scene::FrameStepComponents() const {
  Recollect();
  return frameSteppers_;
}

const std::vector<Component*>& Scene::EngineStepComponents() const {
  Recollect();
  return engineSteppers_;
}

const std::vector<Component*>& Scene::UnstartedComponents() const {
  Recollect();
  return unstarted_;
}

void Scene::DropStarted() {
  // A list the tree has changed under is walked again anyway when next asked for.
  if (collectedVersion_ != structureVersion_) return;
  std::erase_if(unstarted_, [](const Component* c) { return c->Started(); });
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
      object.RefreshActive();
      return owned;
    }
  }
  return nullptr;
}

void Scene::AttachTo(std::unique_ptr<SceneObject> object, SceneObject* parent) {
  StructureChanged();
  object->parent_ = parent;
  if (parent && parent->Destroyed()) object->MarkDestroyed();
  SceneObject& placed = *object;
  (parent ? parent->children_ : roots_).push_back(std::move(object));
  placed.RefreshActive();
}

}  // namespace tj
