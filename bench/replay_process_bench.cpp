// The level-5 replay run in process (the headless runner called directly) and as a whole
// `tapjump --headless` process: the second pays for starting a program, loading its
// libraries and reading the assets again. Their ratio is what a script or the level checker
// pays per run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "app/headless/headless_runner.h"

extern char** environ;

namespace {

const std::string kReplay = std::string(TAPJUMP_SOURCE_ASSETS) + "/replays/level05.txt";

void BM_Level5ReplayInProcess(benchmark::State& state) {
  std::ifstream in(kReplay);
  const std::string script((std::istreambuf_iterator<char>(in)), {});
  for (auto _ : state) {
    tj::headless::RunOptions run;
    run.start.kind = tj::app::StartChoice::Kind::Level;
    run.start.level = 5;
    run.assetsDir = TAPJUMP_SOURCE_ASSETS;
    run.script = script;
    std::ostringstream out, err;
    if (tj::headless::Run(run, out, err).exitCode != 0) state.SkipWithError("the replay failed");
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_Level5ReplayInProcess)->Unit(benchmark::kMillisecond);

#ifdef TAPJUMP_BINARY
void BM_Level5ReplayProcess(benchmark::State& state) {
  const std::string binary = TAPJUMP_BINARY;
  std::string a0 = binary, a1 = "--headless", a2 = "--level", a3 = "5", a4 = "--script", a5 = kReplay;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  // No save folder: the in-process run keeps its store in memory too. TAPJUMP_SAVE_DIR is
  // left as the caller set it.
  for (auto _ : state) {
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
BENCHMARK(BM_Level5ReplayProcess)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
