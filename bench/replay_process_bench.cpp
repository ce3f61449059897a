// The level-5 replay run in process (the headless runner called directly) and as a whole
// `tapjump --headless` process: the second pays for starting a program, loading its
// libraries and reading the assets again. Their ratio is what a script or the level checker
// pays per run. Both start from a fresh save folder of their own and write the save there, as
// a run of the program always does; neither touches the user's save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/headless/headless_runner.h"

extern char** environ;

namespace {

const std::string kReplay = std::string(TAPJUMP_SOURCE_ASSETS) + "/replays/level05.txt";

// A save folder of the benchmark's own, emptied before each run and removed at the end.
class FreshSaveFolder {
 public:
  explicit FreshSaveFolder(const char* what)
      : path_(std::filesystem::temp_directory_path() /
              ("tapjump_bench." + std::to_string(getpid()) + "." + what)) {}
  ~FreshSaveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Empty() {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    return path_;
  }

 private:
  std::filesystem::path path_;
};

void BM_Level5ReplayInProcess(benchmark::State& state) {
  std::ifstream in(kReplay);
  const std::string script((std::istreambuf_iterator<char>(in)), {});
  FreshSaveFolder save("in");
  for (auto _ : state) {
    state.PauseTiming();
    tj::headless::RunOptions run;
    run.start.kind = tj::app::StartChoice::Kind::Level;
    run.start.level = 5;
    run.assetsDir = TAPJUMP_SOURCE_ASSETS;
    run.script = script;
    run.saveDir = save.Empty();
    state.ResumeTiming();
    std::ostringstream out, err;
    if (tj::headless::Run(run, out, err).exitCode != 0) state.SkipWithError("the replay failed");
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_Level5ReplayInProcess)->Unit(benchmark::kMillisecond);

#ifdef TAPJUMP_BINARY
void BM_Level5ReplayProcess(benchmark::State& state) {
  FreshSaveFolder save("process");
  std::string saveDir = save.Empty().string();
  const std::string binary = TAPJUMP_BINARY;
  std::string a0 = binary, a1 = "--headless", a2 = "--level", a3 = "5", a4 = "--script", a5 = kReplay,
              a6 = "--save-dir";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(),
                  a6.data(), saveDir.data(), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    state.PauseTiming();
    save.Empty();
    state.ResumeTiming();
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &files, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start tapjump");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the replay failed");
  }
  posix_spawn_file_actions_destroy(&files);
}
// The work is in the child: the wall clock is what counts.
BENCHMARK(BM_Level5ReplayProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
