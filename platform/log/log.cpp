// The debug log and engine warnings.
#include "platform/log/log.h"

#include <cstdio>

namespace tj {

namespace {
// Room for a long session's lines ("Hit floor" and the like) before the record grows.
constexpr std::size_t kTextRoom = 4096;
constexpr std::size_t kLineRoom = 256;
}  // namespace

DebugLog::DebugLog() {
  text_.reserve(kTextRoom);
  ends_.reserve(kLineRoom);
}

// All three go together: Lines() takes the size of lines_ as the count already copied, so
// leftovers there would hide new lines.
void DebugLog::Clear() {
  text_.clear();
  ends_.clear();
  lines_.clear();
}

const std::vector<std::string>& DebugLog::Lines() const {
  for (std::size_t i = lines_.size(); i < ends_.size(); ++i) {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    lines_.emplace_back(text_, begin, ends_[i] - begin);
  }
  return lines_;
}

void DebugLog::Write(std::string_view line) {
  // Recorded before anyone is told, so a listener that asks for Lines() finds this line there.
  text_.append(line);
  ends_.push_back(text_.size());
  if (watch_) watch_->Line(line);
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
