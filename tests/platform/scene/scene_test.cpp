// Scene objects, references, the manager rule and the component moments.
#include <gtest/gtest.h>

#include <functional>

#include "platform/load/component_registry.h"
#include "platform/scene/manager_rule.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Writes each moment it sees to the debug log, tagged with its object's name.
class MomentRecorder : public Component {
 public:
  void OnCreate() override { Log("create"); }
  void OnStart() override { Log("start"); }
  void OnFrame() override { Log("frame"); }
  // Lines read "<object name> <moment>", such as "On start". The tests compare whole lines, and
  // the frame order test cuts the last six characters off, so a change of format here breaks both.
  void Log(const char* what) {
    Services().Log().Write(Object().Name() + " " + what);
  }
};
// The initialiser runs at program start, before a test can load a scene, which is how the "type"
// strings in the JSON below find their component. The string must match theirs exactly. The empty
// lambda describes nothing further about the type.
const bool kMomentRecorder = RegisterComponent<MomentRecorder>(
    "TestMomentRecorder", [](TypeBuilder<MomentRecorder>&) {});

class TestManager : public Component {
 public:
  // Being static, the reference outlives the scene whose manager it was set to. A later load
  // therefore meets it still holding the old manager, which is what the reload test below relies
  // on.
  static Ref<TestManager> singleton;
  void OnCreate() override { ApplyManagerRule(singleton, *this, ManagerForm::Standard); }
};
Ref<TestManager> TestManager::singleton;
const bool kTestManager =
    RegisterComponent<TestManager>("TestManager", [](TypeBuilder<TestManager>&) {});

// Same shape as the manager above but with the FirstStays form, so that a single scene can put
// both forms of the rule through the same reload.
class FirstStaysManager : public Component {
 public:
  static Ref<FirstStaysManager> singleton;
  void OnCreate() override { ApplyManagerRule(singleton, *this, ManagerForm::FirstStays); }
};
Ref<FirstStaysManager> FirstStaysManager::singleton;
const bool kFirstStays = RegisterComponent<FirstStaysManager>(
    "TestFirstStaysManager", [](TypeBuilder<FirstStaysManager>&) {});

using SceneTest = SceneFixture;

// Worked through: B lies (-7, 2, 5) from A. Turned back by A's 90 degrees that is (2, 7, 5), and
// divided by A's scale it is (1, 3.5, 5), B's new local position. Its local turn becomes 30 - 90 =
// -60 and its local x scale 0.5, so the world values read as they did before.
TEST_F(SceneTest, ReparentingKeepsWorldPlacement) {
  Load(R"({"objects": [
    {"name": "A", "position": [10, 2, 0], "rotation": [0, 0, 90], "scale": [2, 2, 1]},
    {"name": "B", "position": [3, 4, 5], "rotation": [0, 0, 30]}]})");
  SceneObject* a = Find("A");
  SceneObject* b = Find("B");
  b->SetParent(a);
  EXPECT_EQ(Find("A/B"), b);
  glm::vec3 p = b->GetTransform().Position();
  EXPECT_NEAR(p.x, 3, 1e-4);
  EXPECT_NEAR(p.y, 4, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  EXPECT_NEAR(b->GetTransform().EulerAngles().z, 30, 1e-3);
  EXPECT_NEAR(b->GetTransform().WorldScale().x, 1, 1e-5);
  // Moving the parent now carries the child.
  a->GetTransform().SetPosition({11, 2, 0});
  // A went one unit along world x, so B goes from 3 to 4, although its local position did not
  // change.
  EXPECT_NEAR(b->GetTransform().Position().x, 4, 1e-4);
  // A null parent means the root of the scene. World placement is kept here too, so the local
  // fields are rewritten: local y goes from 3.5 under A to 4, equal to the world value.
  b->SetParent(nullptr);
  EXPECT_EQ(Find("B"), b);
  EXPECT_NEAR(b->GetTransform().Position().x, 4, 1e-4);
  EXPECT_NEAR(b->GetTransform().LocalPosition().y, 4, 1e-4);
  EXPECT_NEAR(b->GetTransform().EulerAngles().z, 30, 1e-3);
}

// A refused move must do three things: return false, name both objects by full path on stderr, and
// leave the tree as it was. The message tells apart going under itself and going under a
// descendant at whatever depth.
TEST_F(SceneTest, GoingUnderItselfOrItsOwnChildIsRefusedAndSaidSo) {
  Load(R"({"objects": [{"name": "A", "position": [1, 0, 0], "children": [
    {"name": "B", "children": [{"name": "C"}]}]}]})");
  struct Case {
    const char* mover;
    const char* parent;
    const char* says;
  } cases[] = {
      {"A", "A", "\"A\" cannot go under \"A\", which is itself"},
      {"A", "A/B/C", "\"A\" cannot go under \"A/B/C\", which is one of its own children"},
      {"A/B", "A/B/C", "\"A/B\" cannot go under \"A/B/C\", which is one of its own children"},
  };
  // The cases share one loaded scene. That works only because each refusal leaves the tree intact;
  // a move that went through would make the paths of the later cases wrong.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mover) + " under " + c.parent);
    SceneObject* mover = Find(c.mover);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mover->SetParent(Find(c.parent)));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    // Nothing moved.
    EXPECT_EQ(Find("A/B/C")->Parent(), Find("A/B"));
    EXPECT_EQ(Find("A")->Parent(), nullptr);
    // Only A has a position, so C reads x = 1 through its parents. A changed chain or a rewritten
    // local field would show here.
    EXPECT_NEAR(Find("A/B/C")->GetTransform().Position().x, 1, 1e-5);
  }
  // Under a child of its own parent is no cycle.
  EXPECT_TRUE(Find("A/B/C")->SetParent(Find("A")));
  // C skips a level, so its path shortens from A/B/C to A/C.
  EXPECT_EQ(Find("A/C")->Parent(), Find("A"));
}

TEST_F(SceneTest, PathsChildrenAndActiveInHierarchy) {
  Load(R"({"objects": [{"name": "Root", "children": [
    {"name": "First"}, {"name": "Second", "active": false, "children": [{"name": "Leaf"}]}]}]})");
  SceneObject* root = Find("Root");
  EXPECT_EQ(root->Child(1), Find("Root/Second"));
  // Children count from 0, so index 2 is one past the end of two children. That gives null, as
  // does a path with no object at its end.
  EXPECT_EQ(root->Child(2), nullptr);
  EXPECT_EQ(Find("Root/Missing"), nullptr);
  EXPECT_EQ(Find("Root/Second/Leaf")->Path(), "Root/Second/Leaf");
  // The flag is the object's own setting and stays true. Being active in the hierarchy also needs
  // every parent to be active, and Second is not.
  EXPECT_TRUE(Find("Root/Second/Leaf")->ActiveFlag());
  EXPECT_FALSE(Find("Root/Second/Leaf")->ActiveInHierarchy());
}

TEST_F(SceneTest, DestroyedAndUnloadedReferencesReadEmpty) {
  Load(R"({"objects": [{"name": "A", "components": [{"type": "TestMomentRecorder"}],
                        "children": [{"name": "Child"}]}]})");
  Ref<SceneObject> a = Find("A");
  Ref<SceneObject> child = Find("A/Child");
  Ref<MomentRecorder> comp = a->GetComponent<MomentRecorder>();
  ASSERT_TRUE(comp);
  // Destroying A empties references to its child and its component as well, so code holding one of
  // those needs no separate check on A.
  rt->ActiveScene()->Destroy(*a);
  // At once, before the end of the frame frees anything.
  EXPECT_FALSE(a);
  EXPECT_FALSE(child);
  EXPECT_FALSE(comp);
  EXPECT_TRUE(a == nullptr);
  EXPECT_EQ(Find("A"), nullptr);
  Frames(1);
  // A was destroyed before its first frame, so it gets neither start nor frame, even though a
  // frame has run since.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"A create"});

  Load(R"({"objects": [{"name": "B"}]})");
  Ref<SceneObject> b = Find("B");
  EXPECT_TRUE(b);
  // The new scene has an object of the same name, yet the old reference stays empty: it follows
  // one object and does not look the name up again.
  Load(R"({"objects": [{"name": "B"}]})");
  EXPECT_FALSE(b);
}

TEST_F(SceneTest, ManagerInANewSceneIsNotRefusedBecauseOfTheOldOne) {
  const char* scene = R"({"objects": [
    {"name": "M1", "components": [{"type": "TestManager"}, {"type": "TestFirstStaysManager"}]},
    {"name": "M2", "components": [{"type": "TestManager"}, {"type": "TestFirstStaysManager"}]}]})";
  Load(scene);
  // M1 is created first and takes both singletons. M2 then finds them taken and its whole object
  // goes, not just the component.
  EXPECT_NE(Find("M1"), nullptr);
  EXPECT_EQ(Find("M2"), nullptr) << "a second manager destroys its own object";
  EXPECT_EQ(&TestManager::singleton->Object(), Find("M1"));
  // Both singletons still refer to the first scene's M1 at this point. If that one counted as
  // present, the new M1 would be treated as the second manager and destroyed.
  Load(scene);
  ASSERT_NE(Find("M1"), nullptr) << "the old scene's manager counts as absent";
  EXPECT_EQ(&TestManager::singleton->Object(), Find("M1"));
  EXPECT_EQ(&FirstStaysManager::singleton->Object(), Find("M1"));
}

TEST_F(SceneTest, StartRunsOnceBeforeTheFirstFrameAndOnlyWhenActive) {
  Load(R"({"objects": [
    {"name": "On", "components": [{"type": "TestMomentRecorder"}]},
    {"name": "Off", "active": false, "components": [{"type": "TestMomentRecorder"}]}]})");
  // Creation does not wait for activity: the inactive object gets its create moment during the
  // load, and only start and frame are held back.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"On create", "Off create"}));
  log.Clear();
  Frames(2);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"On start", "On frame", "On frame"}));
  log.Clear();
  Find("Off")->SetActive(true);
  Find("On")->SetActive(false);
  Frames(1);
  // Off starts now because this is its first active frame, and start comes before frame within it.
  // On was switched off before the frame, so it adds nothing.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Off start", "Off frame"}));
}

TEST_F(SceneTest, CopiesOfATemplateGetTheirOwnComponents) {
  Load(R"({"objects": [{"name": "Fire", "active": false, "tag": "Fx",
    "components": [{"type": "TestMomentRecorder"}], "children": [{"name": "Spark"}]}]})");
  // Drops the template's own create line, so the one expected at the end can only come from the
  // copy.
  log.Clear();
  SceneObject& copy =
      rt->ActiveScene()->Copy(*Find("Fire"), {1, 2, 3}, {0, 0, 0});
  copy.SetActive(true);
  EXPECT_EQ(copy.Tag(), "Fx");
  EXPECT_EQ(copy.ChildCount(), 1u);
  EXPECT_NEAR(copy.GetTransform().Position().y, 2, 1e-5);
  // Both objects are named "Fire", so this also relies on the lookup returning the template rather
  // than the copy.
  EXPECT_NE(copy.GetComponent<MomentRecorder>(), Find("Fire")->GetComponent<MomentRecorder>());
  Frames(1);
  // One line of each kind shows that only the copy ran: the template is still inactive, and its
  // lines would carry the same name.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Fire create", "Fire start", "Fire frame"}));
}

// The frame visits components in the order of a walk of the scene tree as it stands at that
// frame, whatever changed the tree since the last one.
TEST_F(SceneTest, FrameOrderFollowsTheTreeAfterEachChange) {
  struct Case {
    const char* change;
    std::function<void(Scene&)> apply;
    // Object names in frame order, one entry per recorder, so an object with two recorders is
    // listed twice.
    std::vector<std::string> order;
  };
  // The walk takes a parent before its children and siblings in order. With A under C that gives
  // B, C, A, D; an object moved to the root or newly created goes after its siblings, so C ends up
  // behind D, and E comes after C but before D.
  const std::vector<Case> cases = {
      {"nothing", [](Scene&) {}, {"A", "B", "C", "D"}},
      {"A goes under C", [](Scene& s) { s.Find("A")->SetParent(s.Find("B/C")); },
       {"B", "C", "A", "D"}},
      {"C goes back to the root, last", [](Scene& s) { s.Find("B/C")->SetParent(nullptr); },
       {"A", "B", "D", "C"}},
      {"B is destroyed with its child",
       [](Scene& s) { s.Destroy(*s.Find("B")); }, {"A", "D"}},
      {"A gets a second recorder", [](Scene& s) { s.Find("A")->AddComponent<MomentRecorder>(); },
       {"A", "A", "B", "C", "D"}},
      {"a new object under B", [](Scene& s) {
         s.CreateObject("E", s.Find("B")).AddComponent<MomentRecorder>();
       }, {"A", "B", "C", "E", "D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Each case loads the scene again, so its change starts from the order A, B, C, D and not from
    // what the previous case left.
    Load(R"({"objects": [
      {"name": "A", "components": [{"type": "TestMomentRecorder"}]},
      {"name": "B", "components": [{"type": "TestMomentRecorder"}],
       "children": [{"name": "C", "components": [{"type": "TestMomentRecorder"}]}]},
      {"name": "D", "components": [{"type": "TestMomentRecorder"}]}]})");
    Frames(1);  // the walk of the unchanged tree is taken and kept
    c.apply(*rt->ActiveScene());
    Frames(1);  // the destroyed are freed at the end of this frame
    // Create and start lines of added recorders were logged by now, as were earlier frames.
    // Clearing leaves exactly one frame to compare.
    log.Clear();
    Frames(1);
    std::vector<std::string> framed;
    for (const std::string& line : log.Lines()) {
      // " frame" is six characters long, so "A frame" becomes "A".
      if (line.ends_with(" frame")) framed.push_back(line.substr(0, line.size() - 6));
    }
    EXPECT_EQ(framed, c.order);
  }
}

}  // namespace
}  // namespace tj::test
