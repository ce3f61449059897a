// The two figures both window-frame programs print: the process's CPU time (every thread,
// the GL driver's included) and its peak resident memory.
#pragma once

#include <sys/resource.h>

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

}  // namespace figures
