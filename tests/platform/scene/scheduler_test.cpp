// Delayed calls by name and routines on the frame clock.
#include <gtest/gtest.h>

#include "platform/load/component_registry.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Counts what the scheduler does to it: calls through the handler name, steps through the
// routines.
class Timed : public Component {
 public:
  int calls = 0;
  int steps = 0;
  std::vector<std::uint64_t> stepFrames;
  void Ring() {
    ++calls;
    Services().Log().Write("ring at frame " + std::to_string(FrameCount()));
  }
  // The step is counted before the wait, so n waits that have run out mean n + 1 steps. The wait
  // is taken by value, so the coroutine keeps its own copy while suspended.
  Routine Ticker(double wait) {
    for (;;) {
      ++steps;
      stepFrames.push_back(FrameCount());
      co_await WaitSeconds{wait};
    }
  }
  // The cast is to a reference, so it throws std::bad_cast if the services are not a Runtime.
  std::uint64_t FrameCount() const { return dynamic_cast<Runtime&>(Services()).FrameCount(); }
  Routine Twice() {
    ++steps;
    co_await WaitSeconds{0.1};
    ++steps;
  }
};
// Registration runs while the program's statics are set up, so the type name is known before a
// test loads a scene that uses it. "Ring" is the string that CallLater looks up.
const bool kTimed =
    RegisterComponent<Timed>("TestTimed", [](TypeBuilder<Timed>& t) { t.Handler("Ring", &Timed::Ring); });

// Writes what it does to the log under its object's name; "DestroyB" destroys object B.
class Sequenced : public Component {
 public:
  void Note() { Say("note"); }
  // B is looked up when the call fires, not when it is scheduled, so B must still exist at that
  // moment.
  void DestroyB() {
    Say("destroys B");
    GetScene().Destroy(*GetScene().Find("B"));
  }
  // The second step is followed by a wait too, so the routine ends one wait after its last step,
  // not with it.
  Routine TwoSteps() {
    for (int i = 0; i < 2; ++i) {
      Say("step");
      co_await WaitSeconds{0.05};
    }
  }

 private:
  void Say(const std::string& what) { Services().Log().Write(Object().Name() + " " + what); }
};
const bool kSequenced = RegisterComponent<Sequenced>("TestSequenced", [](TypeBuilder<Sequenced>& t) {
  t.Handler("Note", &Sequenced::Note).Handler("DestroyB", &Sequenced::DestroyB);
});

struct TimeTest : SceneFixture {
  // Points at a component its object owns, so it must not be used after T is destroyed.
  Timed* timed = nullptr;
  void SetUp() override {
    SceneFixture::SetUp();
    Load(R"({"objects": [{"name": "T", "components": [{"type": "TestTimed"}]}]})");
    timed = Find("T")->GetComponent<Timed>();
    Frames(1);  // frame 1: started
  }
};

// At 60 frames a second 3.0 s is 180 frames. Scheduled at frame 1, the call is due at frame 181:
// 179 frames reach only 180, and one more fires it. The 300 frames after that show that it does
// not repeat.
TEST_F(TimeTest, DelayedCallFiresOnTheFrameItFallsDue) {
  ASSERT_TRUE(timed->CallLater("Ring", 3.0));
  Frames(179);
  EXPECT_EQ(timed->calls, 0);
  Frames(1);
  EXPECT_EQ(timed->calls, 1);
  EXPECT_EQ(log.Lines().back(), "ring at frame 181");
  Frames(300);
  EXPECT_EQ(timed->calls, 1);
}

TEST_F(TimeTest, UnknownHandlerNameIsRefusedNotACrash) {
  EXPECT_FALSE(timed->CallLater("NoSuchMethod", 1.0));
  Frames(120);
  EXPECT_EQ(timed->calls, 0);
}

TEST_F(TimeTest, RoutineFirstStepRunsInsideTheStartingCall) {
  // The first step comes at frame 1 and the second at frame 4. Thirty more frames hold ten waits
  // of three, which gives 2 + 10 = 12.
  timed->StartRoutine(timed->Ticker(0.05));
  EXPECT_EQ(timed->steps, 1);
  Frames(2);
  EXPECT_EQ(timed->steps, 1);
  Frames(1);  // 0.05 s = three frames later
  EXPECT_EQ(timed->steps, 2);
  Frames(30);
  EXPECT_EQ(timed->steps, 12);
  // It never ends by itself; two routines each take their own steps.
  timed->StartRoutine(timed->Ticker(0.05));
  EXPECT_EQ(timed->steps, 13);
}

TEST_F(TimeTest, RoutineEndsAfterItsLastStep) {
  // 0.1 s is six frames, so the second step falls on the last of them, and the routine must be
  // gone from the running ones in that same frame.
  timed->StartRoutine(timed->Twice());
  Frames(6);
  EXPECT_EQ(timed->steps, 2);
  EXPECT_EQ(rt->Timers().RunningRoutines(), 0u);
}

TEST_F(TimeTest, CallsAndRoutinesGoOnWhileInactiveAndEndWithTheComponent) {
  // 0.5 s is 30 frames, so the call fires once while T is inactive. The routine takes its first
  // step at once and ten more in those frames, hence 11.
  timed->CallLater("Ring", 0.5);
  timed->StartRoutine(timed->Ticker(0.05));
  Find("T")->SetActive(false);
  Frames(30);
  EXPECT_EQ(timed->calls, 1);
  EXPECT_EQ(timed->steps, 11);
  // This leaves a call pending and the ticker running when T is destroyed. Afterwards only the
  // timers are asked, as the component is gone.
  timed->CallLater("Ring", 0.5);
  rt->ActiveScene()->Destroy(*Find("T"));
  Frames(60);
  EXPECT_EQ(rt->Timers().PendingCalls(), 0u);
  EXPECT_EQ(rt->Timers().RunningRoutines(), 0u);
}

TEST_F(TimeTest, WhatFallsDueTogetherRunsInScheduleOrderAndWhatIsDestroyedMeanwhileIsDropped) {
  Load(R"({"objects": [
      {"name": "A", "components": [{"type": "TestSequenced"}]},
      {"name": "B", "components": [{"type": "TestSequenced"}]},
      {"name": "C", "components": [{"type": "TestSequenced"}]}]})");
  Frames(1);
  auto* a = Find("A")->GetComponent<Sequenced>();
  auto* b = Find("B")->GetComponent<Sequenced>();
  auto* c = Find("C")->GetComponent<Sequenced>();
  // All three calls fall due at frame 7; C's destroys B before B's turn comes.
  a->CallLater("Note", 0.1);
  c->CallLater("DestroyB", 0.1);
  b->CallLater("Note", 0.1);
  a->CallLater("Note", 0.2);
  // B starts first and therefore steps first, also at the second step three frames later.
  b->StartRoutine(b->TwoSteps());
  a->StartRoutine(a->TwoSteps());
  Frames(12);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"B step", "A step",       // at the start
                                                   "B step", "A step",       // frame 4
                                                   "A note", "C destroys B",  // frame 7
                                                   "A note"}));              // frame 13
  EXPECT_EQ(rt->Timers().PendingCalls(), 0u);
  EXPECT_EQ(rt->Timers().RunningRoutines(), 0u);
}

// The routine is never handed to StartRoutine, so it still has its work ahead. Dispose must leave
// it valid and not done, and Reset answers with a status instead of starting it over.
TEST(RoutineTest, CannotBeRewoundAndDisposingDoesNothing) {
  Timed t;
  Routine r = t.Ticker(1.0);
  EXPECT_EQ(r.Reset(), RoutineStatus::NotSupported);
  r.Dispose();
  EXPECT_TRUE(r.Valid());
  EXPECT_FALSE(r.Done());
}

}  // namespace
}  // namespace tj::test
