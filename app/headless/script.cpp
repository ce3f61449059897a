// Parsing of scenario scripts.
#include "app/headless/script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace tj::headless {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

bool ToInt(const std::string& s, int& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool ToDouble(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

// Everything after the first `skip` words, as written.
std::string Rest(const std::string& line, int skip) {
  std::size_t pos = 0;
  for (int i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return "";
  }
  pos = line.find_first_not_of(" \t", pos);
  if (pos == std::string::npos) return "";
  std::string rest = line.substr(pos);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) {
    rest.pop_back();
  }
  return rest;
}

std::string ParseLine(const std::string& line, Command& c) {
  auto w = Words(line);
  const std::string& verb = w[0];
  auto want = [&](std::size_t n, const char* usage) -> std::string {
    return w.size() == n ? "" : std::string("expected: ") + usage;
  };
  if (verb == "frames") {
    if (auto e = want(2, "frames N"); !e.empty()) return e;
    if (!ToInt(w[1], c.count) || c.count < 0) return "frames needs a whole number of 0 or more";
    c.op = Op::Frames;
  } else if (verb == "wait") {
    if (auto e = want(2, "wait SECONDS"); !e.empty()) return e;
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
      c.path = w[2];
    } else if (w[1] == "delete") {
      if (auto e = want(3, "prefs delete KEY"); !e.empty()) return e;
      c.op = Op::PrefsDelete;
      c.path = w[2];
    } else {
      return "expected: prefs, prefs set KEY VALUE or prefs delete KEY";
    }
  } else if (verb == "scene" || verb == "frame" || verb == "sounds" || verb == "log" ||
             verb == "quit" || verb == "crash") {
    if (auto e = want(1, verb.c_str()); !e.empty()) return verb + " takes no arguments";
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
      if (w[3] != "finished" && w[3] != "skipped" && w[3] != "failed") {
        return "ads finish result must be finished, skipped or failed";
      }
      c.op = Op::AdsFinish;
      c.path = w[2];
      c.property = w[3];
    } else if (sub == "error") {
      if (w.size() < 3) return "expected: ads error MESSAGE";
      c.op = Op::AdsError;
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
  return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
}

ParseResult ParseScript(const std::string& text, const std::string& label) {
  ParseResult result;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto hash = line.find('#');
    std::string code = hash == std::string::npos ? line : line.substr(0, hash);
    if (code.find_first_not_of(" \t") == std::string::npos) continue;
    Command c;
    c.line = number;
    if (std::string err = ParseLine(code, c); !err.empty()) {
      result.error = label + ":" + std::to_string(number) + ": " + err + " (in \"" + line + "\")";
      result.commands.clear();
      return result;
    }
    result.commands.push_back(std::move(c));
  }
  return result;
}

}  // namespace tj::headless
