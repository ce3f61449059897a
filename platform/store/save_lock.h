// The lock one copy of the game holds on its save folder for as long as it runs, so that two
// copies never write the same save. Advisory: an flock on a lock file in the folder, which
// the kernel drops when the process ends, however it ends.
#pragma once

#include <filesystem>
#include <string>

#include "platform/store/save_store.h"

namespace tj {

class SaveFolderLock {
 public:
  enum class State {
    Held,     // this process owns the folder
    InUse,    // another process holds the lock
    Unavailable,  // no lock could be taken (the folder cannot be written); nothing to guard
    // Something other than a regular file of this user's stands at the lock file's name (a
    // folder, a symbolic link, a pipe, a file of another user's): the folder cannot be
    // guarded, so it must not be written.
    Refused,
  };

  SaveFolderLock() = default;
  // Creates the folder if needed and tries to take the lock without waiting.
  explicit SaveFolderLock(const std::filesystem::path& folder);
  ~SaveFolderLock();
  SaveFolderLock(SaveFolderLock&& other) noexcept;
  SaveFolderLock& operator=(SaveFolderLock&& other) noexcept;
  SaveFolderLock(const SaveFolderLock&) = delete;
  SaveFolderLock& operator=(const SaveFolderLock&) = delete;

  State GetState() const { return state_; }
  // Why the lock is unavailable or refused, for a warning.
  const std::string& Error() const { return error_; }

  // Whether this process still holds the lock on the file now at the lock file's name. A lock
  // file removed or replaced since it was locked no longer guards anything: the lock is taken
  // again on whatever is there now when no other copy holds it (true), else it is given up
  // (false; the state becomes InUse or Refused). `news` says what happened, empty when the
  // lock was still in place. True, and nothing done, unless the state is Held.
  bool Confirm(std::string& news);

  static constexpr const char* kFileName = "progress.lock";

 private:
  void Take();

  std::filesystem::path file_;
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string error_;
};

// Takes `lock` on `folder` for the life of the process and opens the folder's store: as usual
// when the lock is held (or no lock can be had, with a warning), read-only when another copy
// of the game holds it or the lock file is not one this game can lock, saying so in one line
// on stderr. While the lock is held the store confirms it before each flush (see Confirm), and
// stops saving, with a warning, once another copy has it; `lock` must therefore stay where it
// is for as long as the store is used.
SaveStore OpenLockedStore(const std::filesystem::path& folder, SaveFolderLock& lock);

}  // namespace tj
