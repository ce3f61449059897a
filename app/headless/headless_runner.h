// The headless runner: the same game with no window, exact 1/60 s frames, no sound output
// and the simulated ad network driven by a scenario script.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/start/game_start.h"

namespace tj {
class Runtime;
}

namespace tj::headless {

struct RunOptions {
  app::StartChoice start;
  std::filesystem::path assetsDir;
  std::filesystem::path saveDir;  // empty: keep the store in memory only
  std::string script;             // the script text
  std::string scriptLabel = "script";
  bool adsAutomatic = false;
  // Shows the texts in this language (a code or locale tag); empty: English, whatever the
  // system or the save says, so that every script prints the same everywhere.
  std::string language;
  bool extras = false;  // the extras, off unless asked
  std::string today;    // the daily reward's day, YYYY-MM-DD; empty: the machine's
  // Called after every frame with the runtime; answering false ends the run there, as a
  // `quit` would (the level checker watches each frame of a trial through it).
  std::function<bool(Runtime&)> afterFrame;
};

struct RunResult {
  int exitCode = 0;
  bool crashed = false;  // ended by `crash`: the caller must exit without flushing anything
};

// Runs a whole scenario; every output line goes to `out`, diagnostics to `err`.
RunResult Run(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tj::headless
