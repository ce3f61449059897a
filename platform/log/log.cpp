// The debug log and engine warnings.
#include "platform/log/log.h"

#include <cstdio>

namespace tj {

void DebugLog::Write(std::string_view line) {
  lines_.emplace_back(line);
  if (forward_) {
    forward_(line);
    return;
  }
  switch (sink_) {
    case Sink::Stderr:
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
      break;
    case Sink::StdoutPrefixed:
      std::fprintf(stdout, "log: %.*s\n", static_cast<int>(line.size()), line.data());
      std::fflush(stdout);
      break;
    case Sink::CaptureOnly:
      break;
  }
}

void Warn(std::string_view message) {
  std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace tj
