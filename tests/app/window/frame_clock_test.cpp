// The window's frame clock: real frame lengths, the clamp on long frames, a fresh start
// after a pause.
#include <gtest/gtest.h>

#include "app/window/frame_clock.h"

namespace tj::app {
namespace {

TEST(FrameClock, FramesMeasureRealTimeUpToTheClamp) {
  struct Step {
    const char* what;
    double now;
    double dt;
  };
  FrameClock clock(0.1, 1.0 / 60);
  const Step steps[] = {
      {"first frame, nothing to measure from", 100.0, 1.0 / 60},
      {"a normal frame", 100.016, 0.016},
      {"a slow frame", 100.066, 0.05},
      {"a stall is clamped", 103.0, 0.1},
      {"the frame after the stall is normal", 103.02, 0.02},
      {"a clock that stepped back", 102.0, 0.0},
      {"measured from where it stepped back to", 102.01, 0.01},
  };
  for (const Step& s : steps) EXPECT_NEAR(clock.Next(s.now), s.dt, 1e-9) << s.what;
}

TEST(FrameClock, AfterRestartThePausedTimeIsNotHandedOn) {
  FrameClock clock(0.1, 1.0 / 60);
  clock.Next(10.0);
  clock.Next(10.02);
  clock.Restart();
  EXPECT_NEAR(clock.Next(70.0), 1.0 / 60, 1e-12) << "a minute away is one normal frame";
  EXPECT_NEAR(clock.Next(70.03), 0.03, 1e-9);
}

}  // namespace
}  // namespace tj::app
