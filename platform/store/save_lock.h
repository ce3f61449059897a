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
  // Why the lock is unavailable, for a warning.
  const std::string& Error() const { return error_; }

  static constexpr const char* kFileName = "progress.lock";

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string error_;
};

// Takes `lock` on `folder` for the life of the process and opens the folder's store: as usual
// when the lock is held (or no lock can be had, with a warning), read-only when another copy
// of the game holds it, saying so in one line on stderr.
SaveStore OpenLockedStore(const std::filesystem::path& folder, SaveFolderLock& lock);

}  // namespace tj
