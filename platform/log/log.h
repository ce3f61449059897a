// The game's debug log: one line per call, to stderr, to stdout as "log: <line>", or captured.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tj {

class DebugLog {
 public:
  enum class Sink { Stderr, StdoutPrefixed, CaptureOnly };

  void SetSink(Sink sink) { sink_ = sink; }
  // Sends each line to `forward` instead of the sink (the headless runner's output stream).
  void SetForward(std::function<void(std::string_view)> forward) { forward_ = std::move(forward); }
  void Write(std::string_view line);
  // Every line written so far, in order, whatever the sink.
  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  Sink sink_ = Sink::Stderr;
  std::function<void(std::string_view)> forward_;
  std::vector<std::string> lines_;
};

// Engine diagnostics (an unknown animation state, a missing clip): stderr, never the debug log.
void Warn(std::string_view message);

}  // namespace tj
