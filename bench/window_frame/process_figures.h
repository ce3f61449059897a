// The two figures both window-frame programs print: the process's CPU time (every thread,
// the GL driver's included) and its peak resident memory.
#pragma once

#include <epoxy/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace figures {

inline double ProcessCpuMs() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return (static_cast<double>(use.ru_utime.tv_sec) + static_cast<double>(use.ru_stime.tv_sec)) *
             1e3 +
         (static_cast<double>(use.ru_utime.tv_usec) + static_cast<double>(use.ru_stime.tv_usec)) *
             1e-3;
}

// Kilobytes, as ru_maxrss has it on Linux.
inline long PeakRssKb() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss;
}

// Draws `frames` frames with `oneFrame`, waits for the GL to finish them, and prints
// "cpu_ms_per_frame MS peak_rss_kb KB wall_ms_per_frame MS" on standard output.
template <class Frame>
void MeasureFrames(int frames, Frame&& oneFrame) {
  const double before = ProcessCpuMs();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) oneFrame();
  glFinish();
  const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
  const double after = ProcessCpuMs();
  std::printf("cpu_ms_per_frame %.4f peak_rss_kb %ld wall_ms_per_frame %.4f\n",
              (after - before) / frames, PeakRssKb(), wall.count() / frames);
}

}  // namespace figures
