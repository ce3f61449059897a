// The headless runner: script parsing, timing, printing, and what reaches the disk.
#include "app/headless/headless_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/headless/script.h"
#include "platform/load/component_registry.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Logs its start with the saved "Seen" value, and every frame in which the pointer went down.
class RunnerProbe : public Component {
 public:
  // Registered below as a field, so a script can read it with "print Probe
  // TestRunnerProbe.frames". It goes up before the pointer check, so the first frame is logged as
  // 1.
  std::int32_t frames = 0;
  void OnStart() override {
    // The default of -1 marks a save with no Seen value, so the log line tells an unset value from
    // a stored one.
    Services().Log().Write("start sees Seen=" + std::to_string(Services().Store().GetInt("Seen", -1)));
  }
  void OnFrame() override {
    ++frames;
    if (Services().Input().pointerDown) {
      Services().Log().Write("pointer down at frame " + std::to_string(frames));
    }
  }
};
// Registration runs while the test program initialises its globals, before a scene is loaded.
// Scene files and print paths use the registered name "TestRunnerProbe", not the C++ class name.
const bool kProbe = RegisterComponent<RunnerProbe>(
    "TestRunnerProbe", [](TypeBuilder<RunnerProbe>& t) { t.Field("frames", &RunnerProbe::frames); });

// A two-level game in temporary folders. Both folders last for the whole test, so several Run
// calls in one test share a save, as successive launches would.
struct RunnerTest : ::testing::Test {
  TempDir assets;
  TempDir save;
  void SetUp() override {
    assets.Write("scenes/build.json", R"({"levels": ["First", "Second"]})");
    assets.Write("scenes/First.json", R"({"objects": [{"name": "Probe", "tag": "Player",
      "position": [1, 2.5, 0], "components": [{"type": "TestRunnerProbe"}]}]})");
    assets.Write("scenes/Second.json", R"({"objects": [{"name": "Other"}]})");
  }
  // Plays the script in this process and returns what it printed; the error text goes to lastErr.
  // Level 2 is set whatever the start kind, but a Boot start still opens First.
  std::string Run(const std::string& script, int expectedExit = 0,
                  app::StartChoice::Kind start = app::StartChoice::Kind::Boot) {
    headless::RunOptions o;
    o.start.kind = start;
    o.start.level = 2;
    o.assetsDir = assets.Path();
    o.saveDir = save.Path();
    o.script = script;
    std::ostringstream out, err;
    headless::RunResult r = headless::Run(o, out, err);
    EXPECT_EQ(r.exitCode, expectedExit) << err.str();
    lastErr = err.str();
    return out.str();
  }
  // Error output of the latest Run only; each call overwrites it.
  std::string lastErr;
};

TEST_F(RunnerTest, MalformedLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"frames", "frames N"},        {"frames -1", "0 or more"},
      {"wait soon", "seconds"},      {"tap 10", "tap [X Y]"},
      {"touch 0 1 2 pressed", "phase"}, {"print Player", "print PATH PROPERTY"},
      {"prefs set A x", "32-bit"},   {"ads finish video maybe", "finished, skipped or failed"},
      {"frame 3", "frame takes no arguments"},
      {"jump", "unknown command \"jump\""},
  };
  for (const Case& c : cases) {
    std::string out = Run(std::string("# a comment\n\nframes 1\n") + c.line + "\n", 2);
    EXPECT_EQ(out, "") << "nothing runs before the whole script is read";
    EXPECT_NE(lastErr.find("script:4:"), std::string::npos) << lastErr;
    EXPECT_NE(lastErr.find(c.reason), std::string::npos) << lastErr;
  }
}

TEST_F(RunnerTest, CommandsBeforeTheFirstFrameAreSeenByTheFirstStart) {
  // The store is written before a frame has run, and the probe's OnStart waits for the first
  // frame, so it logs 4 instead of -1.
  std::string out = Run("prefs set Seen 4\nframes 1\nprefs\nscene\n");
  EXPECT_EQ(out, "log: start sees Seen=4\nprefs Seen = 4\nscene First 0\n");
}

TEST_F(RunnerTest, PrintsPropertiesAndMissingOnes) {
  std::string out = Run(
      "frames 3\nprint Probe position\nprint Probe tag\nprint Probe TestRunnerProbe.frames\n"
      "print Nobody active\nprint Probe nonsense\n");
  // An absent object and an unknown property both print <missing>, and the script goes on to exit
  // code 0.
  EXPECT_EQ(out,
            "log: start sees Seen=-1\n"
            "Probe position = (1, 2.5, 0)\nProbe tag = Player\nProbe TestRunnerProbe.frames = 3\n"
            "Nobody active = <missing>\nProbe nonsense = <missing>\n");
}

TEST_F(RunnerTest, TapAndWaitAdvanceTheFramesTheySay) {
  std::string out = Run("frames 2\ntap\nwait 0.05\ntap 10 10\nprint Probe TestRunnerProbe.frames\n");
  // Frames 1 and 2 come from the first command and the tap takes frame 3. The wait covers 0.05 *
  // 60 = 3 frames, 4 to 6, so the second tap lands in frame 7.
  EXPECT_EQ(out,
            "log: start sees Seen=-1\nlog: pointer down at frame 3\nlog: pointer down at frame 7\n"
            "Probe TestRunnerProbe.frames = 7\n");
}

TEST_F(RunnerTest, FrameCountsEveryFrameRunSoFar) {
  // A click is two frames, a tap one; printing and prefs take none.
  std::string out = Run("frame\nframes 2\nframe\ntap\nprefs\nframe\nclick Nobody\nwait 0.05\nframe\n");
  // The count goes 0, then 2, then 3 after the tap. The click finds no object but still takes its
  // two frames, giving 5, and the wait adds 3 to make 8. The empty store makes prefs print
  // nothing.
  EXPECT_EQ(out,
            "frame 0\nlog: start sees Seen=-1\nframe 2\nlog: pointer down at frame 3\nframe 3\n"
            "click Nobody = <missing>\nframe 8\n");
}

TEST_F(RunnerTest, LevelFlagOpensThatLevel) {
  std::string out = Run("scene\n", 0, app::StartChoice::Kind::Level);
  // The flag counts levels from 1 while the scene command prints an index from 0, so level 2 shows
  // as 1.
  EXPECT_EQ(out, "scene Second 1\n");
}

TEST_F(RunnerTest, CrashLosesExactlyTheUnflushedWrites) {
  // Quit keeps what was written before it and ends the script, so the line after it has no effect.
  // The second run's write is lost even though five frames pass before the crash.
  Run("prefs set Kept 1\nquit\nprefs set NeverRun 1\n");
  Run("prefs set Lost 2\nframes 5\ncrash\n");
  EXPECT_EQ(Run("prefs\n"), "prefs Kept = 1\n");
}

TEST(ScriptTest, WaitCoversWholeFrames) {
  EXPECT_EQ(headless::FramesFor(0), 0);
  // At 60 frames a second 0.05 s is exactly 3 frames, while 0.051 s is 3.06 and rounds up to 4.
  // Rounding error must not turn a whole number of frames into one more, which the 1/60 case also
  // checks.
  EXPECT_EQ(headless::FramesFor(0.05), 3);
  EXPECT_EQ(headless::FramesFor(0.051), 4);
  EXPECT_EQ(headless::FramesFor(3), 180);
  EXPECT_EQ(headless::FramesFor(1.0 / 60), 1);
}

#ifdef TAPJUMP_BINARY
// The real executable, as an outside tester runs it.
TEST_F(RunnerTest, ExecutableReportsADamagedSaveFileInOneLineAndRunsOn) {
  save.Write("progress.sav", "garbage garbage");
  TempDir work;
  GameRun run = RunGame({"--headless", "--level", "2", "--assets", assets.Path().string(),
                         "--save-dir", save.Path().string(), "--script", "-"},
                        work.Path(), "prefs set A 1\nprefs\n");
  EXPECT_EQ(run.status, 0);
  // The unreadable save counts as empty: only the value set by this script is listed.
  EXPECT_EQ(run.out, "prefs A = 1\n");
  std::istringstream errLines(run.err);
  std::string line, lines;
  int count = 0;
  while (std::getline(errLines, line)) {
    ++count;
    lines += line;
  }
  EXPECT_EQ(count, 1) << lines;
  EXPECT_NE(lines.find("progress.sav"), std::string::npos);
}
#endif

}  // namespace
}  // namespace tj::test
