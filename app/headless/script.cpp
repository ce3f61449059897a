// Parsing of scenario scripts.
#include "app/headless/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <istream>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/time/frame_length.h"

namespace tj::headless {

namespace {

// The one definition of whitespace in a script: space, tab, and the carriage return, vertical
// tab and form feed that editors on other systems leave behind.
constexpr const char* kSpace = " \t\r\v\f";

// There is no quoting, so a path or key containing a space cannot be written as one word. "  tap
// 10\t20 " gives "tap", "10" and "20"; a blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t pos = line.find_first_not_of(kSpace);
  while (pos != std::string::npos) {
    std::size_t end = line.find_first_of(kSpace, pos);
    words.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    pos = end == std::string::npos ? end : line.find_first_not_of(kSpace, end);
  }
  return words;
}

// A line as an error message shows it: control characters spelled out, long lines cut.
std::string Shown(const std::string& line) {
  std::string shown;
  // Trailing whitespace is left out first, so it neither shows up nor counts towards the 120
  // characters.
  std::size_t end = line.find_last_not_of(kSpace);
  std::size_t n = end == std::string::npos ? 0 : end + 1;
  for (std::size_t i = 0; i < n && i < 120; ++i) {
    // With a signed char, the bytes of UTF-8 text would be negative and would pass the test for
    // control characters below.
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < ' ' || c == 127) {
      static const char* kHex = "0123456789abcdef";
      shown += "\\x";
      // The two halves of the byte become two hex digits: a tab, 9, is shown as \x09.
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (n > 120) shown += "...";
  return shown;
}

bool ToInt(const std::string& s, int& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole word must be used up, so "12x" is refused, as are "+5" and a number too large for an
  // int. `out` may have changed even when the answer is false.
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool ToDouble(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    // stod stops at the first character it can't use and also reads "inf" and "nan". The length
    // test refuses "1.5s" and isfinite refuses those two.
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

// Everything after the first `skip` words, as written, without the whitespace around it.
std::string Rest(const std::string& line, int skip) {
  std::size_t pos = 0;
  // Each pass steps over the whitespace and then over one word, leaving `pos` just behind it.
  // Running out of line on the way means there is nothing left to return.
  for (int i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(kSpace, pos);
    pos = line.find_first_of(kSpace, pos);
    if (pos == std::string::npos) return "";
  }
  pos = line.find_first_not_of(kSpace, pos);
  if (pos == std::string::npos) return "";
  // Spacing inside the text is kept: skipping 2 words of "ads error no  fill " gives "no  fill"
  // with both inner spaces.
  return line.substr(pos, line.find_last_not_of(kSpace) + 1 - pos);
}

// Returns an empty string on success, otherwise the message. A failed line may leave `c` partly
// filled, so the caller must drop it.
std::string ParseLine(const std::string& line, Command& c) {
  auto w = Words(line);
  if (w.empty()) return "";
  const std::string& verb = w[0];
  // The count includes the verb itself, so `frames 10` is 2 words.
  auto want = [&](std::size_t n, const char* usage) -> std::string {
    return w.size() == n ? "" : std::string("expected: ") + usage;
  };
  if (verb == "frames") {
    if (auto e = want(2, "frames N"); !e.empty()) return e;
    if (!ToInt(w[1], c.count) || c.count < 0) return "frames needs a whole number of 0 or more";
    c.op = Op::Frames;
  } else if (verb == "wait") {
    if (auto e = want(2, "wait SECONDS"); !e.empty()) return e;
    // The upper bound also keeps the frame count small: 36000 seconds at 60 frames a second is
    // 2160000, well within an int.
    if (!ToDouble(w[1], c.seconds) || c.seconds < 0 || c.seconds > 36000) {
      return "wait needs a number of seconds from 0 to 36000";
    }
    c.op = Op::Wait;
  } else if (verb == "tap") {
    if (w.size() != 1 && w.size() != 3) return "expected: tap [X Y]";
    c.op = Op::Tap;
    if (w.size() == 3) {
      double x = 0, y = 0;
      if (!ToDouble(w[1], x) || !ToDouble(w[2], y)) return "tap needs numbers for X and Y";
      c.hasPosition = true;
      c.position = {static_cast<float>(x), static_cast<float>(y)};
    }
  } else if (verb == "touch") {
    if (auto e = want(5, "touch FINGER X Y began|moved|stationary|ended"); !e.empty()) return e;
    double x = 0, y = 0;
    // The finger id travels in `count`, the field that `frames` uses for its number; Execute reads
    // it from there.
    if (!ToInt(w[1], c.count) || c.count < 0) return "touch needs a finger id of 0 or more";
    if (!ToDouble(w[2], x) || !ToDouble(w[3], y)) return "touch needs numbers for X and Y";
    if (w[4] != "began" && w[4] != "moved" && w[4] != "stationary" && w[4] != "ended") {
      return "touch phase must be began, moved, stationary or ended";
    }
    c.op = Op::Touch;
    c.hasPosition = true;
    c.position = {static_cast<float>(x), static_cast<float>(y)};
    c.property = w[4];
  } else if (verb == "click") {
    if (auto e = want(2, "click PATH"); !e.empty()) return e;
    c.op = Op::Click;
    c.path = w[1];
  } else if (verb == "print") {
    if (auto e = want(3, "print PATH PROPERTY"); !e.empty()) return e;
    c.op = Op::Print;
    c.path = w[1];
    c.property = w[2];
  } else if (verb == "prefs") {
    if (w.size() == 1) {
      c.op = Op::Prefs;
    } else if (w[1] == "set") {
      if (auto e = want(4, "prefs set KEY VALUE"); !e.empty()) return e;
      if (!ToInt(w[3], c.value)) return "prefs set needs a 32-bit integer value";
      c.op = Op::PrefsSet;
      // The key is stored in `path`, where the session looks for it.
      c.path = w[2];
    } else if (w[1] == "delete") {
      if (auto e = want(3, "prefs delete KEY"); !e.empty()) return e;
      c.op = Op::PrefsDelete;
      c.path = w[2];
    } else {
      return "expected: prefs, prefs set KEY VALUE or prefs delete KEY";
    }
  } else if (verb == "log" && w.size() == 2 && w[1] == "frames") {
    // This case has to come before the verbs without arguments, which would reject the second word
    // of `log frames`.
    c.op = Op::LogFrames;
  } else if (verb == "scene" || verb == "frame" || verb == "sounds" || verb == "log" ||
             verb == "quit" || verb == "crash") {
    if (auto e = want(1, verb.c_str()); !e.empty()) {
      return verb == "log" ? "expected: log or log frames" : verb + " takes no arguments";
    }
    c.op = verb == "scene"    ? Op::Scene
           : verb == "frame"  ? Op::Frame
           : verb == "sounds" ? Op::Sounds
           : verb == "log"    ? Op::Log
           : verb == "quit"   ? Op::Quit
                              : Op::Crash;
  } else if (verb == "ads") {
    if (w.size() < 2) return "expected: ads ready|start|finish|error|shown|close ...";
    const std::string& sub = w[1];
    if (sub == "ready" || sub == "start") {
      if (auto e = want(3, "ads ready|start PLACEMENT"); !e.empty()) return e;
      c.op = sub == "ready" ? Op::AdsReady : Op::AdsStart;
      c.path = w[2];
    } else if (sub == "finish") {
      if (auto e = want(4, "ads finish PLACEMENT finished|skipped|failed"); !e.empty()) return e;
      // The word is checked here, so a wrong one is reported with its line number before anything
      // is played.
      if (w[3] != "finished" && w[3] != "skipped" && w[3] != "failed") {
        return "ads finish result must be finished, skipped or failed";
      }
      c.op = Op::AdsFinish;
      c.path = w[2];
      c.property = w[3];
    } else if (sub == "error") {
      if (w.size() < 3) return "expected: ads error MESSAGE";
      c.op = Op::AdsError;
      // The message is cut from the line itself, since joining the words again would lose its
      // spacing. ParseScript has already removed anything from a '#' on, so "ads error code #3"
      // carries just "code".
      c.path = Rest(line, 2);
    } else if (sub == "shown" || sub == "close") {
      if (auto e = want(2, "ads shown|close"); !e.empty()) return e;
      c.op = sub == "shown" ? Op::AdsShown : Op::AdsClose;
    } else {
      return "unknown ads command \"" + sub + "\"";
    }
  } else {
    return "unknown command \"" + verb + "\"";
  }
  return "";
}

}  // namespace

// These are the commands for which the session's Execute calls Step. A new command that plays
// frames must be added here too.
bool Command::AdvancesTime() const {
  switch (op) {
    case Op::Frames:
    case Op::Wait:
    case Op::Tap:
    case Op::Touch:
    case Op::Click:
      return true;
    default:
      return false;
  }
}

int FramesFor(double seconds) {
  // Rounding up makes a wait last at least as long as asked: at 60 frames a second, 0.51 s is 30.6
  // and becomes 31. The small subtraction keeps a rounding error just above a whole number from
  // adding a frame; 0.5 s stays at 30 and 0 s at 0.
  return static_cast<int>(std::ceil(seconds * kFramesPerSecond - 1e-6));
}

// The result is all or nothing: the first bad line sets `error` and clears the commands already
// parsed.
ParseResult ParseScript(const std::string& text, const std::string& label) {
  ParseResult result;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  if (text.size() > kMaxScriptBytes) {
    result.error = label + ": a script is at most " + std::to_string(kMaxScriptBytes / 1024 / 1024) +
                   " MiB (this one has " + std::to_string(text.size()) + " bytes)";
    return result;
  }
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++number;
    if (line.size() > kMaxLineBytes) {
      result.error = label + ":" + std::to_string(number) + ": a line is at most " +
                     std::to_string(kMaxLineBytes) + " characters (this one has " +
                     std::to_string(line.size()) + ")";
      result.commands.clear();
      return result;
    }
    // A '#' starts a comment anywhere in a line, even inside a word. The length limit above
    // applies to the line with its comment.
    auto hash = line.find('#');
    std::string code = hash == std::string::npos ? line : line.substr(0, hash);
    if (Words(code).empty()) continue;
    Command c;
    c.line = number;
    if (std::string err = ParseLine(code, c); !err.empty()) {
      result.error = label + ":" + std::to_string(number) + ": " + err + " (in \"" + Shown(line) + "\")";
      result.commands.clear();
      return result;
    }
    result.commands.push_back(std::move(c));
  }
  return result;
}

// Returns an empty string on success or the message to show; the source "-" means the stream `in`.
std::string ReadScriptSource(const std::string& source, std::istream& in, std::string& text) {
  text.clear();
  const std::string tooBig = "the script " + (source == "-" ? std::string("on standard input") : source) +
                             " is over " + std::to_string(kMaxScriptBytes / 1024 / 1024) + " MiB";
  char buffer[65536];
  if (source == "-") {
    // The last read usually fills just part of the buffer and reports failure, so gcount decides
    // whether there is still data. For 70000 bytes the reads bring 65536, then 4464, then 0.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
      text.append(buffer, static_cast<std::size_t>(in.gcount()));
      if (text.size() > kMaxScriptBytes) return tooBig;
    }
    // Reaching the end also leaves the stream in a failed state, so only bad() points to a real
    // read error.
    if (in.bad()) return "cannot read the script from standard input";
    return "";
  }
  return ReadBoundedFile(source, "the script", text, nullptr, " (use - for standard input)");
}

std::string ReadBoundedFile(const std::string& file, const std::string& what, std::string& text,
                            bool* missing, const std::string& hint) {
  text.clear();
  // `missing` may be null. It turns true just for a file that does not exist, so a caller can tell
  // that from one it may not read.
  if (missing) *missing = false;
  const std::string named = what + " " + file;
  const std::string tooBig =
      named + " is over " + std::to_string(kMaxScriptBytes / 1024 / 1024) + " MiB";
  char buffer[65536];
  // Opened without blocking, so that a pipe by name is refused instead of waited on.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    return "cannot read " + named + ": " + std::strerror(errno);
  }
  struct stat st {};
  std::string error;
  // The checks use the open descriptor, not the name, so they describe the very file that is read
  // below even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    error = "cannot read " + named + ": " + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = named + " is a folder, not a file";
  } else if (!S_ISREG(st.st_mode)) {
    error = named + " is not a regular file" + hint;
  } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxScriptBytes) {
    error = tooBig;
  }
  // A failed check above skips the loop instead of returning, so that all paths after a successful
  // open pass the close below.
  while (error.empty()) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = "cannot read " + named + ": " + std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxScriptBytes) error = tooBig;  // it grew while being read
  }
  ::close(fd);
  // The caller gets either the whole file or an empty text, not a part of it.
  if (!error.empty()) text.clear();
  return error;
}

}  // namespace tj::headless
