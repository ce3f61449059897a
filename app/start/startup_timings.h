// The start-up stages of the window and how long each took, printed to stderr with
// --timings so that anyone can see where the wait before the first picture goes.
#pragma once

#include <chrono>
#include <cstdio>
#include <ctime>

#include <sys/resource.h>
#include <string>

namespace tj::app {

// Taken while the program's statics are set up, before main runs.
inline const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

class StartupTimings {
 public:
  explicit StartupTimings(bool enabled) : enabled_(enabled), last_(kProgramStart) {}

  // The stage that just ended: its own time and the time since the program started.
  void Mark(const std::string& stage) {
    if (!enabled_ || done_) return;
    const auto now = std::chrono::steady_clock::now();
    std::fprintf(stderr, "timings: %8.1f ms %8.1f ms  %s\n", Ms(now - kProgramStart), Ms(now - last_),
                 stage.c_str());
    last_ = now;
  }
  // The first picture is up: its stage, and the moment on the monotonic clock, for a tool
  // that started the program to subtract from.
  void MarkPresent() {
    if (!enabled_ || done_) return;
    Mark("first present");
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const double cpuMs = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                         (use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-3;
    std::fprintf(stderr, "timings: first present at %.6f s on the monotonic clock, %.1f ms of CPU\n",
                 static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9, cpuMs);
  }
  // No more lines after this.
  void Done() { done_ = true; }

 private:
  static double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }

  bool enabled_;
  bool done_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace tj::app
