// Scene: ownership of objects, copies of templates, destruction and sweeping.
#include "platform/scene/scene.h"

#include <algorithm>


namespace tj {

// Keeps the tree of scene objects, owned by roots_ or by their parent's children_, and the
// component lists drawn from it. Destroying only marks an object; Sweep drops it later. The lists
// are gathered again only when the structure version has moved on since the last walk. Moves are
// noted in moved_, which MarkMoved turns into marks over whole subtrees.
Scene::Scene(std::string name, int buildIndex, SceneServices& services)
    : name_(std::move(name)), buildIndex_(buildIndex), services_(services) {}

Scene::~Scene() {
  // Every root is marked before the first is freed, so a destructor that looks at a root still in
  // memory finds it destroyed.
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
  // So are the index's order and a splice of it: riding a platform moves the character
  // without allocating.
  if (objectsMade_ > index_.order_.capacity()) index_.order_.reserve(2 * objectsMade_);
  if (objectsMade_ > spliced_.capacity()) spliced_.reserve(2 * objectsMade_);
}

// For an object that goes while still listed, as moved_ holds raw pointers; the search is linear.
void Scene::ForgetMoved(SceneObject& object) { std::erase(moved_, &object); }

// Marks `object` alone, listing it when it holds physics records; false when this pass had
// marked it already, and with it everything under it.
inline bool Scene::MarkOne(SceneObject& object, std::uint64_t mark) {
  if (object.movedMark_ == mark) return false;
  object.movedMark_ = mark;
  if (object.physicsRecords_) object.scene_->stamped_.push_back(&object);
  return true;
}

// Marks everything under `object`. A mover's children are mostly leaves (its look, its
// trigger volume): marked here, with a call down only for theirs.
inline void Scene::MarkChildren(SceneObject& object, std::uint64_t mark) {
  for (const auto& child : object.children_) {
    if (MarkOne(*child, mark) && !child->children_.empty()) MarkChildren(*child, mark);
  }
}

std::uint64_t Scene::MarkListed() {
  const std::uint64_t mark = ++movedMark_;
  stamped_.clear();
  // A moving platform only moves: what hangs below it stays where it is on its body.
  const bool onlyMoves = !turnedOrScaled_;
  turnedOrScaled_ = false;
  for (SceneObject* object : moved_) {
    object->movedNoted_ = false;
    // Most listed objects are leaves (a moving platform, a body written back): marked here,
    // with a call down only for children.
    if (!MarkOne(*object, mark)) continue;
    if (onlyMoves && object->moveLeavesChildren_) continue;
    MarkChildren(*object, mark);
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
    // A root that lacks the rest of the path does not end the search: for "A/B", a second root
    // named A is tried too.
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
    // The copy goes beside the source, never under it, so the child list being walked does not
    // grow here.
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
  // Placed after attaching, over the local values taken from the source, and before Create, so
  // OnCreate sees the final place and the whole subtree.
  ref.GetTransform().SetPosition(position);
  ref.GetTransform().SetEulerAngles(eulerDegrees);
  Create(ref);
  return ref;
}

// The object stays in memory until a sweep, so a component may destroy its own object and still
// finish its call.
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
  // Parents come before children, and the size is read each round, so a child added by a step is
  // visited too.
  for (std::size_t i = 0; i < object.children_.size(); ++i) Create(*object.children_[i]);
}

namespace {
// Every object under `o` and `o` itself, destroyed ones too, depth first.
void WalkInto(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (const auto& child : o.Children()) WalkInto(*child, out);
}
std::size_t SubtreeSize(const SceneObject& o) {
  std::size_t size = 1;
  for (const auto& child : o.Children()) size += SubtreeSize(*child);
  return size;
}
}  // namespace

void Scene::FlushIndex() const {
  SceneIndex& x = index_;
  if (x.walkNeeded_) {
    // The one full walk: after a load, or when a splice could not find its place.
    x.order_.clear();
    for (const auto& root : roots_) WalkInto(*root, x.order_);
    x.walkNeeded_ = false;
  }
  x.objects_.clear();
  x.components_.clear();
  x.frameSteppers_.clear();
  x.engineSteppers_.clear();
  x.unstarted_.clear();
  for (auto& list : x.byKind_) list.clear();
  // A destroyed object's children are destroyed with it, so skipping each destroyed object
  // skips whole subtrees, as a walk would.
  for (SceneObject* o : x.order_) {
    if (o->Destroyed()) continue;
    x.objects_.push_back(o);
    for (const auto& owned : o->components_) {
      Component* c = owned.get();
      if (c->Destroyed()) continue;
      x.components_.push_back(c);
      if (c->HasStep(kFrameStep)) x.frameSteppers_.push_back(c);
      if (c->HasStep(kEngineStep)) x.engineSteppers_.push_back(c);
      if (!c->Started()) x.unstarted_.push_back(c);
      if (c->Kind() != ComponentKind::Other) {
        x.byKind_[static_cast<std::size_t>(c->Kind())].push_back(c);
      }
    }
  }
  x.byClassListed_ = false;
  x.flushedVersion_ = structureVersion_;
}

const std::vector<Component*>& SceneIndex::OfClassKey(const ComponentClassKey* key) const {
  if (!byClassListed_) {
    for (auto& [unused, list] : byClass_) list.clear();
    for (Component* c : components_) {
      if (c->classKey_) byClass_[c->classKey_].push_back(c);
    }
    byClassListed_ = true;
  }
  static const std::vector<Component*> kNone;
  auto it = byClass_.find(key);
  return it == byClass_.end() ? kNone : it->second;
}

void Scene::SpliceIn(SceneObject& object, SceneObject* parent) {
  if (index_.walkNeeded_) return;
  std::vector<SceneObject*>& order = index_.order_;
  // It goes in as the parent's last child: after everything under the parent so far.
  std::size_t at = order.size();
  if (parent) {
    auto it = std::find(order.begin(), order.end(), parent);
    if (it == order.end()) {
      index_.walkNeeded_ = true;
      return;
    }
    at = static_cast<std::size_t>(it - order.begin()) + SubtreeSize(*parent);
  }
  spliced_.clear();
  WalkInto(object, spliced_);
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), spliced_.begin(), spliced_.end());
}

void Scene::SpliceOut(SceneObject& object) {
  if (index_.walkNeeded_) return;
  std::vector<SceneObject*>& order = index_.order_;
  auto it = std::find(order.begin(), order.end(), &object);
  if (it == order.end()) {
    index_.walkNeeded_ = true;
    return;
  }
  order.erase(it, it + static_cast<std::ptrdiff_t>(SubtreeSize(object)));
}

void Scene::CollectComponents(std::vector<Component*>& out) const {
  Flush();
  out.assign(index_.components_.begin(), index_.components_.end());
}

const std::vector<Component*>& Scene::FrameStepComponents() const {
  return Index().frameSteppers_;
}

const std::vector<Component*>& Scene::EngineStepComponents() const {
  return Index().engineSteppers_;
}

const std::vector<Component*>& Scene::UnstartedComponents() const {
  return Index().unstarted_;
}

void Scene::DropStarted() {
  // A list the tree has changed under is made again anyway when next asked for.
  if (index_.flushedVersion_ != structureVersion_) return;
  std::erase_if(index_.unstarted_, [](const Component* c) { return c->Started(); });
}

void Scene::CollectObjects(std::vector<SceneObject*>& out) const {
  Flush();
  out.assign(index_.objects_.begin(), index_.objects_.end());
}

void Scene::Sweep() {
  if (!sweepNeeded_) return;
  sweepNeeded_ = false;
  StructureChanged();
  // Out of the index's order before they are freed.
  if (!index_.walkNeeded_) {
    std::erase_if(index_.order_, [](const SceneObject* o) { return o->Destroyed(); });
  }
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
      SpliceOut(object);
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
  SpliceIn(placed, parent);
  (parent ? parent->children_ : roots_).push_back(std::move(object));
  placed.RefreshActive();
}

}  // namespace tj
