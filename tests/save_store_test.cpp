// The save store: values survive a reopen, flushes are atomic, damaged files are set aside.
#include "platform/store/save_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_support.h"

namespace tj::test {
namespace {

// The tests drive SaveStore against real files in temporary folders: they write through one store,
// flush, and open another on the same folder to see what reached the disk. Damaged input goes into
// progress.sav before a store is constructed, because construction reads the file and sets a bad
// one aside. Standard error is captured around the steps expected to complain, and each capture
// ends before the next begins.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SaveStoreTest, ReadsWithFallbackAndSurvivesAReopen) {
  TempDir dir;
  {
    SaveStore store(dir.Path());
    EXPECT_EQ(store.GetInt("CoinAmount", 7), 7);
    EXPECT_FALSE(store.HasKey("CoinAmount"));
    store.SetInt("CoinAmount", -120);
    // The largest signed 32-bit value must come back unchanged; the out-of-range case below goes
    // past it with 99999999999.
    store.SetInt("CurrentLevel", 2147483647);
    EXPECT_EQ(store.GetInt("CoinAmount", 7), -120);
    ASSERT_TRUE(store.Flush());
    // Set after the flush, so destroying the store at the end of this block must not write it.
    store.SetInt("Unflushed", 1);
  }
  SaveStore again(dir.Path());
  EXPECT_EQ(again.GetInt("CoinAmount", 0), -120);
  EXPECT_EQ(again.GetInt("CurrentLevel", 0), 2147483647);
  EXPECT_FALSE(again.HasKey("Unflushed")) << "only flushed writes reach the disk";
  EXPECT_TRUE(again.SetAsidePath().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "progress.sav.tmp"));
}

TEST(SaveStoreTest, DamagedFilesAreReportedSetAsideAndTheGameStartsFromFallbacks) {
  struct Case {
    const char* name;
    // The nearly valid contents each break one part of a header line, key and value lines, and a
    // closing `end` with the entry count: `end 2` after one entry is refused.
    std::string content;
  } cases[] = {
      {"garbage", "\x01\x02garbage\xff\n"},
      {"truncated", "tapjump-save 1\nCoinAmount 50\n"},
      {"bad value", "tapjump-save 1\nCoinAmount fifty\nend 1\n"},
      {"count mismatch", "tapjump-save 1\nCoinAmount 50\nend 2\n"},
      {"empty", ""},
      {"out of range", "tapjump-save 1\nCoinAmount 99999999999\nend 1\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("progress.sav", c.content);
    testing::internal::CaptureStderr();
    SaveStore store(dir.Path());
    std::string err = testing::internal::GetCapturedStderr();
    // Getting 3 rather than 50 shows that no entry of a refused file is kept, even where its own
    // line was readable.
    EXPECT_EQ(store.GetInt("CoinAmount", 3), 3) << c.name;
    EXPECT_NE(err.find((dir.Path() / "progress.sav").string()), std::string::npos) << c.name;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": one line\n" << err;
    ASSERT_FALSE(store.SetAsidePath().empty()) << c.name;
    EXPECT_EQ(ReadAll(store.SetAsidePath()), c.content) << c.name << ": kept as it was";
    // The next flush writes a sound file again.
    store.SetInt("CoinAmount", 9);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(SaveStore(dir.Path()).GetInt("CoinAmount", 0), 9);
  }
}

TEST(SaveStoreTest, ASecondDamagedFileDoesNotOverwriteTheFirstOneSetAside) {
  TempDir dir;
  dir.Write("progress.sav", "first");
  testing::internal::CaptureStderr();
  SaveStore first(dir.Path());
  dir.Write("progress.sav", "second");
  SaveStore second(dir.Path());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadAll(first.SetAsidePath()), "first");
  EXPECT_EQ(ReadAll(second.SetAsidePath()), "second");
}

TEST(SaveStoreTest, KeysThatWouldBreakTheFileAreRefused) {
  SaveStore store;
  testing::internal::CaptureStderr();
  store.SetInt("two words", 1);
  store.SetInt("new\nline", 1);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(store.Values().empty());
}

// The hook is how the browser build learns that there is something new to keep: it must hear
// of every flush that reached the file, and of no other.
TEST(SaveStoreTest, TheWrittenHookHearsOnlyOfFlushesThatReachedTheFile) {
  TempDir dir;
  int written = 0;
  SaveStore store(dir.Path());
  store.SetWrittenHook([&] { ++written; });
  store.SetInt("CurrentLevel", 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(written, 1);

  // The folder goes and a plain file takes its name: the next flush cannot write.
  std::filesystem::remove_all(dir.Path());
  // The temporary stream closes at the end of the statement, so the plain file is in place before
  // the flush. TempDir's remove_all removes a plain file as well as a folder.
  std::ofstream(dir.Path()) << "not a folder";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.Flush());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, 1) << "a refused flush has nothing new to keep";

  // This hook shares the counter, so a wrong call would raise it to 2, although the flush itself
  // still reports success.
  SaveStore memoryOnly;
  memoryOnly.SetWrittenHook([&] { ++written; });
  EXPECT_TRUE(memoryOnly.Flush());
  EXPECT_EQ(written, 1) << "a store with no file writes nothing";
}

}  // namespace
}  // namespace tj::test
