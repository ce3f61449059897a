// The save store killed mid-flush: a child process flushes in a loop and is killed at random
// moments; after each kill the save reads as one whole state the child wrote, never a torn
// or mixed one, and the next start leaves no temporary file behind.
//
// A few hundred kills by default; TAPJUMP_KILLS=N runs N (see README, "How it is tested").
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/store/save_store.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// State n of the child: every key is derived from n, so a mix of two states shows.
std::map<std::string, std::int32_t> State(std::int32_t n) {
  return {{"CoinAmount", n * 3}, {"CurrentLevel", n % 30}, {"Step", n}, {"SkinUsed", -n}};
}

[[noreturn]] void FlushForever(const std::filesystem::path& folder) {
  SaveStore store(folder);
  for (std::int32_t n = store.GetInt("Step", 0) + 1;; ++n) {
    for (const auto& [key, value] : State(n)) store.SetInt(key, value);
    if (!store.Flush()) ::_exit(3);
  }
}

int KillsWanted() {
  const char* env = std::getenv("TAPJUMP_KILLS");
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 300;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SaveStoreKillTest, AKillAtAnyMomentLeavesTheOldOrTheNewStateAndNoTemporaryFile) {
  TempDir dir;
  const std::filesystem::path folder = dir.Path() / "save";
  const std::filesystem::path file = folder / SaveStore::kFileName;
  const std::filesystem::path tmp = folder / (std::string(SaveStore::kFileName) + SaveStore::kTempSuffix);
  std::mt19937 random(20261223);
  const int kills = KillsWanted();
  std::int32_t last = 0;
  int midFlush = 0;  // kills that left a temporary file: the flush was cut short
  int advanced = 0;  // kills after which the save had moved on
  for (int kill = 0; kill < kills; ++kill) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) FlushForever(folder);
    // Mostly inside the first few flushes, sometimes before the child reads the save.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << status;

    if (std::filesystem::exists(tmp)) ++midFlush;
    std::map<std::string, std::int32_t> values;
    if (std::filesystem::exists(file)) {
      const std::string text = ReadAll(file);
      ASSERT_EQ(SaveStore::Parse(text, values), "") << "after kill " << kill << ":\n" << text;
      ASSERT_EQ(values, State(values["Step"])) << "after kill " << kill << ": a mixed state";
    }
    const std::int32_t step = values.empty() ? 0 : values["Step"];
    ASSERT_GE(step, last) << "after kill " << kill << ": an older state came back";
    if (step > last) ++advanced;
    last = step;

    // The next start: no temporary file stays, and the save is the one just checked.
    SaveStore next(folder);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp))) << "after kill " << kill;
    EXPECT_TRUE(next.SetAsidePath().empty());
    EXPECT_EQ(next.GetInt("Step", 0), step);
  }
  std::printf("kills survived: %d of %d (%d cut a flush short, %d after the save moved on; %d states written)\n",
              kills, kills, midFlush, advanced, last);
  EXPECT_GT(advanced, 0) << "no kill came after a whole flush: the harness tests nothing";
}

}  // namespace
}  // namespace tj::test
