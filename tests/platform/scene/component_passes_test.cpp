// Which components the start, frame and engine-step passes visit, and in what order, when the
// tree changes between frames and in the middle of a pass; and the active-in-hierarchy flag
// as objects are switched, moved, copied and destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/load/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Classes with each mix of steps, for the steps the compiler reads off them.
class Quiet : public Component {
 public:
  void OnStart() override {}
};
class Framer : public Component {
 public:
  void OnFrame() override {}
};
class Stepper : public Component {
 public:
  void OnEngineStep(double) override {}
};
class Both : public Component {
 public:
  void OnFrame() override {}
  void OnEngineStep(double) override {}
};
// Gets its frame step from the class between it and Component.
class FramerChild final : public Framer {};
class HiddenFramer : public Component {
 private:
  void OnFrame() override {}
};

TEST(ComponentStepsTest, TheCompilerReadsTheStepsOffTheClass) {
  struct Case {
    const char* what;
    ComponentSteps steps;
    ComponentSteps expected;
  } cases[] = {
      {"overrides neither", Component::StepsOf<Quiet>(), 0},
      {"overrides the frame", Component::StepsOf<Framer>(), kFrameStep},
      {"overrides the engine step", Component::StepsOf<Stepper>(), kEngineStep},
      {"overrides both", Component::StepsOf<Both>(), kFrameStep | kEngineStep},
      {"inherits an override", Component::StepsOf<FramerChild>(), kFrameStep},
      {"overrides out of sight", Component::StepsOf<HiddenFramer>(), kFrameStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.steps, c.expected);
  }
}

// Writes its moments to the debug log, "B start", "B frame", "B engine", and runs the
// actions it was given once, from the moment named.
class PassRecorder : public Component {
 public:
  std::function<void(Scene&)> atStart, atFrame, atEngine;
  // Rests from the frame steps at the end of each, as an effect waiting on the scene does.
  bool restFrames = false;

  void OnStart() override { Moment("start", atStart); }
  void OnFrame() override {
    Moment("frame", atFrame);
    if (restFrames) RestFrameUntilSceneChanges();
  }
  void OnEngineStep(double) override { Moment("engine", atEngine); }
  // Leaves the engine steps until woken, as an effect with nothing running does.
  void Rest() { RestEngineStep(); }
  void Wake() { WakeEngineStep(); }

 private:
  void Moment(const char* what, std::function<void(Scene&)>& action) {
    Services().Log().Write(Object().Name() + " " + what);
    if (action) std::exchange(action, {})(GetScene());
  }
};
const bool kPassRecorder =
    RegisterComponent<PassRecorder>("TestPassRecorder", [](TypeBuilder<PassRecorder>&) {});

// Its class is not at hand when it is attached, so it has every step.
class BareFramer : public Component {
 public:
  void OnFrame() override { Services().Log().Write(Object().Name() + " bare-frame"); }
};

struct ComponentPassTest : SceneFixture {
  // A, B with child C, and D, each with a recorder; E inactive with one.
  void LoadTree() {
    Load(R"({"objects": [
      {"name": "A", "components": [{"type": "TestPassRecorder"}]},
      {"name": "B", "components": [{"type": "TestPassRecorder"}],
       "children": [{"name": "C", "components": [{"type": "TestPassRecorder"}]}]},
      {"name": "D", "components": [{"type": "TestPassRecorder"}]},
      {"name": "E", "active": false, "components": [{"type": "TestPassRecorder"}]}]})");
  }
  PassRecorder& Recorder(const char* path) { return *Find(path)->GetComponent<PassRecorder>(); }
  // The names logged for moment `what` ("frame") in the last frame, in order.
  std::vector<std::string> Saw(const std::string& what) {
    std::vector<std::string> names;
    const std::string tail = " " + what;
    for (const std::string& line : log.Lines()) {
      if (line.ends_with(tail)) names.push_back(line.substr(0, line.size() - tail.size()));
    }
    return names;
  }
  std::vector<std::string> Names(const std::vector<Component*>& list) {
    std::vector<std::string> names;
    for (const Component* c : list) names.push_back(c->Object().Name());
    return names;
  }
};

// What a component does in the middle of a pass reaches the rest of that pass as it did when
// every component was visited: the pass goes through the list taken when it began, asking each
// in turn whether it is still live and active.
TEST_F(ComponentPassTest, ChangesInTheMiddleOfAPassReachTheRestOfItAsBefore) {
  struct Case {
    const char* change;
    const char* by;    // whose recorder acts
    const char* when;  // "start", "frame" or "engine"
    std::function<void(Scene&)> apply;
    std::vector<std::string> sawThen, sawNext;  // the acting moment, this frame and the next
    // Done a frame before the acting one, so that frame's passes have seen it.
    std::function<void(Scene&)> before = {};
  };
  const std::vector<Case> cases = {
      {"D is switched off by A's frame", "A", "frame",
       [](Scene& s) { s.Find("D")->SetActive(false); }, {"A", "B", "C"}, {"A", "B", "C"}},
      {"A is switched off by D's frame, after its turn", "D", "frame",
       [](Scene& s) { s.Find("A")->SetActive(false); }, {"A", "B", "C", "D"}, {"B", "C", "D"}},
      {"D is destroyed by B's frame", "B", "frame", [](Scene& s) { s.Destroy(*s.Find("D")); },
       {"A", "B", "C"}, {"A", "B", "C"}},
      {"B destroys itself and its child in its frame", "B", "frame",
       [](Scene& s) { s.Destroy(*s.Find("B")); }, {"A", "B", "D"}, {"A", "D"}},
      {"D goes under A in B's frame: visited in its old place, then in the new",
       "B", "frame", [](Scene& s) { s.Find("D")->SetParent(s.Find("A")); },
       {"A", "B", "C", "D"}, {"A", "D", "B", "C"}},
      {"C goes to the root in A's frame", "A", "frame",
       [](Scene& s) { s.Find("B/C")->SetParent(nullptr); }, {"A", "B", "C", "D"},
       {"A", "B", "D", "C"}},
      {"A's frame adds a recorder to B: it starts at the next frame and frames in it", "A",
       "frame", [](Scene& s) { s.Find("B")->AddComponent<PassRecorder>(); },
       {"A", "B", "C", "D"}, {"A", "B", "B", "C", "D"}},
      {"A's engine step switches C off", "A", "engine",
       [](Scene& s) { s.Find("B/C")->SetActive(false); }, {"A", "B", "D"}, {"A", "B", "D"}},
      {"A's engine step moves A under D", "A", "engine",
       [](Scene& s) { s.Find("A")->SetParent(s.Find("D")); }, {"A", "B", "C", "D"},
       {"B", "C", "D", "A"}},
      {"D, started and then switched off, is switched on by A's frame: it frames at once", "A",
       "frame", [](Scene& s) { s.Find("D")->SetActive(true); }, {"A", "B", "C", "D"},
       {"A", "B", "C", "D"}, [](Scene& s) { s.Find("D")->SetActive(false); }},
      {"C, switched off, is switched on by B's engine step: it steps at once", "B", "engine",
       [](Scene& s) { s.Find("B/C")->SetActive(true); }, {"A", "B", "C", "D"},
       {"A", "B", "C", "D"}, [](Scene& s) { s.Find("B/C")->SetActive(false); }},
      {"C, switched off, is switched on by D's frame, after its turn", "D", "frame",
       [](Scene& s) { s.Find("B/C")->SetActive(true); }, {"A", "B", "D"},
       {"A", "B", "C", "D"}, [](Scene& s) { s.Find("B/C")->SetActive(false); }},
      {"E, never started, is switched on by D's frame: it frames once it has started", "D",
       "frame", [](Scene& s) { s.Find("E")->SetActive(true); }, {"A", "B", "C", "D"},
       {"A", "B", "C", "D", "E"}},
      {"A and D switched off, D switched on by B's frame: D frames at once", "B", "frame",
       [](Scene& s) { s.Find("D")->SetActive(true); }, {"B", "C", "D"}, {"B", "C", "D"},
       [](Scene& s) {
         s.Find("A")->SetActive(false);
         s.Find("D")->SetActive(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    LoadTree();
    Frames(1);
    if (c.before) {
      c.before(*rt->ActiveScene());
      Frames(1);
    }
    std::function<void(Scene&)>& slot = std::string(c.when) == "frame"    ? Recorder(c.by).atFrame
                                        : std::string(c.when) == "engine" ? Recorder(c.by).atEngine
                                                                          : Recorder(c.by).atStart;
    slot = c.apply;
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw(c.when), c.sawThen);
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw(c.when), c.sawNext);
  }
}

// A component resting from the engine step is left out of it, and only of it, until it wakes;
// a wake reaches the rest of the pass it happens in, as a switch-on does.
TEST_F(ComponentPassTest, ARestingComponentSitsOutTheEngineStepsUntilItWakes) {
  auto wakeB = [](Scene& s) { s.Find("B")->GetComponent<PassRecorder>()->Wake(); };
  struct Case {
    const char* change;
    bool restingBefore;  // B rested a frame before the acting one
    const char* by;      // whose recorder acts
    const char* when;    // "frame" or "engine"
    std::function<void(Scene&)> apply;
    std::vector<std::string> sawThen, sawNext;  // the engine steps, this frame and the next
  };
  const std::vector<Case> cases = {
      {"B rests in its own engine step: the pass goes on, B sits out from the next", false, "B",
       "engine", [](Scene& s) { s.Find("B")->GetComponent<PassRecorder>()->Rest(); },
       {"A", "B", "C", "D"}, {"A", "C", "D"}},
      {"nothing wakes B", true, "A", "frame", [](Scene&) {}, {"A", "C", "D"}, {"A", "C", "D"}},
      {"A's frame wakes B", true, "A", "frame", wakeB, {"A", "B", "C", "D"},
       {"A", "B", "C", "D"}},
      {"A's engine step wakes B before its turn: it steps at once", true, "A", "engine", wakeB,
       {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
      {"D's engine step wakes B after its turn: it steps from the next frame", true, "D",
       "engine", wakeB, {"A", "C", "D"}, {"A", "B", "C", "D"}},
      {"B, resting, is switched off and on again by A's frame: it still rests", true, "A",
       "frame",
       [](Scene& s) {
         s.Find("B")->SetActive(false);
         s.Find("B")->SetActive(true);
       },
       {"A", "C", "D"}, {"A", "C", "D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    LoadTree();
    Frames(1);
    if (c.restingBefore) {
      Recorder("B").Rest();
      Frames(1);
    }
    std::function<void(Scene&)>& slot =
        std::string(c.when) == "frame" ? Recorder(c.by).atFrame : Recorder(c.by).atEngine;
    slot = c.apply;
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw("engine"), c.sawThen);
    EXPECT_EQ(Saw("frame"), (std::vector<std::string>{"A", "B", "C", "D"}))
        << "resting leaves the frame step as it was";
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw("engine"), c.sawNext);
  }
}

// A component resting from the frame steps is left out of them, and only of them, until the
// scene changes (structure, activation, any active flag, a label's text or a button's flag
// set, even out of sight): it is back later in the same pass
// when a component before it made the change, else at the next frame, and a move is no change.
// After a change in the middle of a pass it is called at the next frame too, as the list made
// then cannot tell whether it rested before or after the change.
TEST_F(ComponentPassTest, AComponentRestingFromTheFramesSitsThemOutUntilTheSceneChanges) {
  auto flagOfF = [](Scene& s) { s.Find("E/F")->SetActive(false); };
  struct Case {
    const char* change;
    const char* by;    // whose recorder acts
    const char* when;  // "frame" or "engine"
    std::function<void(Scene&)> apply;
    std::vector<std::string> sawThen, sawNext;  // the frame steps, this frame and the next
  };
  const std::vector<std::string> all = {"A", "B", "C", "D"}, withoutB = {"A", "C", "D"};
  const std::vector<Case> cases = {
      {"nothing changes", "A", "frame", [](Scene&) {}, withoutB, withoutB},
      {"A's frame moves D and B: no change of the scene", "A", "frame",
       [](Scene& s) {
         s.Find("D")->GetTransform().SetPosition({1, 2, 3});
         s.Find("B")->GetTransform().SetPosition({4, 5, 6});
       },
       withoutB, withoutB},
      {"A's frame sets the flag of F, hidden under E: B frames at once", "A", "frame", flagOfF,
       all, all},
      {"D's frame sets F's flag after B's turn: B frames at the next", "D", "frame", flagOfF,
       withoutB, all},
      {"A's engine step sets F's flag: B frames at the next", "A", "engine", flagOfF, withoutB,
       all},
      {"A's frame adds an object: B frames at once", "A", "frame",
       [](Scene& s) { s.CreateObject("G"); }, all, all},
      {"A's frame sets a label's text: B frames at once", "A", "frame",
       [](Scene& s) { s.Find("E/F")->GetComponent<Text>()->SetText("7"); }, all, all},
      {"D's engine step sets a button's flag: B frames at the next", "D", "engine",
       [](Scene& s) { s.Find("E/F")->GetComponent<Button>()->SetInteractable(false); }, withoutB,
       all},
      {"A's frame switches C off and on: B frames at once", "A", "frame",
       [](Scene& s) {
         s.Find("B/C")->SetActive(false);
         s.Find("B/C")->SetActive(true);
       },
       all, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Load(R"({"objects": [
      {"name": "A", "components": [{"type": "TestPassRecorder"}]},
      {"name": "B", "components": [{"type": "TestPassRecorder"}],
       "children": [{"name": "C", "components": [{"type": "TestPassRecorder"}]}]},
      {"name": "D", "components": [{"type": "TestPassRecorder"}]},
      {"name": "E", "active": false, "children": [{"name": "F", "components": [
        {"type": "Text", "text": "6"}, {"type": "Button"}]}]}]})");
    Recorder("B").restFrames = true;
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw("frame"), all) << "B frames once before it rests";
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw("frame"), withoutB) << "and sits out from the next frame";
    std::function<void(Scene&)>& slot =
        std::string(c.when) == "frame" ? Recorder(c.by).atFrame : Recorder(c.by).atEngine;
    slot = c.apply;
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw("frame"), c.sawThen);
    EXPECT_EQ(Saw("engine"), all) << "resting from the frames leaves the engine step as it was";
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw("frame"), c.sawNext);
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw("frame"), withoutB) << "then B rests again";
  }
}

TEST_F(ComponentPassTest, WhatAStartSwitchesOnLaterInThePassStartsInThatPass) {
  struct Case {
    const char* change;
    std::function<void(Scene&)> apply;  // by the start of a recorder added to C
    std::vector<std::string> startedThen, startedNext;
  };
  const std::vector<Case> cases = {
      {"E, later in the walk, is switched on", [](Scene& s) { s.Find("E")->SetActive(true); },
       {"C", "E"}, {}},
      {"A, earlier in the walk, gets a recorder", [](Scene& s) {
         s.Find("A")->AddComponent<PassRecorder>();
       }, {"C"}, {"A"}},
      {"E goes under A, earlier, and is switched on: its turn in the old walk still comes",
       [](Scene& s) {
         SceneObject* e = s.Find("E");
         e->SetParent(s.Find("A"));
         e->SetActive(true);
       },
       {"C", "E"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    LoadTree();
    Frames(1);
    Find("B/C")->AddComponent<PassRecorder>().atStart = c.apply;
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw("start"), c.startedThen);
    log.Clear();
    Frames(1);
    EXPECT_EQ(Saw("start"), c.startedNext);
  }
}

// A component left unstarted under an inactive object starts in the first frame after any
// change that makes it active, whatever kind of change that is.
TEST_F(ComponentPassTest, AnInactiveComponentStartsOnceAnyChangeMakesItActive) {
  struct Case {
    const char* change;
    std::function<void(Scene&)> apply;
  };
  const std::vector<Case> cases = {
      {"its parent is switched on", [](Scene& s) { s.Find("Off")->SetActive(true); }},
      {"it moves to the root", [](Scene& s) { s.Find("Off/Waiting")->SetParent(nullptr); }},
      {"it moves under an active object",
       [](Scene& s) { s.Find("Off/Waiting")->SetParent(s.Find("On")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Load(R"({"objects": [{"name": "On"}, {"name": "Off", "active": false, "children": [
      {"name": "Waiting", "components": [{"type": "TestPassRecorder"}]}]}]})");
    Frames(3);
    EXPECT_EQ(Saw("start"), std::vector<std::string>{});
    c.apply(*rt->ActiveScene());
    Frames(1);
    EXPECT_EQ(Saw("start"), std::vector<std::string>{"Waiting"});
    log.Clear();
    Frames(2);
    EXPECT_EQ(Saw("start"), std::vector<std::string>{});
    EXPECT_EQ(Saw("frame"), (std::vector<std::string>{"Waiting", "Waiting"}));
  }
}

TEST_F(ComponentPassTest, EachStepListHoldsOnlyItsComponentsInTreeOrder) {
  LoadTree();
  Scene& scene = *rt->ActiveScene();
  Find("B/C")->AddComponent<Quiet>();
  Find("A")->AddComponent<Stepper>();
  Find("D")->AddComponent<Framer>();
  Find("B")->Attach(std::make_unique<BareFramer>());
  Find("D")->SetParent(Find("B/C"));
  EXPECT_EQ(Names(scene.FrameStepComponents()),
            (std::vector<std::string>{"A", "B", "B", "C", "D", "D", "E"}));
  EXPECT_EQ(Names(scene.EngineStepComponents()),
            (std::vector<std::string>{"A", "A", "B", "B", "C", "D", "E"}));
  // The bare component is visited like any other that has the step.
  log.Clear();
  Frames(2);
  EXPECT_EQ(Saw("bare-frame"), (std::vector<std::string>{"B", "B"}));
  EXPECT_EQ(Saw("frame"), (std::vector<std::string>{"A", "B", "C", "D", "A", "B", "C", "D"}));
  // Started components leave the unstarted list; E's object is inactive, so it stays.
  EXPECT_EQ(Names(scene.UnstartedComponents()), std::vector<std::string>{"E"});
  scene.Destroy(*Find("B"));
  EXPECT_EQ(Names(scene.FrameStepComponents()), (std::vector<std::string>{"A", "E"}));
  EXPECT_EQ(Names(scene.EngineStepComponents()), (std::vector<std::string>{"A", "A", "E"}));
}

// Classes nothing derives from, found on an object by their exact class.
class Sealed final : public Component {};
class OtherSealed final : public Component {};
const bool kSealed = RegisterComponent<Sealed>("TestSealed", [](TypeBuilder<Sealed>&) {});

// A component is found by its exact class however it was made: read from the scene file,
// added in code, attached bare (its class not at hand), or copied with its object.
TEST_F(ComponentPassTest, ALookupByExactClassFindsComponentsHoweverTheyWereMade) {
  Load(R"({"objects": [{"name": "Read", "components": [{"type": "TestSealed"}]},
                       {"name": "Added"}, {"name": "Bare"}, {"name": "Empty"}]})");
  Scene& scene = *rt->ActiveScene();
  Find("Added")->AddComponent<OtherSealed>();
  Find("Added")->AddComponent<Sealed>();
  Find("Bare")->Attach(std::make_unique<OtherSealed>());
  Find("Bare")->Attach(std::make_unique<Sealed>());
  scene.Copy(*Find("Read"), {0, 0, 0}, {0, 0, 0});
  struct Case {
    const char* path;
    std::size_t sealedAt;  // index among the object's components; npos: none
    std::size_t otherAt;
  } cases[] = {
      {"Read", 0, std::string::npos},
      {"Added", 1, 0},
      {"Bare", 1, 0},
      {"Empty", std::string::npos, std::string::npos},
  };
  auto at = [](const SceneObject& o, std::size_t i) -> Component* {
    return i < o.Components().size() ? o.Components()[i].get() : nullptr;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const SceneObject& o = *Find(c.path);
    EXPECT_EQ(o.GetComponent<Sealed>(), at(o, c.sealedAt));
    EXPECT_EQ(o.GetComponent<OtherSealed>(), at(o, c.otherAt));
  }
  // The copy (the last root, named like its original) has a Sealed of its own.
  const SceneObject& copy = *scene.Roots().back();
  ASSERT_EQ(copy.Components().size(), 1u);
  EXPECT_EQ(copy.GetComponent<Sealed>(), copy.Components()[0].get());
  EXPECT_EQ(copy.GetComponent<OtherSealed>(), nullptr);
  // A destroyed component is not found.
  SceneObject* added = Find("Added");
  scene.Destroy(*added);
  EXPECT_EQ(added->GetComponent<Sealed>(), nullptr);
}

// Active in the hierarchy, worked out the long way: it and every ancestor active and live.
bool ActiveTheLongWay(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    if (!p->ActiveFlag() || p->Destroyed()) return false;
  }
  return true;
}

void ExpectFlagsMatch(const SceneObject& o) {
  SCOPED_TRACE(o.Path());
  EXPECT_EQ(o.ActiveInHierarchy(), ActiveTheLongWay(o));
  for (const auto& child : o.Children()) ExpectFlagsMatch(*child);
}

TEST_F(ComponentPassTest, TheActiveFlagFollowsEveryChangeAboveIt) {
  struct Case {
    const char* change;
    std::function<void(Scene&)> apply;
    const char* watched;
    bool active;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Scene&) {}, "Top/Mid/Leaf", true},
      {"the top is switched off", [](Scene& s) { s.Find("Top")->SetActive(false); },
       "Top/Mid/Leaf", false},
      {"the top off and on again",
       [](Scene& s) {
         s.Find("Top")->SetActive(false);
         s.Find("Top")->SetActive(true);
       },
       "Top/Mid/Leaf", true},
      {"the middle off, then the top off and on",
       [](Scene& s) {
         s.Find("Top/Mid")->SetActive(false);
         s.Find("Top")->SetActive(false);
         s.Find("Top")->SetActive(true);
       },
       "Top/Mid/Leaf", false},
      {"the leaf moves under the inactive object",
       [](Scene& s) { s.Find("Top/Mid/Leaf")->SetParent(s.Find("Off")); }, "Off/Leaf", false},
      {"the middle moves under the inactive object and back",
       [](Scene& s) {
         s.Find("Top/Mid")->SetParent(s.Find("Off"));
         s.Find("Off/Mid")->SetParent(s.Find("Top"));
       },
       "Top/Mid/Leaf", true},
      {"the inactive object's child moves to the root", [](Scene& s) {
         s.Find("Off/Under")->SetParent(nullptr);
       }, "Under", true},
      {"the inactive object is switched on", [](Scene& s) { s.Find("Off")->SetActive(true); },
       "Off/Under", true},
      {"a new object under the inactive one",
       [](Scene& s) { s.CreateObject("New", s.Find("Off")); }, "Off/New", false},
      {"a copy of the inactive object, switched on",
       [](Scene& s) {
         SceneObject& copy = s.Copy(*s.Find("Off"), {0, 0, 0}, {0, 0, 0});
         copy.SetActive(true);
       },
       "Off/Under", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Load(R"({"objects": [
      {"name": "Top", "children": [{"name": "Mid", "children": [{"name": "Leaf"}]}]},
      {"name": "Off", "active": false, "children": [{"name": "Under"}]}]})");
    Scene& scene = *rt->ActiveScene();
    c.apply(scene);
    SceneObject* watched = scene.Find(c.watched);
    ASSERT_NE(watched, nullptr);
    EXPECT_EQ(watched->ActiveInHierarchy(), c.active);
    for (const auto& root : scene.Roots()) ExpectFlagsMatch(*root);
  }
}

TEST_F(ComponentPassTest, ADestroyedObjectAndItsChildrenReadDestroyedAndInactiveAtOnce) {
  Load(R"({"objects": [{"name": "Top", "children": [{"name": "Mid", "children": [
    {"name": "Leaf", "components": [{"type": "TestPassRecorder"}]}]}]}]})");
  SceneObject* mid = Find("Top/Mid");
  SceneObject* leaf = Find("Top/Mid/Leaf");
  Component& recorder = Recorder("Top/Mid/Leaf");
  rt->ActiveScene()->Destroy(*mid);
  EXPECT_TRUE(mid->Destroyed());
  EXPECT_TRUE(leaf->Destroyed());
  EXPECT_FALSE(Find("Top")->Destroyed());
  EXPECT_FALSE(mid->ActiveInHierarchy());
  EXPECT_FALSE(leaf->ActiveInHierarchy());
  EXPECT_FALSE(recorder.ActiveAndLive());
  EXPECT_TRUE(Find("Top")->ActiveInHierarchy());
  // Switching a destroyed object on does not bring it back.
  mid->SetActive(false);
  mid->SetActive(true);
  EXPECT_FALSE(leaf->ActiveInHierarchy());
  log.Clear();
  Frames(1);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tj::test
