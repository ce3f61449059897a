// Taking, confirming and releasing the save folder's lock.
#include "platform/store/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/log/log.h"

namespace tj {

namespace {

// What is wrong with `st` as a lock file of this user's; empty when nothing is.
std::string WrongLockFile(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  return "";
}

}  // namespace

SaveFolderLock::SaveFolderLock(const std::filesystem::path& folder) : file_(folder / kFileName) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  Take();
}

void SaveFolderLock::Take() {
  state_ = State::Unavailable;
  error_.clear();
  // Never through a symbolic link, and without blocking on a pipe put at the name.
  fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
               0600);
  struct stat st {};
  if (fd_ < 0) {
    const int error = errno;
    if (::lstat(file_.c_str(), &st) == 0) {
      // Something stands at the name and cannot be opened as a lock file.
      std::string wrong = WrongLockFile(st);
      state_ = State::Refused;
      error_ = "the lock file " + file_.string() + " " +
               (wrong.empty() ? std::string("cannot be opened: ") + std::strerror(error) : wrong);
    } else {
      error_ = "cannot open " + file_.string() + ": " + std::strerror(error);
    }
    return;
  }
  if (::fstat(fd_, &st) != 0 || !WrongLockFile(st).empty()) {
    state_ = State::Refused;
    error_ = "the lock file " + file_.string() + " " + WrongLockFile(st);
    ::close(fd_);
    fd_ = -1;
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
  const int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (error == EWOULDBLOCK) {
    state_ = State::InUse;
  } else {
    error_ = "cannot lock " + file_.string() + ": " + std::strerror(error);
  }
}

bool SaveFolderLock::Confirm(std::string& news) {
  news.clear();
  if (state_ != State::Held) return true;
  struct stat held {}, now {};
  if (::fstat(fd_, &held) == 0 && ::lstat(file_.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
      held.st_ino == now.st_ino) {
    return true;
  }
  // The file locked is gone from the name: whatever stands there now is locked again, unless
  // another copy already has it.
  const int old = std::exchange(fd_, -1);
  Take();
  ::close(old);
  const std::string was = "the lock file " + file_.string() + " was removed or replaced";
  switch (state_) {
    case State::Held:
      news = was + "; it is locked again";
      return true;
    case State::InUse:
      news = was + ", and another copy of the game now holds it";
      return false;
    case State::Refused:
      news = error_;
      return false;
    case State::Unavailable:
      // It cannot be made again (the folder went, or can no longer be written): the flush
      // says why it cannot write, and nothing guards the folder any more.
      news = was + " and cannot be made again: " + error_;
      return true;
  }
  return false;
}

SaveFolderLock::~SaveFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

SaveFolderLock::SaveFolderLock(SaveFolderLock&& other) noexcept
    : file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unavailable)),
      error_(std::move(other.error_)) {}

SaveFolderLock& SaveFolderLock::operator=(SaveFolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    file_ = std::move(other.file_);
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::Unavailable);
    error_ = std::move(other.error_);
  }
  return *this;
}

SaveStore OpenLockedStore(const std::filesystem::path& folder, SaveFolderLock& lock) {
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
    case SaveFolderLock::State::Refused:
      std::fprintf(stderr,
                   "tapjump: cannot lock the save in %s: %s, where only a regular file of this "
                   "user's can be a lock; this copy runs without saving (remove it to save "
                   "again)\n",
                   folder.c_str(), lock.Error().c_str());
      return SaveStore(folder, SaveStore::Access::ReadOnly);
    case SaveFolderLock::State::Unavailable:
      std::fprintf(stderr, "warning: %s; the save folder is not guarded against a second copy\n",
                   lock.Error().c_str());
      return SaveStore(folder);
  }
  SaveStore store(folder);
  store.SetFlushGuard([&lock] {
    std::string news;
    const bool held = lock.Confirm(news);
    if (!news.empty()) {
      Warn(news + (held ? "" : "; this copy stops saving, and its progress from now on lasts "
                               "for this session only"));
    }
    return held;
  });
  return store;
}

}  // namespace tj
