// The level checker run as a player's tool over what it reads and writes: replays that are
// not plain files, replay folders it cannot write into, level numbers out of range, and a
// checker process stopped by a signal. Each run has a deadline, so a checker that waits for
// ever on a pipe fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_support.h"

namespace tj::test {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = TAPJUMP_SOURCE_ASSETS;
constexpr const char* kWrittenMark = "# Written by tapjump --check-levels.";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The game executable started with `args`, output to files in `dir`; its address space is
// capped at 2 GiB (not under a sanitizer, which reserves far more), so a checker that reads
// without a bound is stopped instead of taking the machine's memory.
pid_t StartGame(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<std::string> all = {TAPJUMP_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!kSanitized) {
      rlimit cap{2UL << 30, 2UL << 30};
      ::setrlimit(RLIMIT_AS, &cap);
    }
    std::freopen("/dev/null", "r", stdin);
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for `pid` at most `seconds`; a run still going then is killed and fails the test.
GameRun FinishGame(pid_t pid, const fs::path& dir, int seconds = 60) {
  GameRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (got < 0 || std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the checker did not end within " << seconds << " s";
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.status = 128 + WTERMSIG(status);
  run.out = ReadFile(dir / "stdout");
  run.err = ReadFile(dir / "stderr");
  return run;
}

GameRun RunChecker(const std::vector<std::string>& args, const fs::path& dir) {
  return FinishGame(StartGame(args, dir), dir);
}

// The lines of `text` that hold `part`.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

// A copy of the shipped assets whose build list has only levels 1 and 2, and whose level 1
// replay carries the checker's mark (so a check that wins with it writes it out again).
class CheckerFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(kAssets, assets, fs::copy_options::recursive);
    nlohmann::json build = nlohmann::json::parse(ReadFile(assets / "scenes" / "build.json"));
    build["levels"] = nlohmann::json::array({build["levels"][0], build["levels"][1]});
    std::ofstream(assets / "scenes" / "build.json") << build.dump();
    const std::string replay = ReadFile(kAssets / "replays" / "level01.txt");
    ASSERT_FALSE(replay.empty());
    std::ofstream(assets / "replays" / "level01.txt") << kWrittenMark << "\n" << replay;
  }

  TempDir work;
  const fs::path assets = work.Path() / "assets";
};

TEST_F(CheckerFilesTest, AReplayThatIsNotAPlainFileIsRefusedInOneLineAndTheLevelSearched) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& replay);
    const char* refusal;
  };
  const Case cases[] = {
      {"a pipe by name", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "is not a regular file"},
      {"a link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "is not a regular file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
      {"a file over the size bound",
       [](const fs::path& p) {
         std::ofstream(p) << "frames 1\n";
         fs::resize_file(p, 5 * 1024 * 1024);
       },
       "is over 4 MiB"},
  };
  const fs::path replay = assets / "replays" / "level01.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(replay);
    c.make(replay);
    GameRun run = RunChecker({"--check-levels", "1", "--budget", "20", "--jobs", "1", "--json",
                              "--assets", assets.string()},
                             work.Path());
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> named = LinesWith(run.err, replay.string());
    ASSERT_EQ(named.size(), 1u) << run.err;
    EXPECT_EQ(named[0], "tapjump: level 1: the replay " + replay.string() + " " + c.refusal)
        << run.err;
    // The level is searched all the same (here on a budget too small to find the win).
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["levels"][0]["budgetSpent"], true) << run.out;
  }
}

TEST_F(CheckerFilesTest, WritingAReplayGoesThroughATemporaryFileAndAFailureIsNamed) {
  const fs::path written = work.Path() / "written";
  fs::create_directory(written);
  fs::create_directory(work.Path() / "blocked");
  std::ofstream(work.Path() / "a-file") << "not a folder";
  struct Case {
    const char* name;
    fs::path folder;
    void (*make)(const fs::path& target);  // what stands at the target before the run
    const char* problem;                   // empty: the replay is written
  };
  const Case cases[] = {
      {"a folder that does not exist", work.Path() / "nowhere" / "dir", nullptr,
       "cannot write"},
      {"a file where the folder should be", work.Path() / "a-file", nullptr, "Not a directory"},
      {"a pipe by name at the target",
       work.Path() / "blocked", [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0644), 0); },
       "is not a regular file"},
      {"a folder at the target", work.Path() / "blocked",
       [](const fs::path& t) { fs::create_directory(t); }, "is a folder, not a file"},
      {"a plain folder", written, nullptr, ""},
      {"over a replay the checker wrote before", written,
       [](const fs::path& t) { std::ofstream(t) << kWrittenMark << "\nframes 1\n"; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = c.folder / "level01.txt";
    std::error_code ec;
    fs::remove_all(target, ec);
    if (c.make) c.make(target);
    GameRun run = RunChecker({"--check-levels", "1", "--jobs", "1", "--json", "--write-replays",
                              c.folder.string(), "--assets", assets.string()},
                             work.Path());
    const nlohmann::json level = nlohmann::json::parse(run.out)["levels"][0];
    if (*c.problem) {
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_FALSE(level.contains("written")) << run.out;
      const std::vector<std::string> named = LinesWith(run.err, target.string());
      ASSERT_EQ(named.size(), 1u) << run.err;
      EXPECT_EQ(named[0].rfind("tapjump: level 1: ", 0), 0u) << named[0];
      EXPECT_NE(named[0].find(c.problem), std::string::npos) << named[0];
      EXPECT_NE(level.value("writeProblem", ""), "") << run.out;
      // What stood at the target is left as it was.
      EXPECT_EQ(fs::exists(fs::symlink_status(target)), c.make != nullptr);
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(level["written"], target.string()) << run.out;
      const std::string text = ReadFile(target);
      EXPECT_EQ(text.rfind("# Wins level 1:", 0), 0u) << text;
      EXPECT_EQ((fs::status(target).permissions() & fs::perms::others_read), fs::perms::others_read);
    }
    if (fs::is_directory(c.folder)) {
      for (const fs::directory_entry& e : fs::directory_iterator(c.folder)) {
        EXPECT_EQ(e.path().filename(), "level01.txt") << "left behind: " << e.path();
      }
    }
  }
}

TEST_F(CheckerFilesTest, AReplayTheCheckerDidNotWriteIsKept) {
  const fs::path folder = work.Path() / "mine";
  fs::create_directory(folder);
  std::ofstream(folder / "level01.txt") << "frames 5\n";
  GameRun run = RunChecker({"--check-levels", "1", "--jobs", "1", "--write-replays",
                            folder.string(), "--assets", assets.string()},
                           work.Path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("kept " + (folder / "level01.txt").string()), std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile(folder / "level01.txt"), "frames 5\n");
}

TEST_F(CheckerFilesTest, LevelNumbersAreRangedAndAllMeansEveryLevel) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* message;  // in the errors; empty: none expected
  };
  const Case cases[] = {
      {{"4294967297"}, 2, "(got \"4294967297\")"},
      {{"99999999999"}, 2, "(got \"99999999999\")"},
      {{"1000001"}, 2, "(got \"1000001\")"},
      {{"-1"}, 2, "(got \"-1\")"},
      {{"+2"}, 2, "(got \"+2\")"},
      {{"1.5"}, 2, "(got \"1.5\")"},
      {{"0x2"}, 2, "(got \"0x2\")"},
      {{"0"}, 2, "(got \"0\")"},
      {{"3"}, 2, "the game has 2 levels"},
      {{"all", "1"}, 2, "all or level numbers, not both"},
      {{"all"}, 0, ""},
      {{"02", "1"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    std::vector<std::string> args = {"--check-levels"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    for (const char* more : {"--jobs", "2", "--json", "--assets"}) args.push_back(more);
    args.push_back(assets.string());
    GameRun run = RunChecker(args, work.Path());
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.message) {
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    } else {
      const nlohmann::json doc = nlohmann::json::parse(run.out);
      EXPECT_EQ(doc["levels"].size(), 2u) << run.out;
    }
  }
}

// The pids of the live children of `parent`, from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = ReadFile(e.path() / "stat");
    // "pid (command) state ppid ...": the command may hold spaces, so read after its ")".
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    pid_t ppid = 0;
    if (rest >> state >> ppid && ppid == parent && state != 'Z') {
      children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return children;
}

TEST(CheckerStopTest, ACheckerProcessStoppedByASignalIsReportedAsSuch) {
  for (int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    TempDir work;
    // The last level's search, with a budget it will not spend: it runs for minutes, so the
    // child is stopped in the middle of it.
    pid_t checker = StartGame({"--check-levels", "30", "--search", "--jobs", "1", "--budget",
                               "100000000", "--json", "--assets", kAssets.string()},
                              work.Path());
    std::vector<pid_t> children;
    for (int i = 0; i < 1000 && children.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      children = ChildrenOf(checker);
    }
    ASSERT_EQ(children.size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(::kill(children[0], signal), 0);
    GameRun run = FinishGame(checker, work.Path());
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string stop = "a checker process was stopped by signal " + std::to_string(signal);
    const std::vector<std::string> named = LinesWith(run.err, "level 30");
    ASSERT_EQ(named.size(), 1u) << run.err;
    EXPECT_EQ(named[0].rfind("tapjump: level 30 (Level30): not checked: " + stop, 0), 0u)
        << run.err;
    EXPECT_EQ(run.err.find("cannot be played"), std::string::npos) << run.err;
    const nlohmann::json level = nlohmann::json::parse(run.out)["levels"][0];
    EXPECT_EQ(level["stopSignal"], signal) << run.out;
    EXPECT_FALSE(level["found"].get<bool>());
  }
}

}  // namespace
}  // namespace tj::test
