// Scenario scripts of the headless runner: one command a line, parsed whole before a run.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace tj::headless {

enum class Op {
  Frames,       // frames N
  Wait,         // wait S
  Tap,          // tap [X Y]
  Touch,        // touch FINGER X Y began|moved|stationary|ended
  Click,        // click PATH
  Print,        // print PATH PROPERTY
  Prefs,        // prefs
  PrefsSet,     // prefs set KEY VALUE
  PrefsDelete,  // prefs delete KEY
  Scene,        // scene
  Frame,        // frame: frames run so far
  Sounds,       // sounds
  Log,          // log: every debug log line so far
  LogFrames,    // log frames: every debug log line so far with the frame it came in
  AdsReady,     // ads ready PLACEMENT
  AdsStart,     // ads start PLACEMENT
  AdsFinish,    // ads finish PLACEMENT finished|skipped|failed
  AdsError,     // ads error MESSAGE
  AdsShown,     // ads shown
  AdsClose,     // ads close: the player presses the advert's close button
  Quit,
  Crash,
};

struct Command {
  Op op = Op::Quit;
  int line = 0;
  int count = 0;           // frames, finger id
  double seconds = 0.0;    // wait
  bool hasPosition = false;
  glm::vec2 position{0.0f};
  std::string path;        // object path, placement, key, message
  std::string property;    // print property, touch phase, finish result
  int value = 0;           // prefs set
  // True for the commands that let time pass.
  bool AdvancesTime() const;
};

struct ParseResult {
  std::vector<Command> commands;
  std::string error;  // "LABEL:LINE: reason" for the first malformed line
};

// Bounds of a script: far above any real scenario, low enough that a runaway file is refused
// with a message instead of exhausting memory.
inline constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxLineBytes = 4096;

ParseResult ParseScript(const std::string& text, const std::string& label);

// Reads the script `source`: a regular file, or standard input (`in`) for "-". A folder, a
// device, a pipe by name or a script over kMaxScriptBytes is refused. Returns an error text,
// empty when `text` holds the script.
std::string ReadScriptSource(const std::string& source, std::istream& in, std::string& text);

// Reads the regular file `file`, of at most kMaxScriptBytes, opened without blocking so that a
// pipe by name is refused instead of waited on; a folder, a device or a larger file is refused
// too. The error text names the file as `what` ("the script", "the replay") followed by its
// path; `hint` is added to the refusal of a file that is not a regular one. Returns an error
// text, empty when `text` holds the file. `missing` (if given) is set when nothing at all is
// at that path, so a caller may treat an absent file as a case of its own.
std::string ReadBoundedFile(const std::string& file, const std::string& what, std::string& text,
                            bool* missing = nullptr, const std::string& hint = "");

// The whole frames that cover `seconds`.
int FramesFor(double seconds);

}  // namespace tj::headless
