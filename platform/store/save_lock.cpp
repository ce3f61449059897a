// Taking and releasing the save folder's lock.
#include "platform/store/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

namespace tj {

// Takes an flock on a file in the save folder without waiting, and opens the save store according
// to the outcome. The open descriptor is the lock: an object with fd_ at -1 holds nothing, moving
// hands the descriptor on, and closing it releases the folder. Only a lock held elsewhere makes
// the store read-only; when no lock can be had, the store opens as usual after a warning.
SaveFolderLock::SaveFolderLock(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / kFileName;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd_ < 0) {
    error_ = "cannot open " + file.string() + ": " + std::strerror(errno);
    return;
  }
  int rc = 0;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Held;
    return;
  }
  // Saved first, because close may change errno.
  const int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (error == EWOULDBLOCK) {
    state_ = State::InUse;
  } else {
    error_ = "cannot lock " + file.string() + ": " + std::strerror(error);
  }
}

SaveFolderLock::~SaveFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

SaveFolderLock::SaveFolderLock(SaveFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unavailable)),
      error_(std::move(other.error_)) {}

SaveFolderLock& SaveFolderLock::operator=(SaveFolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::Unavailable);
    error_ = std::move(other.error_);
  }
  return *this;
}

SaveStore OpenLockedStore(const std::filesystem::path& folder, SaveFolderLock& lock) {
  // The lock comes before the store, since a writable store removes the leftover temporary file as
  // it opens, which could be another copy's flush under way. Pass a lock that does not already
  // hold this folder: the new one is tried before the old one is released, and would find it in
  // use.
  lock = SaveFolderLock(folder);
  switch (lock.GetState()) {
    case SaveFolderLock::State::Held:
      break;
    case SaveFolderLock::State::InUse:
      std::fprintf(stderr,
                   "tapjump: the save in %s is in use by another copy of the game; this copy runs "
                   "without saving\n",
                   folder.c_str());
      return SaveStore(folder, SaveStore::Access::ReadOnly);
    case SaveFolderLock::State::Unavailable:
      std::fprintf(stderr, "warning: %s; the save folder is not guarded against a second copy\n",
                   lock.Error().c_str());
      break;
  }
  return SaveStore(folder);
}

}  // namespace tj
