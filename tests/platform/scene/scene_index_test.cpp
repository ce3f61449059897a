// The scene index against a full walk of the tree: after each kind of change to the scene's
// structure, every list of the index holds what a depth-first walk finds, in the same order.
#include "platform/scene/scene_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/fx/camera.h"
#include "platform/fx/light.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/rigid_body.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// What a walk of the tree finds, listed as the index lists it.
struct Walked {
  // What one walk gathers. The lists are compared element by element, so the order in which Walk
  // appends is part of the expectation.
  std::vector<SceneObject*> objects;
  std::vector<Component*> components, frameSteppers, engineSteppers, unstarted, meshes;
  // One list for each kind, indexed by the enum's value. It gets its full size here because Walk
  // indexes it with no bounds check.
  std::vector<std::vector<Component*>> byKind =
      std::vector<std::vector<Component*>>(kComponentKinds);
};

// Pre-order: the object itself, then its components, then its children in turn. Swapping the last
// two would list a child's components before its parent's and break the comparison.
void Walk(SceneObject& o, Walked& w) {
  // Returning before the children are reached hides the whole subtree, so an object that is not
  // destroyed itself still drops out when an ancestor is.
  if (o.Destroyed()) return;
  w.objects.push_back(&o);
  for (const auto& owned : o.Components()) {
    Component* c = owned.get();
    // A component is asked separately from its object, as it can be destroyed while the object
    // lives on.
    if (c->Destroyed()) continue;
    w.components.push_back(c);
    if (c->HasStep(kFrameStep)) w.frameSteppers.push_back(c);
    if (c->HasStep(kEngineStep)) w.engineSteppers.push_back(c);
    // This list depends on time as well as on structure: a component leaves it once started, which
    // is why the test compares both before and after a frame.
    if (!c->Started()) w.unstarted.push_back(c);
    // The walk collects nothing under Other, so that slot stays empty and the comparison skips it.
    if (c->Kind() != ComponentKind::Other)
      w.byKind[static_cast<std::size_t>(c->Kind())].push_back(c);
    // The exact class is compared, so an instance of a class derived from MeshRenderer would not
    // be listed here.
    if (typeid(*c) == typeid(MeshRenderer)) w.meshes.push_back(c);
  }
  for (const auto& child : o.Children()) Walk(*child, w);
}

// Names that tell the entries of a list apart, for a readable failure.
template <class T>
std::vector<std::string> Names(const std::vector<T*>& list) {
  std::vector<std::string> names;
  for (const T* item : list) {
    // Chosen at compile time, because only a component has an Object() to ask for the path; with a
    // plain if, neither instantiation would need to compile.
    if constexpr (std::is_same_v<T, SceneObject>) {
      names.push_back(item->Path());
    } else {
      names.push_back(item->Object().Path() + "#" + typeid(*item).name());
    }
  }
  return names;
}

struct SceneIndexTest : SceneFixture {
  // Walks the live tree afresh on each call and compares the index with it. The checks are EXPECT
  // rather than ASSERT, so one wrong list does not hide the state of the others.
  void ExpectIndexIsTheWalk() {
    Scene& scene = *rt->ActiveScene();
    const SceneIndex& index = scene.Index();
    Walked w;
    for (const auto& root : scene.Roots()) Walk(*root, w);
    // Paths are compared here for a readable message, while the component lists below are compared
    // by pointer and so by identity.
    EXPECT_EQ(Names(index.Objects()), Names(w.objects));
    EXPECT_EQ(index.Components(), w.components) << ::testing::PrintToString(Names(w.components));
    EXPECT_EQ(index.FrameSteppers(), w.frameSteppers);
    EXPECT_EQ(index.EngineSteppers(), w.engineSteppers);
    EXPECT_EQ(index.Unstarted(), w.unstarted);
    for (std::size_t k = 0; k < kComponentKinds; ++k) {
      if (k == static_cast<std::size_t>(ComponentKind::Other)) continue;
      EXPECT_EQ(Names(index.OfKind(static_cast<ComponentKind>(k))), Names(w.byKind[k]))
          << "kind " << k;
    }
    EXPECT_EQ(index.OfClass<MeshRenderer>(), w.meshes);
    // The scene's own readers give the index's lists.
    std::vector<Component*> collected;
    scene.CollectComponents(collected);
    EXPECT_EQ(collected, w.components);
    std::vector<SceneObject*> objects;
    scene.CollectObjects(objects);
    EXPECT_EQ(objects, w.objects);
  }
};

// Nested objects, an inactive one and several components on one object. Walk does not ask whether
// an object is active, so Other's components are expected in the lists from the start.
constexpr const char* kScene = R"([
  {"name": "Camera", "components": [{"type": "Camera"}, {"type": "Light"}]},
  {"name": "Platform", "components": [{"type": "RigidBody", "bodyType": "kinematic"},
      {"type": "BoxCollider"}, {"type": "MeshRenderer"}],
    "children": [{"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true}]},
                 {"name": "Deco", "components": [{"type": "MeshRenderer"}]}]},
  {"name": "Player", "components": [{"type": "RigidBody"}, {"type": "CircleCollider"}],
    "children": [{"name": "Model", "components": [{"type": "MeshRenderer"}],
                  "children": [{"name": "Dust", "components": [{"type": "ParticleSystem"}]}]}]},
  {"name": "Other", "active": false,
    "components": [{"type": "MeshRenderer"}, {"type": "BoxCollider"}]},
  {"name": "Floor", "components": [{"type": "BoxCollider"}]}
])";

TEST_F(SceneIndexTest, ListsInTheOrderOfAFullWalkAfterEveryKindOfChange) {
  using Change = std::function<void(Scene&)>;
  // An ASSERT inside a change leaves only that lambda, so the comparison after it still runs on
  // whatever state the scene is in.
  struct Case {
    const char* what;
    Change change;
  } cases[] = {
      {"nothing: the scene as loaded", [](Scene&) {}},
      {"a frame run, so the components have started", [](Scene&) {}},
      {"the player riding the platform",
       [](Scene& s) { ASSERT_TRUE(s.Find("Player")->SetParent(s.Find("Platform"))); }},
      {"the player back at the root",
       [](Scene& s) { ASSERT_TRUE(s.Find("Platform/Player")->SetParent(nullptr)); }},
      {"the model moved under the platform's volume",
       [](Scene& s) { ASSERT_TRUE(s.Find("Player/Model")->SetParent(s.Find("Platform/Volume"))); }},
      {"a component added at the end of an object",
       [](Scene& s) { s.Find("Floor")->AddComponent<MeshRenderer>(); }},
      {"a component added to an object in the middle",
       [](Scene& s) { s.Find("Platform/Deco")->AddComponent<CircleCollider>(); }},
      {"an object made under another",
       [](Scene& s) {
         // Made belongs to Platform's subtree, so its entries must land before those of the roots
         // Other and Floor, not at the end of the lists.
         SceneObject& made = s.CreateObject("Made", s.Find("Platform"));
         made.AddComponent<RigidBody>();
         made.AddComponent<MeshRenderer>();
       }},
      {"an object made at the root",
       [](Scene& s) { s.CreateObject("Root").AddComponent<Light>(); }},
      {"an object with children copied",
       [](Scene& s) {
         // What is copied is Platform as the earlier cases left it: Volume with Model and Dust
         // beneath it, Deco with its added collider, and Made.
         s.Copy(*s.Find("Platform"), {3, 0, 0}, {0, 0, 0});
       }},
      {"an object destroyed, not yet freed",
       [](Scene& s) { s.Destroy(*s.Find("Platform/Volume")); }},
      {"what was destroyed freed", [](Scene& s) { s.Sweep(); }},
      {"an object switched on and another off",
       [](Scene& s) {
         // Neither switch changes what the walk finds: the lists must keep inactive objects in
         // their places.
         s.Find("Other")->SetActive(true);
         s.Find("Camera")->SetActive(false);
       }},
      {"a subtree destroyed and freed",
       [](Scene& s) {
         s.Destroy(*s.Find("Player"));
         s.Sweep();
       }},
      {"an object moved under one that is destroyed, then freed with it",
       [](Scene& s) {
         // The pointer is taken before Destroy and used until Sweep frees the object. Floor is not
         // destroyed itself, yet it leaves the walk at once because Walk stops at Other.
         SceneObject* other = s.Find("Other");
         s.Destroy(*other);
         ASSERT_TRUE(s.Find("Floor")->SetParent(other));
         s.Sweep();
       }},
  };
  // An empty string means that the scene loaded. The cases share this one scene, so nothing after
  // this line makes sense without it.
  ASSERT_EQ(LoadObjects(kScene), "");
  // The cases build on each other and must keep their order: "Platform/Player", for example, can
  // be found only after the player was put on the platform. The first comparison sees new
  // components before they start, and the second sees the lists after a frame has run. That frame
  // is also what the case with an empty change relies on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(*rt->ActiveScene());
    ExpectIndexIsTheWalk();
    Frames(1);
    ExpectIndexIsTheWalk();
  }
}

}  // namespace
}  // namespace tj::test
