// The length of one frame of the game, and how much of a long frame is caught up.
#pragma once

namespace tj {

// 60 frames a second: the physics step, the headless runner's and the screenshot's frames,
// and the frames a script's wait covers.
inline constexpr int kFramesPerSecond = 60;
inline constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;

// The longest frame the window hands the game, so a stall or a breakpoint does not launch the
// character through a platform; the physics catches up over the fixed steps that cover it.
inline constexpr double kLongestFrameSeconds = 0.1;
inline constexpr int kMaxPhysicsStepsPerFrame = 6;
static_assert(kMaxPhysicsStepsPerFrame * kFrameSeconds >= kLongestFrameSeconds - 1e-9,
              "the physics steps of a frame must cover the longest frame");

}  // namespace tj
