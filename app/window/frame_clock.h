// FrameClock: the seconds each frame of the window advances the game by, from the real clock.
#pragma once

// Header-only on purpose: the unit tests link no window code, and this needs none of it.

#include <algorithm>

namespace tj::app {

class FrameClock {
 public:
  // `maxStep`: the longest frame handed on (a stall or a breakpoint must not launch the
  // character through a platform); `nominalStep`: the frame a fresh start is given.
  FrameClock(double maxStep, double nominalStep) : maxStep_(maxStep), nominalStep_(nominalStep) {}

  // Seconds since the last call, at most maxStep. The first call, and the first after
  // Restart, has no last frame to measure from and gets nominalStep.
  double Next(double nowSeconds) {
    double dt = nominalStep_;
    if (started_) dt = std::clamp(nowSeconds - last_, 0.0, maxStep_);  // clocks can step back
    started_ = true;
    last_ = nowSeconds;
    return dt;
  }

  // After a pause: the paused time is not the game's, so the next frame measures nothing.
  void Restart() { started_ = false; }

 private:
  double maxStep_;
  double nominalStep_;
  double last_ = 0.0;
  bool started_ = false;
};

}  // namespace tj::app
