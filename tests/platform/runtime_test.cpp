// Runtimes side by side: each scene reaches the services of the runtime that made it, and a
// runtime that is gone leaves nothing behind that another one would reach.
#include <gtest/gtest.h>

#include "platform/load/component_registry.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// At its start: a delayed "Ring" 0.1 s later and a routine that ticks every 0.05 s. Each
// writes to its runtime's log and counts in its runtime's store.
class TwoClockProbe : public Component {
 public:
  void OnStart() override {
    CallLater("Ring", 0.1);
    StartRoutine(Ticker());
  }
  void Ring() { Note("ring"); }
  Routine Ticker() {
    for (;;) {
      Note("tick");
      co_await WaitSeconds{0.05};
    }
  }

 private:
  void Note(const std::string& what) {
    SceneServices& s = Services();
    s.Log().Write(what + " at " + std::to_string(static_cast<int>(s.Now() * 60.0 + 0.5)));
    s.Store().SetInt(what, s.Store().GetInt(what, 0) + 1);
  }
};
const bool kProbe = RegisterComponent<TwoClockProbe>(
    "TestTwoClockProbe", [](TypeBuilder<TwoClockProbe>& t) { t.Handler("Ring", &TwoClockProbe::Ring); });

constexpr const char* kScene = R"({"objects": [{"name": "P", "components": [{"type": "TestTwoClockProbe"}]}]})";

struct World {
  SaveStore store;
  DebugLog log;
  std::unique_ptr<Runtime> rt;
  World() {
    log.SetSink(DebugLog::Sink::CaptureOnly);
    rt = std::make_unique<Runtime>(RuntimeOptions{}, store, log);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(kFrame);
  }
};

TEST(RuntimeTest, EachSceneUsesItsOwnRuntimeAfterAnEarlierOneIsGone) {
  ResetClassState();
  auto a = std::make_unique<World>();
  auto b = std::make_unique<World>();
  ASSERT_EQ(a->rt->LoadSceneFromText("A", 0, kScene), "");
  ASSERT_EQ(b->rt->LoadSceneFromText("B", 0, kScene), "");

  // A runs ahead while B exists: its call and routine are on A's clock and in A's log.
  a->Frames(4);
  EXPECT_EQ(a->log.Lines(), (std::vector<std::string>{"tick at 1", "tick at 4"}));
  EXPECT_TRUE(b->log.Lines().empty());

  // A goes with its pending call and routine; B starts later, on its own clock. Delayed calls
  // fire before the routines of the same frame.
  a.reset();
  b->Frames(10);
  EXPECT_EQ(b->log.Lines(),
            (std::vector<std::string>{"tick at 1", "tick at 4", "ring at 7", "tick at 7", "tick at 10"}));
  EXPECT_EQ(b->store.GetInt("tick", 0), 4);
  EXPECT_EQ(b->store.GetInt("ring", 0), 1);
  b.reset();
  ResetClassState();
}

}  // namespace
}  // namespace tj::test
