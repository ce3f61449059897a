// The seven steps of one frame, in their order: start, platform events, physics, update with
// button clicks, delayed calls and routines then tweens and engine services, render, and the
// end of the frame that frees what was destroyed and then loads the requested scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/load/component_registry.h"
#include "platform/physics/contact.h"
#include "platform/time/routine.h"
#include "platform/tween/tween_runner.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// What the probes saw, in order, and the runtime they act on.
std::vector<std::string> journal;
Runtime* probeRuntime = nullptr;

// Takes part in every step it can: it starts a routine and a tween at its start, is hit by
// the floor, has a button bound to it, destroys the victim and asks for the next scene in its
// frame, and is called back by name.
class FrameProbe : public Component {
 public:
  Ref<SceneObject> slider;  // moved by the tween; the probe reads its local X
  Ref<SceneObject> victim;  // destroyed in the frame
  std::string next;         // scene asked for in the frame

  void OnCreate() override { CallLater("Ring", 0.0); }
  void OnStart() override {
    journal.push_back("start");
    probeRuntime->Tweens().MoveLocalX(*slider, 100.0f, 1.0f);
    StartRoutine(Waits());
  }
  void OnContactBegin(const Contact& c) override {
    journal.push_back("contact " + c.other->Name());
  }
  void OnClicked() { journal.push_back("click"); }
  void OnFrame() override {
    journal.push_back("frame");
    GetScene().Destroy(*victim);
    probeRuntime->RequestLoad(next);
    journal.push_back("asked for " + next);
  }
  void Ring() { journal.push_back(std::string("delayed call, slider ") + SliderState()); }
  void OnEngineStep(double) override {
    journal.push_back(std::string("engine step, slider ") + SliderState());
  }

 private:
  Routine Waits() {
    journal.push_back("routine step 1");
    co_await WaitSeconds{0.0};
    journal.push_back("routine step 2");
  }
  const char* SliderState() const {
    return slider->GetTransform().LocalPosition().x > 0.0f ? "moved" : "still";
  }
};
const bool kProbe = RegisterComponent<FrameProbe>("TestFrameProbe", [](TypeBuilder<FrameProbe>& t) {
  t.Field("slider", &FrameProbe::slider)
      .Field("victim", &FrameProbe::victim)
      .Field("next", &FrameProbe::next)
      .Handler("Ring", &FrameProbe::Ring)
      .Handler("OnClicked", &FrameProbe::OnClicked);
});

// Says when its object is made and when it is freed.
class LifeProbe : public Component {
 public:
  ~LifeProbe() override { journal.push_back("freed " + name_); }
  void OnCreate() override {
    name_ = Object().Name();
    journal.push_back("created " + name_);
  }

 private:
  std::string name_;
};
const bool kLife = RegisterComponent<LifeProbe>("TestLifeProbe", [](TypeBuilder<LifeProbe>&) {});

// The probe's body overlaps the floor, so the first physics step makes a contact; the button
// covers the whole canvas, so a press and release anywhere clicks it.
constexpr const char* kFirst = R"({"objects": [
  {"name": "Floor", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [40, 1]}]},
  {"name": "Probe", "position": [0, 0.8, 0], "components": [
    {"type": "RigidBody"}, {"type": "BoxCollider"},
    {"type": "TestFrameProbe", "slider": "Slider", "victim": "Victim", "next": "Second"}]},
  {"name": "Slider"},
  {"name": "Victim", "components": [{"type": "TestLifeProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Button", "components": [
      {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [1080, 1920]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Probe", "component": "TestFrameProbe",
                                      "handler": "OnClicked"}]}]}]}]})";
constexpr const char* kSecond = R"({"objects": [{"name": "Arrival",
  "components": [{"type": "TestLifeProbe"}]}]})";

struct FrameOrderTest : SceneFixture {
  TempDir assets;
  void SetUp() override {
    SceneFixture::SetUp();
    assets.Write("scenes/First.json", kFirst);
    assets.Write("scenes/Second.json", kSecond);
    assets.Write("scenes/build.json", R"({"levels": ["First"], "others": ["Second"]})");
    RuntimeOptions options;
    options.assetsDir = assets.Path();
    MakeRuntime(options);
    probeRuntime = rt.get();
    ASSERT_EQ(rt->LoadBuildList(), "");
    rt->SetAds(nullptr, [](double) { journal.push_back("platform events"); });
    journal.clear();
  }
  void TearDown() override {
    SceneFixture::TearDown();
    probeRuntime = nullptr;
    journal.clear();
  }
};

TEST_F(FrameOrderTest, OneFrameRunsItsSevenStepsInOrder) {
  ASSERT_EQ(rt->LoadSceneNow("First"), "");
  EXPECT_EQ(journal, (std::vector<std::string>{"created Victim"}))
      << "loading a scene runs the creation steps and nothing else";
  journal.clear();

  InputState& in = rt->Input();
  in.mousePresent = true;
  in.mousePosition = {540, 960};
  in.pointerDown = in.pointerUp = true;
  rt->Frame(kFrame, [] { journal.push_back("render"); });

  const std::vector<std::string> expected = {
      // 1. Start, before anything else can reach the component; a routine's first step runs
      // inside the call that starts it.
      "start",
      "routine step 1",
      // 2. Platform events: the ad network's reports are handed over.
      "platform events",
      // 3. Physics, with its contacts dispatched after the step.
      "contact Floor",
      // 4. Button clicks from the pointer, then every component's frame.
      "click",
      "frame",
      "asked for Second",
      // 5. Delayed calls and routines that fall due, then the tweens, then the engine services
      // of each component (animators, particles).
      "delayed call, slider still",
      "routine step 2",
      "engine step, slider moved",
      // 6. Render.
      "render",
      // 7. End of frame: what was destroyed is freed, then the requested scene replaces this one.
      "freed Victim",
      "created Arrival",
  };
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(rt->ActiveScene()->Name(), "Second");
}

}  // namespace
}  // namespace tj::test
