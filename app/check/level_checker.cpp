// The level checker: shipped replays tried first, then the search, then slack and the table.
#include "app/check/level_checker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/check/worker_pool.h"
#include "app/headless/script.h"
#include "platform/log/log.h"
#include "platform/runtime.h"
#include "platform/store/save_store.h"
#include "platform/time/frame_length.h"

namespace tj::check {

namespace {

// Found anywhere in a replay file, this text means the checker may overwrite it. Changing it would
// make files written earlier count as someone else's, and they would be kept.
constexpr const char* kWrittenMark = "# Written by tapjump --check-levels.";
// Levels per group in the difficulty summary: 1-5, 6-10 and so on.
constexpr int kGroup = 5;
// Frames a replay runs on after the win, so its end state is the character standing on the
// finish line's side rather than mid-contact.
constexpr int kReplayAfterWin = 30;

// Pads to two digits, so level 7 is level07.txt and level 12 is level12.txt; a third digit simply
// widens the name. Reading and writing replays both go through here, so the names agree.
std::string ReplayName(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.txt", level);
  return name;
}

// Writes `text` as `target` the way the save is written: a temporary file created afresh in
// the same folder, written, synced and closed, then renamed over the target, each step
// checked. Returns empty, or what went wrong; nothing is left behind on a failure.
std::string WriteReplayFile(const std::filesystem::path& target, const std::string& text) {
  // mkstemp fills in the X's in place, so from here on name holds the real path that the rename
  // and the unlink need. Sharing the target's folder keeps both on one file system, which rename
  // requires.
  std::string name = target.string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(name.data());
  if (fd < 0) return "cannot write " + target.string() + ": " + std::strerror(errno);
  std::string error;
  // Keeps the first failure only. It reads errno, so it must be called straight after the step
  // that failed, before another call can change it.
  auto failed = [&](const char* step) {
    if (error.empty()) error = std::string("cannot ") + step + " " + target.string() + ": " + std::strerror(errno);
  };
  // mkstemp makes the file readable by its owner alone; the finished replay should be readable by
  // everyone.
  if (::fchmod(fd, 0644) != 0) failed("write");
  // write may take only part of the text, so the loop carries on from what has been accepted. An
  // interrupted call is repeated, and a call that accepts nothing is turned into an I/O error so
  // that the loop cannot spin.
  for (std::size_t done = 0; error.empty() && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      failed("write");
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The contents must reach the disk before the rename does, or a crash could leave the target's
  // name on an empty or partial file.
  if (error.empty() && ::fsync(fd) != 0) failed("write");
  // Closed even after an earlier failure, so the descriptor is not leaked; a late write error
  // reported here also stops the rename.
  if (::close(fd) != 0) failed("write");
  if (error.empty() && std::rename(name.c_str(), target.c_str()) != 0) failed("replace");
  if (!error.empty()) {
    ::unlink(name.c_str());
    return error;
  }
  // A bare file name has no parent path, so the current folder is synced instead.
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);  // the rename itself is done; a folder that cannot be synced keeps it anyway
    ::close(dir);
  }
  return "";
}

// Two decimals: at 60 frames per second, 90 frames read as 1.50.
std::string Seconds(int frames) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(2) << frames / static_cast<double>(kFramesPerSecond);
  return s.str();
}

// A schedule wins when its trial wins; `why` says how it ended otherwise.
bool TryTaps(int level, const std::vector<int>& taps, int endFrame, WorkerPool& pool,
             const SearchLimits& limits, int& winFrame, std::string& why) {
  // Runs to the later of the script's own end and the limit worked out from the taps. Passing 0 as
  // endFrame leaves the choice to LastFrameFor.
  TrialRequest r{level, taps, std::max(endFrame, LastFrameFor(taps, limits.maxFrames))};
  TrialResult result = pool.Run({r})[0];
  if (result.outcome == Outcome::Won) {
    winFrame = result.frame;
    return true;
  }
  // An error brings its own message; other endings are described by name and frame. winFrame is
  // left untouched on this path, as why is on a win.
  why = result.outcome == Outcome::Error ? result.error
                                         : std::string(OutcomeName(result.outcome)) +
                                               " at frame " + std::to_string(result.frame);
  return false;
}

// One status line, redrawn in place: each Show returns to the start of the line and erases it
// first. Clear must come before ordinary messages on the same stream, or they would be appended to
// the status text.
class Progress {
 public:
  Progress(bool on, std::ostream& err) : on_(on), err_(err) {}
  void Show(const std::string& text, bool force = false) {
    if (!on_) return;
    auto now = std::chrono::steady_clock::now();
    // At most ten redraws a second, since the search may report far more often. Forced texts mark
    // a new stage and are shown whatever the time.
    if (!force && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    err_ << "\r\033[K" << text << std::flush;
  }
  void Clear() {
    if (on_) err_ << "\r\033[K" << std::flush;
  }

 private:
  bool on_;
  std::ostream& err_;
  std::chrono::steady_clock::time_point last_{};
};

// The expected attempts, or "never" when no trial won, or "-" when not measured.
std::string AttemptsText(const HumanFigures& h) {
  if (h.trials <= 0) return "-";
  // Tested on the count before dividing, so the infinite value from Attempts never reaches the
  // formatting below.
  if (h.wins[kAttemptsSpread - 1] == 0) return "never";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", h.Attempts());
  return text;
}

// Four decimals for the JSON figures: 0.33333 becomes 0.3333.
double Rounded(double v) {
  return std::round(v * 10000.0) / 10000.0;
}

// Prints one row per level, then the group averages. A level that was not found gets a short row
// with its error, if it has one, and takes no part in the averages.
void PrintTable(const std::vector<LevelReport>& reports, std::ostream& out) {
  out << "level  scene      taps    time  min window  difficulty    ±1    ±2    ±3  attempts  from    "
         "trials  slack of each tap (frames earlier/later)\n";
  for (const LevelReport& r : reports) {
    char head[160];
    if (!r.found) {
      std::snprintf(head, sizeof head, "%5d  %-9s  %s", r.level, r.scene.c_str(),
                    r.error.empty() ? "NOT FOUND within the search budget" : "ERROR");
      // The error is streamed separately because head is a fixed buffer that would cut a long
      // message short.
      out << head << (r.error.empty() ? "" : ": " + r.error) << "\n";
      continue;
    }
    std::snprintf(head, sizeof head, "%5d  %-9s  %4zu  %6s  %10d  %10.2f  ", r.level,
                  r.scene.c_str(), r.taps.size(), (Seconds(r.winFrame) + " s").c_str(),
                  r.MinWindow(), r.difficulty);
    out << head;
    for (int spread = 1; spread <= kSpreads; ++spread) {
      char cell[16];
      if (r.human.trials > 0) {
        // Four places and the percent sign take the same five columns as the dash used for an
        // unmeasured level, so the columns stay aligned.
        std::snprintf(cell, sizeof cell, "%4.0f%%  ", 100.0 * r.human.WinRate(spread));
      } else {
        std::snprintf(cell, sizeof cell, "%5s  ", "-");
      }
      out << cell;
    }
    std::snprintf(head, sizeof head, "%8s  %-6s  %6lld  ", AttemptsText(r.human).c_str(),
                  r.source.c_str(), static_cast<long long>(r.trials));
    out << head;
    // Each tap reads as earlier/later: -3/+5 means it may come up to 3 frames sooner or 5 later.
    for (std::size_t i = 0; i < r.taps.size(); ++i) {
      out << (i ? " " : "") << "-" << r.taps[i].earlier << "/+" << r.taps[i].later;
    }
    out << "\n";
  }
  std::vector<GroupDifficulty> groups = GroupDifficulties(reports);
  if (!groups.empty()) {
    out << "difficulty by group of five:";
    for (const GroupDifficulty& g : groups) {
      char cell[64];
      // The label gives the full range of the group even when only some of its levels were checked
      // or found.
      std::snprintf(cell, sizeof cell, " %d-%d %.2f", g.firstLevel, g.firstLevel + kGroup - 1,
                    g.mean);
      out << cell;
    }
    out << "\n";
    bool anyMeasured = false;
    // The attempts line is left out altogether when the player's timing was measured for no level.
    for (const GroupDifficulty& g : groups) anyMeasured = anyMeasured || g.measured > 0;
    if (anyMeasured) {
      out << "expected attempts (taps within ±" << kAttemptsSpread << " frames) by group of five:";
      for (const GroupDifficulty& g : groups) {
        if (g.measured == 0) continue;
        char cell[64];
        // One level that no trial won makes its whole group's mean infinite, which is printed as
        // such here, while the JSON output gives null.
        std::snprintf(cell, sizeof cell, " %d-%d %.2f", g.firstLevel, g.firstLevel + kGroup - 1,
                      g.attempts);
        out << cell;
      }
      out << "\n";
    }
  }
}

// Writes the same reports as one JSON document. Optional keys appear only when they apply, so a
// reader must test for a key such as error or human rather than expect an empty value.
void PrintJson(const std::vector<LevelReport>& reports, std::ostream& out) {
  nlohmann::json doc;
  doc["levels"] = nlohmann::json::array();
  for (const LevelReport& r : reports) {
    nlohmann::json l = {{"level", r.level}, {"scene", r.scene}, {"found", r.found},
                        {"trials", r.trials}};
    if (r.found) {
      l["source"] = r.source;
      l["winFrame"] = r.winFrame;
      l["seconds"] = r.winFrame / static_cast<double>(kFramesPerSecond);
      l["difficulty"] = std::round(r.difficulty * 1000.0) / 1000.0;
      nlohmann::json taps = nlohmann::json::array();
      for (const TapSlack& s : r.taps) {
        // The library turns a braced list of pairs that each begin with a string into an object,
        // so this appends one object per tap.
        taps.push_back({{"frame", s.frame}, {"earlier", s.earlier}, {"later", s.later}});
      }
      l["taps"] = taps;
      l["minWindow"] = r.MinWindow();
      l["droppedTaps"] = r.droppedTaps;
      l["centredTaps"] = r.centredTaps;
      if (r.human.trials > 0) {
        nlohmann::json rates = nlohmann::json::object();
        for (int spread = 1; spread <= kSpreads; ++spread) {
          // JSON object keys are strings, so the rates are found under "1", "2" and "3".
          rates[std::to_string(spread)] = Rounded(r.human.WinRate(spread));
        }
        nlohmann::json human = {{"trials", r.human.trials}, {"winRate", rates}};
        // JSON has no infinity: a level no trial won has null attempts.
        if (r.human.wins[kAttemptsSpread - 1] > 0) {
          human["attempts"] = Rounded(r.human.Attempts());
        } else {
          human["attempts"] = nullptr;
        }
        l["human"] = human;
      }
    } else {
      l["budgetSpent"] = r.budgetSpent;
    }
    if (!r.replayProblem.empty()) l["replayProblem"] = r.replayProblem;
    if (!r.error.empty()) l["error"] = r.error;
    if (!r.written.empty()) l["written"] = r.written;
    if (!r.writeProblem.empty()) l["writeProblem"] = r.writeProblem;
    if (r.stopSignal != 0) l["stopSignal"] = r.stopSignal;
    doc["levels"].push_back(l);
  }
  nlohmann::json groups = nlohmann::json::array();
  for (const GroupDifficulty& g : GroupDifficulties(reports)) {
    nlohmann::json group = {{"firstLevel", g.firstLevel},
                            {"difficulty", std::round(g.mean * 1000.0) / 1000.0}};
    if (g.measured > 0) {
      // The mean is infinite as soon as one level of the group was won by no trial, and JSON
      // cannot hold that, so null stands for it.
      group["attempts"] = std::isfinite(g.attempts) ? nlohmann::json(Rounded(g.attempts))
                                                    : nlohmann::json(nullptr);
    }
    groups.push_back(group);
  }
  doc["groups"] = groups;
  if (!reports.empty()) {
    // The spreads are listed by hand and must be kept in step with kSpreads. The block describes
    // the model's settings and is present for any non-empty report, even when the model was turned
    // off.
    doc["human"] = {{"spreads", nlohmann::json::array({1, 2, 3})},
                    {"attemptsAt", kAttemptsSpread},
                    {"minTapGap", kMinTapGap}};
  }
  out << doc.dump(1) << "\n";
}

}  // namespace

// Zero doubles as "nothing seen yet", so a schedule without taps reports 0.
int LevelReport::MinWindow() const {
  int least = 0;
  for (const TapSlack& s : taps) {
    if (least == 0 || s.Window() < least) least = s.Window();
  }
  return least;
}

// Averages over the levels found, not over all five of a group. The sums grow as higher groups
// turn up, so reports may come in any order, and a level asked for twice counts twice.
std::vector<GroupDifficulty> GroupDifficulties(const std::vector<LevelReport>& reports) {
  std::vector<double> sum, count, attempts, measured;
  for (const LevelReport& r : reports) {
    if (!r.found || r.level < 1) continue;
    // Level numbers start at 1: levels 6 to 10 give (6 - 1) / 5 = 1 up to (10 - 1) / 5 = 1, the
    // second group.
    std::size_t g = static_cast<std::size_t>((r.level - 1) / kGroup);
    if (sum.size() <= g) {
      sum.resize(g + 1, 0.0);
      count.resize(g + 1, 0.0);
      attempts.resize(g + 1, 0.0);
      measured.resize(g + 1, 0.0);
    }
    sum[g] += r.difficulty;
    count[g] += 1.0;
    if (r.human.trials > 0) {
      // Attempts is infinite for a level that no trial won, and that carries through to the
      // group's mean. Unmeasured levels are kept out, as they would do the same.
      attempts[g] += r.human.Attempts();
      measured[g] += 1.0;
    }
  }
  std::vector<GroupDifficulty> mean;
  for (std::size_t g = 0; g < sum.size(); ++g) {
    // Checking only level 12 also makes room for groups 0 and 1; they hold nothing, and skipping
    // them avoids dividing by zero.
    if (count[g] == 0) continue;
    GroupDifficulty d{static_cast<int>(g) * kGroup + 1, sum[g] / count[g]};
    d.measured = static_cast<int>(measured[g]);
    if (d.measured > 0) d.attempts = attempts[g] / measured[g];
    mean.push_back(d);
  }
  return mean;
}

// Turns the measured taps into a script of waits and taps. With taps at frames 10 and 25 and a win
// at 40, it writes frames 9, a tap, frames 14, a tap, then frames 45. It needs the taps in rising
// order and their slack already measured.
std::string ReplayText(const LevelReport& r) {
  std::ostringstream s;
  s << "# Wins level " << r.level << ": run with --level " << r.level << " on an empty save folder.\n"
    << kWrittenMark << " Each comment says by how many frames\n"
    << "# its tap may come earlier or later, the other taps unchanged, and still win.\n";
  // The number of frames the script has played so far. A tap takes up a frame of its own, so the
  // wait before it stops one frame short.
  int at = 0;
  for (std::size_t i = 0; i < r.taps.size(); ++i) {
    const TapSlack& t = r.taps[i];
    // Taps on neighbouring frames have no wait between them, and a line for zero frames is left
    // out.
    if (t.frame - 1 > at) s << "frames " << (t.frame - 1 - at) << "\n";
    s << "tap  # " << i + 1 << " at frame " << t.frame << ": " << t.earlier << " earlier, "
      << t.later << " later\n";
    at = t.frame;
  }
  s << "frames " << (r.winFrame + kReplayAfterWin - at) << "  # the win comes at frame "
    << r.winFrame << "\n";
  return s.str();
}

// Returns 2 for a level number the game does not have, and 1 when the build list cannot be loaded
// or some level has a problem to report; otherwise 0. A problem with one level does not stop the
// rest, and the table or JSON is still printed.
int RunCheckLevels(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  BuildList build;
  {
    SaveStore store;
    DebugLog log;
    RuntimeOptions ro;
    ro.assetsDir = options.assetsDir;
    Runtime runtime(ro, store, log);
    if (std::string e = runtime.LoadBuildList(); !e.empty()) {
      err << "tapjump: " << e << "\n";
      return 1;
    }
    // Kept outside the block because the runtime, its store and its log are gone before the worker
    // pool is made.
    build = runtime.Build();
  }
  std::vector<int> levels = options.levels;
  if (levels.empty()) {
    for (int n = 1; n <= build.levelCount; ++n) levels.push_back(n);
  }
  // Every number is checked before the first trial, so a mistyped one costs no search time. The
  // scene lookup by level - 1 below relies on this.
  for (int n : levels) {
    if (n < 1 || n > build.levelCount) {
      err << "tapjump: --check-levels " << n << ": the game has " << build.levelCount
          << " levels\n";
      return 2;
    }
  }

  WorkerPool pool(options.jobs, options.assetsDir);
  // Holds the pool by reference, which is sound because both last until the function returns.
  Evaluator evaluate = [&pool](const std::vector<TrialRequest>& batch) { return pool.Run(batch); };
  Progress progress(options.progress, err);
  std::vector<LevelReport> reports;
  int status = 0;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    LevelReport r;
    r.level = levels[k];
    r.scene = build.scenes[static_cast<std::size_t>(r.level - 1)];
    const std::string where = "level " + std::to_string(r.level) + " (" + std::to_string(k + 1) +
                              "/" + std::to_string(levels.size()) + ")";
    progress.Show(where + ": trying its replay", true);
    const std::filesystem::path replay = options.assetsDir / "replays" / ReplayName(r.level);
    // The pool counts stops over its whole life, so comparing with this value later shows whether
    // one fell within this level.
    const int stopsBefore = pool.SignalStops();
    std::string replayText;
    bool noReplay = false;
    const std::string unreadable =
        headless::ReadBoundedFile(replay.string(), "the replay", replayText, &noReplay);
    const bool haveReplay = unreadable.empty();
    // A level with no replay is normal and goes straight to the search. One that exists but cannot
    // be read is a problem, though not when a search was asked for and the replay is not used.
    if (!haveReplay && !noReplay && !options.search) r.replayProblem = unreadable;
    // Remembers whether the shipped replay came from the checker; if so, its centred version may
    // be written out again below.
    const bool written = replayText.find(kWrittenMark) != std::string::npos;
    std::vector<int> taps;
    if (haveReplay && !options.search) {
      int endFrame = 0;
      std::string why;
      taps = TapsOfScript(replayText, replay.string(), endFrame, why);
      // A script that does not parse has set why, and then no trial is run.
      if (why.empty() && TryTaps(r.level, taps, endFrame, pool, options.limits, r.winFrame, why)) {
        r.found = true;
        r.source = "replay";
      } else {
        // The search still follows, but this text makes the run return 1 unless a new replay is
        // written in its place.
        r.replayProblem = replay.string() + " does not win: " + why;
      }
      r.trials += 1;
    }
    if (!r.found) {
      SearchResult s = SearchLevel(r.level, evaluate, options.limits,
                                   [&](std::int64_t trials, float bestX) {
                                     char line[160];
                                     std::snprintf(line, sizeof line,
                                                   "%s: searching, %lld trials, farthest x %.1f",
                                                   where.c_str(), static_cast<long long>(trials),
                                                   bestX);
                                     progress.Show(line);
                                   });
      r.trials += s.trials;
      r.found = s.found;
      r.budgetSpent = s.budgetSpent;
      r.error = s.error;
      taps = s.taps;
      r.winFrame = s.winFrame;
      // Set even when the search fails, so source means something only together with found.
      r.source = "search";
    }
    if (r.found && r.source == "replay") {
      // The search's schedules come trimmed and centred; a shipped replay is taken as a player
      // would best play it: without the taps after its win, each tap in the middle of its
      // window. The replay file itself is left as it is.
      std::vector<int> trimmed = DropTapsAfter(taps, r.winFrame);
      // An equal size means no tap came after the win, and the extra trial is saved.
      if (trimmed.size() != taps.size()) {
        int winFrame = 0;
        std::string why;
        r.trials += 1;
        // The shorter schedule is played again before it is trusted. If it does not win, the
        // original taps and win frame stay as they were.
        if (TryTaps(r.level, trimmed, 0, pool, options.limits, winFrame, why)) {
          r.droppedTaps = static_cast<int>(taps.size() - trimmed.size());
          taps = std::move(trimmed);
          r.winFrame = winFrame;
        }
      }
      progress.Show(where + ": centring " + std::to_string(taps.size()) + " taps", true);
      r.centredTaps =
          CentreTaps(r.level, taps, r.winFrame, evaluate, options.limits, r.trials, &r.taps);
    }
    if (r.found) {
      // The slack is measured here only if centring has not already supplied it, which spares a
      // second round of trials.
      if (r.taps.empty()) {
        progress.Show(where + ": measuring the slack of " + std::to_string(taps.size()) + " taps",
                      true);
        r.taps = MeasureSlack(r.level, taps, evaluate, r.trials);
      }
      // Difficulty comes from the slack alone; the player's timing below is a separate figure and
      // does not feed into it.
      r.difficulty = Difficulty(r.taps);
      // Uses the taps as trimmed and centred, so the rates describe the schedule that the table
      // shows.
      r.human = MeasureHuman(r.level, taps, evaluate, options.human, options.limits.maxFrames,
                             r.trials, [&](int done, int total) {
                               progress.Show(where + ": a player's timing, " +
                                             std::to_string(done) + "/" +
                                             std::to_string(total) + " trials");
                             });
    }
    progress.Clear();
    // A trial cut short by a signal (a child killed from outside, or one that crashed) leaves
    // the level unchecked, whatever the search made of it.
    if (pool.SignalStops() != stopsBefore) {
      // Clearing found also keeps this level from being written as a replay or counted in the
      // averages. The replay's complaint is dropped because the replay may have failed only
      // through the stopped trial.
      r.found = false;
      r.stopSignal = pool.LastStopSignal();
      r.error = pool.LastStop();
      r.replayProblem.clear();
    }

    // A hand-written replay that wins is never rewritten, even in centred form; only search
    // results and the checker's own files are.
    if (r.found && !options.writeReplays.empty() && (r.source == "search" || written)) {
      const std::filesystem::path target = options.writeReplays / ReplayName(r.level);
      bool absent = false;
      std::string old;
      // Three cases follow: a missing target is written, one that cannot be read is a problem, and
      // one without the checker's mark is kept. Keeping a file is only mentioned and does not
      // change the status.
      const std::string unreadableTarget =
          headless::ReadBoundedFile(target.string(), "the replay file", old, &absent);
      if (!unreadableTarget.empty() && !absent) {
        r.writeProblem = "not written: " + unreadableTarget;
      } else if (!absent && old.find(kWrittenMark) == std::string::npos) {
        err << "tapjump: level " << r.level << ": kept " << target.string()
            << ", which the checker did not write\n";
      } else if (std::string failed = WriteReplayFile(target, ReplayText(r)); !failed.empty()) {
        r.writeProblem = failed;
      } else {
        r.written = target.string();
        // The new file answers the complaint about the old one. This has to come before the check
        // below that would raise the status for it.
        if (!r.replayProblem.empty()) r.replayProblem.clear();
      }
    }
    if (!r.writeProblem.empty()) {
      err << "tapjump: level " << r.level << ": " << r.writeProblem << "\n";
      status = 1;
    }
    // Tested first because a stopped level has its error set as well; the chain then gives one
    // message per level rather than two.
    if (r.stopSignal != 0) {
      err << "tapjump: level " << r.level << " (" << r.scene << "): not checked: " << r.error
          << "\n";
      status = 1;
    } else if (!r.error.empty()) {
      err << "tapjump: level " << r.level << " (" << r.scene << "): cannot be played: " << r.error
          << "\n";
      status = 1;
    } else if (!r.found) {
      err << "tapjump: level " << r.level << " (" << r.scene
          << "): no winning schedule found within the search budget ("
          << (r.budgetSpent ? "the budget of " + std::to_string(options.limits.trialBudget) +
                                  " trials was spent"
                            : "every way it kept ended before the finish")
          << "); this does not prove it unwinnable\n";
      status = 1;
    }
    // Separate from the chain above: a level can be solved by the search and still have a shipped
    // replay that fails.
    if (!r.replayProblem.empty()) {
      err << "tapjump: level " << r.level << ": " << r.replayProblem << "\n";
      status = 1;
    }
    // Moved only now, since the messages above still read the report.
    reports.push_back(std::move(r));
  }
  if (options.json) {
    PrintJson(reports, out);
  } else {
    PrintTable(reports, out);
  }
  return status;
}

}  // namespace tj::check
