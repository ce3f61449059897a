// The save store: values survive a reopen, flushes are atomic, damaged files are set aside.
#include "platform/store/save_store.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/store/save_lock.h"

#include "tests/test_support.h"

namespace tj::test {
namespace {

// Binary mode keeps the bytes as they are. A missing file gives "" just like an empty one, so
// callers that care ask for existence separately.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SaveStoreTest, ReadsWithFallbackAndSurvivesAReopen) {
  TempDir dir;
  {
    // The store's scope ends before the folder is opened again, so the second store can know only
    // what is on disk. It also shows that the destructor does not flush.
    SaveStore store(dir.Path());
    // Reading with a fallback must not create the key, which the HasKey check after it confirms.
    EXPECT_EQ(store.GetInt("CoinAmount", 7), 7);
    EXPECT_FALSE(store.HasKey("CoinAmount"));
    store.SetInt("CoinAmount", -120);
    // The largest value an int32 holds, to show that the top of the range is written and read back
    // whole.
    store.SetInt("CurrentLevel", 2147483647);
    EXPECT_EQ(store.GetInt("CoinAmount", 7), -120);
    ASSERT_TRUE(store.Flush());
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
    // Broken in one way or another: "count mismatch", for example, has one entry while its end
    // line promises two.
    std::string content;
  } cases[] = {
      {"garbage", "\x01\x02garbage\xff\n"},
      {"truncated", "tapjump-save 1\nCoinAmount 50\n"},
      {"bad value", "tapjump-save 1\nCoinAmount fifty\nend 1\n"},
      {"count mismatch", "tapjump-save 1\nCoinAmount 50\nend 2\n"},
      {"empty", ""},
      {"out of range", "tapjump-save 1\nCoinAmount 99999999999\nend 1\n"},
      {"bad checksum", "tapjump-save 1\nCoinAmount 50\nend 1 00000000\n"},
      {"short checksum", "tapjump-save 1\nCoinAmount 50\nend 1 abc\n"},
      {"text after the end", "tapjump-save 1\nend 0\nCoinAmount 50\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("progress.sav", c.content);
    // Loading and setting aside both happen in the constructor, so the capture has to surround it.
    testing::internal::CaptureStderr();
    SaveStore store(dir.Path());
    std::string err = testing::internal::GetCapturedStderr();
    // The fallback 3 differs from the 50 in several of the files, so a value kept from a half-read
    // file would show.
    EXPECT_EQ(store.GetInt("CoinAmount", 3), 3) << c.name;
    EXPECT_NE(err.find((dir.Path() / "progress.sav").string()), std::string::npos) << c.name;
    // Counting newlines holds the report to a single line, whatever bytes the file contained.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": one line\n" << err;
    ASSERT_FALSE(store.SetAsidePath().empty()) << c.name;
    EXPECT_EQ(ReadAll(store.SetAsidePath()), c.content) << c.name << ": kept as it was";
    // The next flush writes a sound file again.
    store.SetInt("CoinAmount", 9);
    ASSERT_TRUE(store.Flush());
    // The damaged file no longer occupies the save's name, so the flush writes a new one there,
    // and a fresh store must accept it.
    EXPECT_EQ(SaveStore(dir.Path()).GetInt("CoinAmount", 0), 9);
  }
}

TEST(SaveStoreTest, ASecondDamagedFileDoesNotOverwriteTheFirstOneSetAside) {
  TempDir dir;
  dir.Write("progress.sav", "first");
  testing::internal::CaptureStderr();
  SaveStore first(dir.Path());
  // Written after the first store has moved its file away, so the second store meets a damaged
  // save of its own. Both contents must survive, which requires two different names.
  dir.Write("progress.sav", "second");
  SaveStore second(dir.Path());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadAll(first.SetAsidePath()), "first");
  EXPECT_EQ(ReadAll(second.SetAsidePath()), "second");
}

// Opening a pipe that has no writer blocks an ordinary reader, and /dev/zero has no end. A store
// that read first and looked at the kind of file later would hang here instead of failing.
TEST(SaveStoreTest, ThingsThatAreNotARegularSaveFileAreSetAsideAtOnce) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. They return void,
    // which the ASSERT in the pipe case requires.
    void (*make)(const std::filesystem::path& file);
    const char* fault;
  } cases[] = {
      {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
       "is a folder, not a save file"},
      {"pipe", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "is not a regular file"},
      {"endless device", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
       "is not a regular file"},
      {"symlink loop", [](const std::filesystem::path& f) { std::filesystem::create_symlink(f, f); },
       "cannot be read"},
      {"oversized", [](const std::filesystem::path& f) {
         // The header line adds 15 bytes to the filling, so the file is over the limit by that
         // much.
         std::ofstream(f) << "tapjump-save 1\n" << std::string(SaveStore::kMaxFileBytes, '#');
       }, "far too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path file = dir.Path() / SaveStore::kFileName;
    c.make(file);
    testing::internal::CaptureStderr();
    SaveStore store(dir.Path());
    std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(err.rfind("warning: save file " + file.string() + " ", 0), 0u) << err;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(store.Values().empty());
    ASSERT_FALSE(store.SetAsidePath().empty()) << err;
    // symlink_status looks at the entry itself. Following the link would fail for the loop,
    // although the link was moved as it should be.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(store.SetAsidePath())));
    store.SetInt("CoinAmount", 4);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(SaveStore(dir.Path()).GetInt("CoinAmount", 0), 4);
  }
}

// Runs `body` on a thread of its own whose effective capabilities lack the two that let root
// read and search any folder (capabilities belong to each thread), so permission bits bind that
// thread as they bind any player; other threads keep theirs. Returns why they could not be
// dropped, or "" once `body` has run.
std::string RunBoundByPermissions(const std::function<void()>& body) {
  // Written by the thread and read after join, which orders the two, so no lock is needed.
  std::string failure;
  std::thread([&] {
    // Pid 0 in the header means the calling thread. Version 3 splits the capability sets over two
    // 32-bit words, hence the array.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // The current sets are read first, so the write below changes two bits and leaves the rest as
    // they were.
    if (::syscall(SYS_capget, &header, data) != 0) {
      failure = std::string("capget: ") + std::strerror(errno);
      return;
    }
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
      // The index picks the word and the mask picks the bit in it. Only the effective set is
      // reduced, and nothing has to be restored because the thread ends after the body.
      data[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
    }
    if (::syscall(SYS_capset, &header, data) != 0) {
      failure = std::string("capset: ") + std::strerror(errno);
      return;
    }
    // Reached only when both system calls succeeded. An exception leaving the body would end the
    // whole program, as it runs on a thread of its own.
    body();
  }).join();
  return failure;
}

TEST(SaveStoreTest, AFolderThatCannotBeSearchedIsReportedAndNotWrittenOver) {
  TempDir dir;
  const std::filesystem::path folder = dir.Path() / "save";
  {
    SaveStore store(folder);
    store.SetInt("CoinAmount", 12);
    ASSERT_TRUE(store.Flush());
  }
  // Read permission alone lets the folder be listed, but without the search bit no file inside it
  // can be opened by name.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read);
  std::string err;
  // Starts as true so that the check below passes only if the store really answered false.
  bool writes = true;
  const std::string failure = RunBoundByPermissions([&] {
    testing::internal::CaptureStderr();
    SaveStore store(folder);
    err = testing::internal::GetCapturedStderr();
    writes = store.Writes();
  });
  // Restored before the possible skip, so that the folder can be opened again below and cleared
  // away on either path.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  if (!failure.empty()) GTEST_SKIP() << "permission bits cannot be made to bind: " << failure;
  const std::string file = (folder / SaveStore::kFileName).string();
  EXPECT_EQ(err.rfind("warning: save file " + file + " ", 0), 0u) << err;
  EXPECT_NE(err.find("cannot be read (Permission denied)"), std::string::npos) << err;
  EXPECT_FALSE(writes);
  // The save could not be read, which is not the same as damaged: the old value must still be
  // there, with no file set aside.
  EXPECT_EQ(SaveStore(folder).GetInt("CoinAmount", 0), 12);
  EXPECT_FALSE(std::filesystem::exists(folder / (std::string(SaveStore::kFileName) + ".damaged")));
}

TEST(SaveStoreTest, EverySingleBitFlipOfASaveIsNoticed) {
  TempDir dir;
  {
    SaveStore store(dir.Path());
    store.SetInt("CoinAmount", 150);
    store.SetInt("CurrentLevel", 3);
    store.SetInt("SkinUsed", 2);
    ASSERT_TRUE(store.Flush());
  }
  const std::filesystem::path file = dir.Path() / SaveStore::kFileName;
  const std::string sound = ReadAll(file);
  // Goes through the file bit by bit, the end line and its checksum included. A flip can leave
  // well-formed text: the lowest bit turns the last digit of 150 into 1, giving 151, which only
  // the checksum can tell from a real value.
  for (std::size_t bit = 0; bit < sound.size() * 8; ++bit) {
    std::string flipped = sound;
    // Bit 19, for example, is bit 3 of byte 2.
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    std::map<std::string, std::int32_t> values;
    EXPECT_NE(SaveStore::Parse(flipped, values), "") << "bit " << bit << " of\n" << flipped;
  }
}

TEST(SaveStoreTest, FilesWithoutAChecksumStillLoadAndAFlushAddsOne) {
  TempDir dir;
  // An end line with no checksum is accepted, whereas a wrong or short one counts as damage in the
  // test of damaged files.
  dir.Write("progress.sav", "tapjump-save 1\nCoinAmount 50\nCurrentLevel 2\nend 2\n");
  SaveStore store(dir.Path());
  EXPECT_TRUE(store.SetAsidePath().empty());
  EXPECT_EQ(store.GetInt("CoinAmount", 0), 50);
  EXPECT_EQ(store.GetInt("CurrentLevel", 0), 2);
  ASSERT_TRUE(store.Flush());
  const std::string text = ReadAll(store.FilePath());
  EXPECT_EQ(text.rfind("tapjump-save 1\nCoinAmount 50\nCurrentLevel 2\nend 2 ", 0), 0u) << text;
  // The 9 extra bytes are the eight characters of the checksum and the newline.
  EXPECT_EQ(text.size(), std::string("tapjump-save 1\nCoinAmount 50\nCurrentLevel 2\nend 2 ").size() + 9);
}

TEST(SaveStoreTest, TheTemporaryFileIsCreatedAfreshAndNeverWrittenThroughASymlink) {
  TempDir dir;
  const std::filesystem::path tmp = dir.Path() / "progress.sav.tmp";
  const std::filesystem::path victim = dir.Path() / "victim.txt";
  dir.Write("victim.txt", "precious");
  SaveStore store(dir.Path());
  // The order matters: opening a store clears a leftover temporary file, so a link made earlier
  // would be gone before the flush could meet it.
  std::filesystem::create_symlink(victim, tmp);  // planted after the store opened
  store.SetInt("CoinAmount", 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ReadAll(victim), "precious");
  // Looks at the link itself, so one that was left in place would be noticed whatever it points
  // to.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp)));
  EXPECT_EQ(SaveStore(dir.Path()).GetInt("CoinAmount", 0), 1);
}

TEST(SaveStoreTest, ATemporaryFileLeftByAKilledFlushIsGoneAfterTheNextStart) {
  TempDir dir;
  // Cut off in the middle of a key, as by an interrupted write. It must be removed without its
  // content being taken as a save.
  dir.Write("progress.sav.tmp", "tapjump-save 1\nCoinAm");
  SaveStore store(dir.Path());
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "progress.sav.tmp"));
  EXPECT_TRUE(store.Values().empty());
}

TEST(SaveStoreTest, AReadOnlyStoreReadsButNeverWritesMovesOrCleansUp) {
  TempDir dir;
  dir.Write("progress.sav.tmp", "another copy's flush in progress");
  {
    SaveStore owner(dir.Path() / "a");
    owner.SetInt("CoinAmount", 5);
    ASSERT_TRUE(owner.Flush());
  }
  SaveStore reader(dir.Path() / "a", SaveStore::Access::ReadOnly);
  EXPECT_EQ(reader.GetInt("CoinAmount", 0), 5);
  reader.SetInt("CoinAmount", 6);
  // On a read-only store Flush returns true although nothing is written. Writes() is what tells
  // whether a store saves.
  EXPECT_TRUE(reader.Flush());
  EXPECT_EQ(SaveStore(dir.Path() / "a").GetInt("CoinAmount", 0), 5);

  dir.Write("b/progress.sav", "garbage");
  dir.Write("b/progress.sav.tmp", "partial");
  testing::internal::CaptureStderr();
  // The same damage that a writing store would set aside. Here the report says that the file
  // stays, and both the save and the temporary file must keep their bytes.
  SaveStore damaged(dir.Path() / "b", SaveStore::Access::ReadOnly);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("left as it is"), std::string::npos) << err;
  EXPECT_TRUE(damaged.SetAsidePath().empty());
  EXPECT_EQ(ReadAll(dir.Path() / "b/progress.sav"), "garbage");
  EXPECT_EQ(ReadAll(dir.Path() / "b/progress.sav.tmp"), "partial");
}

TEST(SaveStoreTest, WhatAFileReadsWrittenAndReadAgainIsTheSame) {
  // A fixed seed gives the same 200 rounds on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::map<std::string, std::int32_t> values;
    // From none to five keys, so the empty save is covered too. A key that is drawn twice simply
    // keeps the later value.
    for (int k = static_cast<int>(random() % 6); k > 0; --k) {
      std::string key = "K";
      // Adds up to four characters from '!' to '~', the printable ones without the space, which
      // separates key from value in the file.
      for (int n = static_cast<int>(random() % 5); n > 0; --n) key += static_cast<char>('!' + random() % 94);
      // The 32 random bits are read as a signed number, so negative values come up as well.
      values[key] = static_cast<std::int32_t>(random());
    }
    std::map<std::string, std::int32_t> back;
    ASSERT_EQ(SaveStore::Parse(SaveStore::Serialize(values), back), "");
    EXPECT_EQ(back, values);
  }
}

TEST(SaveFolderLockTest, OneHolderAtATimeAndTheLockEndsWithItsHolder) {
  TempDir dir;
  {
    SaveFolderLock first(dir.Path() / "save");
    EXPECT_EQ(first.GetState(), SaveFolderLock::State::Held);
    // A second lock in the same process is refused too, so the lock belongs to the object that
    // took it and not to the process.
    SaveFolderLock second(dir.Path() / "save");
    EXPECT_EQ(second.GetState(), SaveFolderLock::State::InUse);
    // The lock passes to the new object. The moved-from one must not release it when it is
    // destroyed.
    SaveFolderLock moved(std::move(first));
    EXPECT_EQ(SaveFolderLock(dir.Path() / "save").GetState(), SaveFolderLock::State::InUse)
        << "a moved lock is still held";
  }
  // All the holders have left their scope, so the folder can be locked again.
  EXPECT_EQ(SaveFolderLock(dir.Path() / "save").GetState(), SaveFolderLock::State::Held);
}

TEST(SaveFolderLockTest, TheSecondStoreOpenedUnderTheLockIsReadOnly) {
  TempDir dir;
  // Declared before the stores and therefore destroyed after them, so each lock lasts as long as
  // the store opened under it.
  SaveFolderLock firstLock, secondLock;
  SaveStore first = OpenLockedStore(dir.Path(), firstLock);
  first.SetInt("CoinAmount", 3);
  ASSERT_TRUE(first.Flush());
  testing::internal::CaptureStderr();
  SaveStore second = OpenLockedStore(dir.Path(), secondLock);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("in use by another copy"), std::string::npos) << err;
  EXPECT_FALSE(second.Writes());
  // Being refused the lock costs the second copy only its writing: the value flushed by the first
  // is still read.
  EXPECT_EQ(second.GetInt("CoinAmount", 0), 3);
  EXPECT_TRUE(first.Writes());
}

TEST(SaveFolderLockTest, ALockFileThatIsNotARegularFileOfOursMeansRunningWithoutSaving) {
  struct Case {
    const char* name;
    // Gets the lock's path and a second path outside the lock, which serves as the target of the
    // link cases.
    void (*make)(const std::filesystem::path& lock, const std::filesystem::path& elsewhere);
    const char* fault;
  } cases[] = {
      {"a folder",
       [](const std::filesystem::path& l, const std::filesystem::path&) {
         std::filesystem::create_directory(l);
       },
       "is a folder"},
      {"a link to a file elsewhere",
       [](const std::filesystem::path& l, const std::filesystem::path& e) {
         std::ofstream(e) << "someone else's";
         std::filesystem::create_symlink(e, l);
       },
       "is a symbolic link"},
      {"a link to nothing",
       [](const std::filesystem::path& l, const std::filesystem::path& e) {
         // The target does not exist. Creating the lock file through this link would make it,
         // which the existence check at the end would show.
         std::filesystem::create_symlink(e, l);
       },
       "is a symbolic link"},
      {"a pipe",
       [](const std::filesystem::path& l, const std::filesystem::path&) {
         ASSERT_EQ(::mkfifo(l.c_str(), 0600), 0);
       },
       "is not a regular file"},
      {"a file of another user's",
       [](const std::filesystem::path& l, const std::filesystem::path&) {
         std::ofstream(l) << "";
         // Only root can give a file away; elsewhere the case is the same as a plain lock.
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(l.c_str(), 65534, 65534), 0);
         }
       },
       "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without root the file would stay the player's own and be an ordinary lock file, so this case
    // is passed over.
    if (std::string(c.name) == "a file of another user's" && ::geteuid() != 0) continue;
    TempDir dir;
    const std::filesystem::path lockFile = dir.Path() / SaveFolderLock::kFileName;
    const std::filesystem::path elsewhere = dir.Path() / "elsewhere";
    {
      // The save is made before the lock path is spoiled, so there is a known value to read and
      // there are known bytes to compare with.
      SaveStore before(dir.Path());
      before.SetInt("CoinAmount", 8);
      ASSERT_TRUE(before.Flush());
    }
    const std::string saved = ReadAll(dir.Path() / SaveStore::kFileName);
    c.make(lockFile, elsewhere);
    const bool elsewhereExisted = std::filesystem::exists(elsewhere);
    // Both rounds must be refused for the same reason: the second must not find a lock left by the
    // first or report another copy.
    for (int copy = 0; copy < 2; ++copy) {  // both copies of the game, one after the other
      SaveFolderLock lock;
      testing::internal::CaptureStderr();
      SaveStore store = OpenLockedStore(dir.Path(), lock);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(lock.GetState(), SaveFolderLock::State::Refused);
      EXPECT_EQ(err.rfind("tapjump: cannot lock the save in " + dir.Path().string() + ": ", 0), 0u)
          << err;
      EXPECT_NE(err.find(lockFile.string() + " " + c.fault), std::string::npos) << err;
      EXPECT_NE(err.find("runs without saving"), std::string::npos) << err;
      EXPECT_EQ(err.find("in use by another copy"), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_FALSE(store.Writes());
      EXPECT_EQ(store.GetInt("CoinAmount", 0), 8) << "the save is still read";
      // A different value each round, so a write that got through would change the bytes compared
      // below.
      store.SetInt("CoinAmount", 9 + copy);
      store.Flush();
    }
    EXPECT_EQ(ReadAll(dir.Path() / SaveStore::kFileName), saved);
    EXPECT_EQ(std::filesystem::exists(elsewhere), elsewhereExisted) << "nothing made through a link";
    if (elsewhereExisted) {
      EXPECT_EQ(ReadAll(elsewhere), "someone else's");
    }
  }
}

TEST(SaveFolderLockTest, ALockFileRemovedOrReplacedIsNoticedAtTheNextFlush) {
  struct Case {
    const char* name;
    bool secondCopy;  // another copy starts after the lock file went, and takes a new one
    bool replaceByFolder;
    // What the first flush after the loss must return, and also what Writes() must say from then
    // on.
    bool firstKeepsSaving;
    const char* news;
  } cases[] = {
      {"removed, and no other copy", false, false, true, "it is locked again"},
      {"removed, and a second copy took a new lock", true, false, false,
       "another copy of the game now holds it; this copy stops saving"},
      {"replaced by a folder", false, true, false, "is a folder; this copy stops saving"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path lockFile = dir.Path() / SaveFolderLock::kFileName;
    SaveFolderLock firstLock, secondLock;
    SaveStore first = OpenLockedStore(dir.Path(), firstLock);
    first.SetInt("CoinAmount", 1);
    ASSERT_TRUE(first.Flush());
    // Removing the file tells the first copy nothing. It finds out only when its next flush looks
    // at the lock file again.
    std::filesystem::remove(lockFile);
    if (c.replaceByFolder) std::filesystem::create_directory(lockFile);
    // Optional because only one case opens a second store, and it has to stay open until the end
    // of the round.
    std::optional<SaveStore> second;
    if (c.secondCopy) {
      second = OpenLockedStore(dir.Path(), secondLock);
      ASSERT_EQ(secondLock.GetState(), SaveFolderLock::State::Held);
      second->SetInt("CoinAmount", 200);
      ASSERT_TRUE(second->Flush());
    }
    first.SetInt("CoinAmount", 2);
    testing::internal::CaptureStderr();
    const bool written = first.Flush();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, c.firstKeepsSaving);
    EXPECT_EQ(first.Writes(), c.firstKeepsSaving);
    EXPECT_EQ(err.rfind("warning: the lock file " + lockFile.string() + " ", 0), 0u) << err;
    EXPECT_NE(err.find(c.news), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // Said once: the next flush is quiet (and, once the store no longer writes, it writes
    // nothing, as a read-only store does).
    first.SetInt("CoinAmount", 3);
    testing::internal::CaptureStderr();
    // A store that has stopped saving returns false from the flush that notices the loss and true
    // from later ones, as a read-only store does.
    EXPECT_TRUE(first.Flush());
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    // The first store's latest value if it still saves. Otherwise it is 200 from the second copy
    // or, with no second copy, the 1 flushed before the lock file went; the 2 and the 3 must not
    // arrive.
    const int expected = c.firstKeepsSaving ? 3 : c.secondCopy ? 200 : 1;
    // Read-only, so that looking at the save cannot alter it.
    EXPECT_EQ(SaveStore(dir.Path(), SaveStore::Access::ReadOnly).GetInt("CoinAmount", 0), expected);
    if (c.firstKeepsSaving) {
      EXPECT_EQ(SaveFolderLock(dir.Path()).GetState(), SaveFolderLock::State::InUse)
          << "the lock taken again is held";
    }
    // The second copy holds the new lock, so the first one's loss must neither stop it nor make it
    // report anything.
    if (second) {
      EXPECT_EQ(secondLock.GetState(), SaveFolderLock::State::Held);
      second->SetInt("CoinAmount", 201);
      testing::internal::CaptureStderr();
      EXPECT_TRUE(second->Flush());
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
  }
}

TEST(SaveStoreTest, KeysThatWouldBreakTheFileAreRefused) {
  // With no folder given the store has no file, so the refusal must come from SetInt itself and
  // not from a later flush.
  SaveStore store;
  testing::internal::CaptureStderr();
  // A space ends the key and a newline ends the entry in the file, so either one inside a key
  // would make the line read back differently.
  store.SetInt("two words", 1);
  store.SetInt("new\nline", 1);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(store.Values().empty());
}

// The hook is how the browser build learns that there is something new to keep: it must hear
// of every flush that reached the file, and of no other.
TEST(SaveStoreTest, TheWrittenHookHearsOnlyOfFlushesThatReachedTheFile) {
  TempDir dir;
  // The hooks hold a reference to this counter, so it is declared ahead of both stores and
  // outlives them.
  int written = 0;
  SaveStore store(dir.Path());
  store.SetWrittenHook([&] { ++written; });
  store.SetInt("CurrentLevel", 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(written, 1);

  // The folder goes and a plain file takes its name: the next flush cannot write.
  std::filesystem::remove_all(dir.Path());
  // With a plain file at the folder's path nothing can be created beneath it, so the flush fails
  // even for root.
  std::ofstream(dir.Path()) << "not a folder";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.Flush());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, 1) << "a refused flush has nothing new to keep";

  SaveStore memoryOnly;
  memoryOnly.SetWrittenHook([&] { ++written; });
  // Flush returns true here with nothing written, so its result alone cannot stand in for the
  // hook.
  EXPECT_TRUE(memoryOnly.Flush());
  EXPECT_EQ(written, 1) << "a store with no file writes nothing";
}

}  // namespace
}  // namespace tj::test
