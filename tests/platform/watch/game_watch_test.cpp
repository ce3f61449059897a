// The game watch: watchers hear the debug log's lines and the sound cues as they happen, in the
// order they were added, and are forgotten when their component goes.
#include "platform/watch/game_watch.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/load/component_registry.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

class Listener : public Component, public Watcher {
 public:
  std::vector<std::string> heard;
  void OnStart() override { Services().Watch().Add(*this, *this); }
  void OnWatchedLine(std::string_view line) override {
    heard.push_back("line " + std::string(line));
    // A line written while told is kept, but not told again to anyone.
    if (line == "echo") Services().Log().Write("echoed");
  }
  void OnWatchedCue(std::string_view clip) override { heard.push_back("cue " + std::string(clip)); }
};

[[maybe_unused]] const bool registered =
    RegisterComponent<Listener>("WatchTestListener", [](TypeBuilder<Listener>&) {});

class GameWatchTest : public SceneFixture {};

TEST_F(GameWatchTest, WatchersHearLinesAndCuesUntilTheyGo) {
  Load(R"({"objects": [
    {"name": "A", "components": [{"type": "WatchTestListener"}]},
    {"name": "B", "components": [{"type": "WatchTestListener"}]},
    {"name": "Tap", "components": [{"type": "AudioSource", "clip": "tap.wav"}]}]})");
  log.Write("before the start");  // nobody has started to listen yet
  Frames(1);
  EXPECT_EQ(rt->Watch().Count(), 2u);
  log.Write("Hit floor");
  Get<AudioSource>("Tap").Play();
  log.Write("echo");
  const std::vector<std::string> both = {"line Hit floor", "cue tap.wav", "line echo"};
  EXPECT_EQ(Get<Listener>("A").heard, both);
  EXPECT_EQ(Get<Listener>("B").heard, both);
  EXPECT_EQ(log.Lines().back(), "echoed");

  Listener& b = Get<Listener>("B");
  rt->ActiveScene()->Destroy(Obj("A"));
  log.Write("after A");
  EXPECT_EQ(rt->Watch().Count(), 1u);
  EXPECT_EQ(b.heard.back(), "line after A");

  // A scene change leaves nobody listening.
  Load(R"({"objects": []})");
  EXPECT_EQ(rt->Watch().Count(), 0u);
  log.Write("nobody");
}

TEST_F(GameWatchTest, AddingTwiceIsHeardOnce) {
  Load(R"({"objects": [{"name": "A", "components": [{"type": "WatchTestListener"}]}]})");
  Frames(1);
  Listener& a = Get<Listener>("A");
  rt->Watch().Add(a, a);
  log.Write("once");
  EXPECT_EQ(a.heard, std::vector<std::string>{"line once"});
}

}  // namespace
}  // namespace tj::test
