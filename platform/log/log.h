// The game's debug log: one line per call, to stderr, to stdout as "log: <line>", or captured.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tj {

// Hears every line of a debug log as it is written (the game's watch is one), so the log
// needs to know nothing of who listens.
class LineListener {
 public:
  virtual void Line(std::string_view line) = 0;

 protected:
  ~LineListener() = default;
};

class DebugLog {
 public:
  enum class Sink { Stderr, StdoutPrefixed, CaptureOnly };

  void SetSink(Sink sink) { sink_ = sink; }
  // Sends each line to `forward` instead of the sink (the headless runner's output stream).
  void SetForward(std::function<void(std::string_view)> forward) { forward_ = std::move(forward); }
  // Tells `watch` of every line as well, whatever the sink (null: nobody).
  void SetWatch(LineListener* watch) { watch_ = watch; }
  LineListener* Watch() const { return watch_; }
  DebugLog();
  void Write(std::string_view line);
  // Every line written so far, in order, whatever the sink.
  const std::vector<std::string>& Lines() const;
  void Clear();

 private:
  Sink sink_ = Sink::Stderr;
  std::function<void(std::string_view)> forward_;
  LineListener* watch_ = nullptr;
  // The lines are kept back to back in room taken up front, so writing one in play
  // allocates nothing; Lines() copies out those it has not copied yet when it is asked.
  std::string text_;
  std::vector<std::size_t> ends_;  // where each line ends in text_
  mutable std::vector<std::string> lines_;
};

// Engine diagnostics (an unknown animation state, a missing clip): stderr, never the debug log.
void Warn(std::string_view message);

}  // namespace tj
