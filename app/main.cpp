// Entry point of tapjump: reads the command line, then runs the window or the headless runner.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <sched.h>
#include <unistd.h>

#include "app/start/app_options.h"
#include "app/check/level_checker.h"
#include "app/headless/headless_runner.h"
#include "app/headless/script.h"
#include "app/start/language_choice.h"
#include "platform/store/save_lock.h"
#include "platform/store/save_store.h"

#ifdef TAPJUMP_HAS_WINDOW
#include <SDL.h>
#include "app/window/window_app.h"
#include "platform/render/program_cache.h"
#endif

namespace {

// The folder the running executable lies in: the kernel's word first, since argv[0] is only
// a name when the game was started through PATH.
[[maybe_unused]] std::filesystem::path ExecutableFolder(const char* argv0) {
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable link from throwing; the result is then
  // empty and the next line falls back to argv[0], made absolute against the current folder.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path();
}

// $TAPJUMP_ASSETS; else assets beside the executable (a copied build); else the installed
// ones under the executable's prefix (bin/../share/tapjump); else the source tree's.
std::filesystem::path DefaultAssets(const char* argv0) {
#ifdef __EMSCRIPTEN__
  (void)argv0;
  // A fixed path: in the browser neither the environment nor an executable's folder is consulted.
  return "/assets";  // where the page's packed assets are mounted
#else
  // An empty variable counts as unset. A set one is returned without looking for the files, so a
  // wrong folder shows up later, when the assets are loaded, instead of being replaced by another
  // candidate.
  if (const char* env = std::getenv("TAPJUMP_ASSETS"); env && *env) return env;
  const std::filesystem::path folder = ExecutableFolder(argv0);
  // lexically_normal folds the ".." of the relative path as text, without touching the disk:
  // /opt/game/bin joined with ../share/tapjump becomes /opt/game/share/tapjump.
  for (const std::filesystem::path& candidate :
       {folder / "assets", (folder / TAPJUMP_ASSETS_FROM_BIN).lexically_normal()}) {
    std::error_code ec;
    // A folder counts as assets only when it holds scenes/build.json, so an unrelated folder named
    // assets beside the executable is passed over. With the error_code, a candidate that cannot be
    // examined is passed over too.
    if (std::filesystem::exists(candidate / "scenes" / "build.json", ec)) return candidate;
  }
  return TAPJUMP_SOURCE_ASSETS;
#endif
}

// --save-dir, else TAPJUMP_SAVE_DIR, else the platform's folder for the user's data.
std::filesystem::path ResolveSaveDir(const std::filesystem::path& flag) {
  if (!flag.empty()) return flag;
  if (const char* env = std::getenv("TAPJUMP_SAVE_DIR"); env && *env) return env;
#ifdef TAPJUMP_HAS_WINDOW
  // SDL allocates the string and the caller owns it: it is copied into the path first, then given
  // back with SDL_free. A null result falls through to the environment variables.
  if (char* pref = SDL_GetPrefPath("tapjump", "tapjump")) {
    std::filesystem::path dir = pref;
    SDL_free(pref);
    return dir;
  }
#endif
  // The doubled tapjump/tapjump matches the organisation and application names given to
  // SDL_GetPrefPath, so on Linux a build without SDL arrives at the same folder as the window
  // does. Change one and the two stop sharing a save.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "tapjump" / "tapjump";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "tapjump" / "tapjump";
  }
  // An empty path means that no folder could be found; the headless branch of main warns about it
  // and carries on.
  return {};
}

#if !defined(TAPJUMP_HAS_WINDOW) && defined(TAPJUMP_HANDS_OVER_WINDOW)
// The window is a program of its own, so that this one loads none of the window's libraries:
// beside this executable in a build, under the prefix's libexec once installed. It is given
// the same command line; only a failure to start it returns here.
int HandOverToWindow(char* argv[]) {
  const std::filesystem::path folder = ExecutableFolder(argv[0]);
  std::filesystem::path program = folder / "tapjump-window";
  std::error_code ec;
  if (!std::filesystem::exists(program, ec)) {
    program = (folder / TAPJUMP_WINDOW_FROM_BIN).lexically_normal();
  }
  // On success execv replaces this process and the lines below never run. The arguments go on
  // untouched, argv[0] included, so the window program reads the same flags.
  execv(program.c_str(), argv);
  std::cerr << "tapjump: cannot start the window program " << program.string() << ": "
            << std::strerror(errno) << " (--headless runs without it)\n";
  return 1;
}
#endif

}  // namespace

// Parses the flags into `o`, fills what they left open from the environment and the defaults, then
// takes one path: the level checker, the headless runner or the window. The order matters: handing
// over to the window program comes before anything on disk is changed, and a reset comes before
// any of the paths opens the save. A malformed flag returns 2, a refused reset or a build without
// a window returns 1; otherwise the chosen path supplies the exit status.
int main(int argc, char* argv[]) {
  tj::app::AppOptions o;
  CLI::App cli{"tapjump: tap to jump, flip and reach the finish line", "tapjump"};
  cli.footer(
      "Playing: click or tap anywhere but a button to jump; jump again in the air for a double\n"
      "jump. Keys in the window:\n"
      "  Space, Up, Enter   jump (a key never presses a button)\n"
      "  Escape             pause, with Resume and Quit; Escape again resumes\n"
      "  F11, Alt+Enter     fullscreen on and off\n"
      "  Ctrl+Q             quit (progress is saved)\n"
      "A game controller: the south button (A) jumps, Start pauses; in the pause the d-pad\n"
      "moves between the buttons and A presses one. While an advert shows no key reaches the\n"
      "game: close the advert with its own X button, top right.");
  cli.set_version_flag("--version", std::string("tapjump ") + TAPJUMP_VERSION);
  cli.add_flag("--headless", o.headless, "Run with no window: exact 1/60 s frames, driven by a script");
  auto* boot = cli.add_flag("--boot", o.boot, "Start like a launch, with build index 0 (the default)");
  auto* scene = cli.add_option("--scene", o.scene, "Open the scene with this name, boot load done")
                    ->check([](const std::string& name) {
                      // ChooseStart takes an empty scene name as none asked, so without this check
                      // `--scene ""` would quietly start like a launch. For CLI11 an empty string
                      // from a check means accepted.
                      return name.empty() ? std::string("a scene name cannot be empty") : std::string();
                    });
  // Decimal digits only: "0x2" or "1e1" is not a level number a player would type.
  auto* level = cli.add_option("--level", o.level, "Open level N directly (N from 1), boot load done")
                    ->transform(CLI::Validator(
                        [](std::string& text) {
                          // Nine digits at most keep the number inside an int (999999999 is below
                          // 2147483647), so the range check below gets a number it can convert.
                          bool digits = !text.empty() && text.size() <= 9 &&
                                        text.find_first_not_of("0123456789") == std::string::npos;
                          if (!digits) return std::string("a level number from 1, in decimal digits");
                          // Leading zeros would make the number octal to the conversion.
                          text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
                          return std::string();
                        },
                        "N"))
                    ->check(CLI::Range(1, 1000000).description("a level number from 1"));
  // These two lines make --boot, --scene and --level exclude one another in pairs, so ChooseStart
  // does not have to settle a conflict.
  boot->excludes(scene)->excludes(level);
  scene->excludes(level);
  cli.add_option("--save-dir", o.saveDir, "Folder of the save file (else $TAPJUMP_SAVE_DIR, else the user's data folder)");
  cli.add_option("--assets", o.assetsDir, "Folder of the game's assets (else $TAPJUMP_ASSETS)");
  cli.add_option("--script", o.script, "Headless scenario script, a file or - for standard input");
  cli.add_flag("--ads-auto", o.adsAutomatic, "Let the simulated ad network run by itself in the headless runner");
  cli.add_flag("--extras", o.extras,
               "Headless: best times and stars, the map, the daily reward and the next-skin goal (the window always has them)");
  cli.add_option("--today", o.today,
                 "The local day the daily reward sees, YYYY-MM-DD (else $TAPJUMP_TODAY, else the machine's calendar)");
  cli.add_flag("--fullscreen", o.fullscreen, "Window: fill the screen");
  // Kept as text here and taken apart after parsing, because WxH is two numbers in one argument.
  std::string size;
  cli.add_option("--size", size, "Window: size as WxH (default 540x960), shrunk to fit the screen unless --fullscreen");
  cli.add_flag("--reset-progress", o.resetProgress, "Delete the save file before starting");
  cli.add_flag("--show-fps", o.showFps, "Window: show the frame rate");
  cli.add_flag("--timings", o.timings, "Window: print the start-up stages and their times to stderr");
  cli.add_option("--screenshot", o.screenshot, "Window: render --frames N frames, save a PNG here and quit");
  cli.add_option("--language", o.language,
                 "Show the game in this language: " + tj::app::LanguageCodes() +
                     " (else the one chosen in the pause overlay, else the system's; the "
                     "headless runner: English)")
      ->check([](const std::string& value) {
        return tj::app::ParseLanguageFlag(value) != nullptr
                   ? std::string()
                   : "not one of the game's languages (" + tj::app::LanguageCodes() + ")";
      });
  cli.add_option("--frames", o.frames, "Frames to render before --screenshot")->check(CLI::Range(0, 1000000));
  // The option takes zero or more words, so an empty list does not tell whether it was given; the
  // code below asks check->count() instead.
  std::vector<std::string> checkLevels;
  auto* check = cli.add_option("--check-levels", checkLevels,
                               "Prove levels winnable (all, or these numbers) and measure them")
                    ->expected(0, -1);
  // 0 stands for "not given" and is replaced by the core count further down; the range check
  // applies only to a value from the command line.
  int jobs = 0;
  bool checkJson = false, checkSearch = false;
  // The default comes from the checker's own limits, so the flag and the checker cannot drift
  // apart.
  long long budget = tj::check::SearchLimits{}.trialBudget;
  std::string writeReplays;
  cli.add_option("--jobs", jobs, "Level checker: child processes (default: the cores given)")
      ->check(CLI::Range(1, 256))->needs(check);
  cli.add_flag("--json", checkJson, "Level checker: print JSON instead of the table")->needs(check);
  cli.add_flag("--search", checkSearch, "Level checker: search every level, ignoring its replay")
      ->needs(check);
  int humanTrials = tj::check::kDefaultHumanTrials;
  cli.add_option("--human-trials", humanTrials,
                 "Level checker: trials of a player's timing per spread (±1, ±2, ±3 frames); 0 = none")
      ->check(CLI::Range(0, 1000000))->needs(check);
  cli.add_option("--budget", budget, "Level checker: trials one level's search may use")
      ->check(CLI::Range(1LL, 100000000LL))->needs(check);
  cli.add_option("--write-replays", writeReplays,
                 "Level checker: write the schedules it found as levelNN.txt into this folder")
      ->needs(check);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with status 0; a wrong flag is a usage error (2).
    int status = cli.exit(e);
    return status == 0 ? 0 : 2;
  }

  if (!size.empty()) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The fourth conversion catches trailing text. "540x960" fills three values and passes;
    // "540x960px" also fills `extra`, gives 4 and is refused, as is "540", which gives 1. Both
    // sides must lie within 64 to 16384.
    if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
        w < 64 || h < 64 || w > 16384 || h > 16384) {
      std::cerr << "tapjump: --size wants WIDTHxHEIGHT, e.g. 540x960 (got \"" << size << "\")\n";
      return 2;
    }
    o.width = w;
    o.height = h;
  }
#if !defined(TAPJUMP_HAS_WINDOW) && defined(TAPJUMP_HANDS_OVER_WINDOW)
  // The level checker and the headless runner stay in this process. For the window this comes
  // before the reset below, so the save is not touched here when the window program takes over.
  if (!o.headless && check->count() == 0) return HandOverToWindow(argv);
#endif
  // A screenshot needs at least one rendered frame, so a --frames that is absent or 0 becomes 30.
  if (!o.screenshot.empty() && o.frames <= 0) o.frames = 30;
  if (o.assetsDir.empty()) o.assetsDir = DefaultAssets(argv[0]);
  // The flag wins over the variable. The text is not checked here; if both are empty, the day is
  // left to the machine's calendar.
  if (o.today.empty()) {
    if (const char* env = std::getenv("TAPJUMP_TODAY"); env && *env) o.today = env;
  }
  o.saveDir = ResolveSaveDir(o.saveDir);
#if defined(TAPJUMP_HAS_WINDOW) && !defined(__EMSCRIPTEN__)
  o.cacheDir = tj::render::DefaultProgramCacheFolder();
#endif

  if (o.resetProgress) {
    std::filesystem::path file = o.saveDir / tj::SaveStore::kFileName;
    std::error_code ec;
    if (std::filesystem::exists(o.saveDir, ec)) {
      // Taking the lock shows whether another copy of the game is using the folder. Both refusals
      // return before anything is deleted.
      const tj::SaveFolderLock lock(o.saveDir);
      if (lock.GetState() == tj::SaveFolderLock::State::InUse) {
        std::cerr << "tapjump: not resetting: the save in " << o.saveDir.string()
                  << " is in use by another copy of the game\n";
        return 1;
      }
      if (lock.GetState() == tj::SaveFolderLock::State::Refused) {
        std::cerr << "tapjump: not resetting: " << lock.Error() << "\n";
        return 1;
      }
    }
    // remove has three outcomes: true when the file was deleted, false with an error when it could
    // not be, and false without one when there was no such file. The last is no failure: the run
    // goes on after a reset either way.
    if (std::filesystem::remove(file, ec)) {
      std::cout << "reset progress: deleted " << file.string() << "\n";
    } else if (ec) {
      std::cerr << "tapjump: could not delete " << file.string() << ": " << ec.message() << "\n";
      return 1;
    } else {
      std::cout << "reset progress: no save file at " << file.string() << "\n";
    }
  }

  if (check->count() > 0) {
    tj::check::CheckOptions c;
    // "all", or level numbers in decimal digits from 1 to kMaxLevel, as --level takes them;
    // --check-levels alone is every level too.
    bool all = false;
    for (const std::string& word : checkLevels) {
      // An empty word adds no level, and a list left empty asks for every level.
      if (word.empty()) continue;
      if (word == "all") {
        all = true;
        continue;
      }
      constexpr int kMaxLevel = 1000000;
      int n = 0;
      const char* end = word.data() + word.size();
      // from_chars alone would accept a minus sign, so the digits are checked separately. It reads
      // base 10, so "007" is simply 7 and needs no stripping of zeros as --level does.
      const bool digits = word.find_first_not_of("0123456789") == std::string::npos;
      auto [ptr, ec] = std::from_chars(word.data(), end, n);
      // A number too large for an int sets `ec`, and `ptr` short of `end` means text was left
      // over. The first bad word ends the run with 2, before any level is checked.
      if (!digits || ec != std::errc() || ptr != end || n < 1 || n > kMaxLevel) {
        std::cerr << "tapjump: --check-levels wants all or level numbers from 1 to " << kMaxLevel
                  << " (got \"" << word << "\")\n";
        return 2;
      }
      // Order and repeats are passed on as typed: "3 3" puts level 3 in the list twice.
      c.levels.push_back(n);
    }
    // "all" by itself leaves the list empty, just like giving no words, so only the mix with
    // numbers has to be refused.
    if (all && !c.levels.empty()) {
      std::cerr << "tapjump: --check-levels takes all or level numbers, not both\n";
      return 2;
    }
    if (jobs <= 0) {
#ifdef __EMSCRIPTEN__
      jobs = 1;  // a browser page has no cores to share out
#else
      // The cores this process may run on, so `taskset -c 0,1` means two.
      cpu_set_t set;
      // If the affinity mask cannot be read, the machine's thread count is used. That call may
      // return 0 when it does not know, which is why the result is raised to at least 1 below.
      jobs = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                         : static_cast<int>(std::thread::hardware_concurrency());
#endif
    }
    c.jobs = std::max(1, jobs);
    c.json = checkJson;
    c.search = checkSearch;
    c.limits.trialBudget = budget;
    c.human.trials = humanTrials;
    c.assetsDir = o.assetsDir;
    c.writeReplays = writeReplays;
    // Progress is asked for only when stderr is a terminal, so a redirected stderr is not given
    // it.
    c.progress = isatty(STDERR_FILENO) != 0;
    return tj::check::RunCheckLevels(c, std::cout, std::cerr);
  }

  if (o.headless) {
    // Only a warning: a scenario can run without a save on disk.
    if (o.saveDir.empty()) {
      std::cerr << "warning: no folder for the save file (neither HOME nor XDG_DATA_HOME is set, "
                   "TAPJUMP_SAVE_DIR is empty, and no --save-dir); the save is kept in memory for "
                   "this run only\n";
    }
    tj::headless::RunOptions run;
    run.start = tj::app::ChooseStart(o);
    run.assetsDir = o.assetsDir;
    run.saveDir = o.saveDir;
    run.adsAutomatic = o.adsAutomatic;
    run.language = o.language;
    run.extras = o.extras;
    run.today = o.today;
    if (!o.script.empty()) {
      // The whole script is read before the run starts, so an unreadable one is a usage error and
      // no frame has run.
      if (std::string error = tj::headless::ReadScriptSource(o.script, std::cin, run.script);
          !error.empty()) {
        std::cerr << "tapjump: " << error << "\n";
        return 2;
      }
      // The label stands before the line number in script errors, as in "stdin:3: ...".
      run.scriptLabel = o.script == "-" ? "stdin" : o.script;
    }
    tj::headless::RunResult result = tj::headless::Run(run, std::cout, std::cerr);
    // std::_Exit below skips the flushing of streams, so without this line the output printed
    // before a scripted crash could be lost.
    std::cout.flush();
    // A crash ends at once: nothing more is flushed, as a real crash would leave things.
    if (result.crashed) std::_Exit(0);
    return result.exitCode;
  }
#ifdef TAPJUMP_HAS_WINDOW
  o.extras = true;  // the window and the browser always have the extras
  // The options go over whole, with the folders already resolved and the extras switched on above.
  return tj::app::RunWindowApp(o);
#else
  std::cerr << "tapjump: this build has no window; run with --headless\n";
  return 1;
#endif
}
