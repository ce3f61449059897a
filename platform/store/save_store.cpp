// Save file format: a header line, one "KEY VALUE" line per key, and an "end COUNT CHECKSUM"
// trailer. The count tells a truncated file from a complete one; the checksum (CRC-32 of
// every byte before the trailer, eight lowercase hex digits) tells a file changed on disk.
// Files from before the checksum end with "end COUNT" and still load.
#include "platform/store/save_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/log/log.h"

namespace tj {

namespace {

constexpr std::string_view kHeader = "tapjump-save 1";

bool ValidKey(std::string_view key) {
  if (key.empty() || key.size() > 200) return false;
  for (char c : key) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 127) return false;
  }
  return true;
}

template <typename T>
bool ParseNumber(std::string_view text, T& out, int base = 10) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out, base);
  return ec == std::errc() && ptr == end && !text.empty();
}

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string Hex8(std::uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

bool SyncPath(const std::filesystem::path& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Renames `from` to `to` unless `to` exists. Returns 0, or the errno.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system (or a C library: the browser build's) without the no-replace flag: check,
  // then rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string SaveStore::Serialize(const std::map<std::string, std::int32_t>& values) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) text += key + " " + std::to_string(value) + "\n";
  text += "end " + std::to_string(values.size()) + " " + Hex8(Crc32(text)) + "\n";
  return text;
}

std::string SaveStore::Parse(std::string_view text, std::map<std::string, std::int32_t>& out) {
  std::map<std::string, std::int32_t> loaded;
  if (text.empty()) return "empty file";
  std::size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    std::size_t next = eol == std::string_view::npos ? text.size() : eol + 1;
    std::string_view line = text.substr(pos, (eol == std::string_view::npos ? text.size() : eol) - pos);
    ++lineNo;
    if (lineNo == 1) {
      if (line != kHeader) return "not a save file (bad first line)";
    } else if (line.substr(0, 4) == "end ") {
      std::string_view rest = line.substr(4);
      std::size_t space = rest.find(' ');
      std::uint32_t count = 0;
      if (!ParseNumber(rest.substr(0, space), count) || count != loaded.size()) {
        return "bad end line " + std::to_string(lineNo);
      }
      if (space != std::string_view::npos) {
        std::string_view sum = rest.substr(space + 1);
        std::uint32_t stored = 0;
        if (sum.size() != 8 || sum.find_first_not_of("0123456789abcdef") != std::string_view::npos ||
            !ParseNumber(sum, stored, 16)) {
          return "bad end line " + std::to_string(lineNo);
        }
        if (stored != Crc32(text.substr(0, pos))) return "checksum mismatch";
      }
      if (next < text.size()) return "text after the end line";
      out = std::move(loaded);
      return "";
    } else {
      std::size_t space = line.find(' ');
      std::int32_t value = 0;
      std::string_view key = line.substr(0, space);
      if (space == std::string_view::npos || !ValidKey(key) ||
          !ParseNumber(line.substr(space + 1), value) || loaded.count(std::string(key))) {
        return "bad line " + std::to_string(lineNo);
      }
      loaded.emplace(std::string(key), value);
    }
    pos = next;
  }
  return "truncated (no end line)";
}

SaveStore::SaveStore(std::filesystem::path folder, Access access)
    : folder_(std::move(folder)), writes_(access == Access::ReadWrite) {
  file_ = folder_ / kFileName;
  std::error_code ec;
  if (writes_) {
    std::filesystem::create_directories(folder_, ec);
    if (ec) Warn("cannot create the save folder " + folder_.string() + ": " + ec.message());
    // A flush that never finished (the process was killed) leaves its temporary file.
    std::filesystem::path tmp = file_;
    tmp += kTempSuffix;
    ::unlink(tmp.c_str());
  }
  Load();
}

void SaveStore::Load() {
  // Opened without blocking, so that a pipe put in the file's place cannot stall the game.
  int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return;  // no save yet
    SetAside(std::string("cannot be read (") + std::strerror(errno) + ")");
    return;
  }
  struct stat st {};
  std::string fault;
  std::string text;
  if (::fstat(fd, &st) != 0) {
    fault = std::string("cannot be read (") + std::strerror(errno) + ")";
  } else if (S_ISDIR(st.st_mode)) {
    fault = "is a folder, not a save file";
  } else if (!S_ISREG(st.st_mode)) {
    fault = "is not a regular file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
    fault = "is damaged (" + std::to_string(st.st_size) + " bytes, far too large for a save)";
  } else {
    // One pass into one buffer, never past the limit even if the file grows meanwhile.
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    while (fault.empty()) {
      if (used == text.size()) text.resize(std::min(text.size() * 2, kMaxFileBytes + 1));
      if (used > kMaxFileBytes) {
        fault = "is damaged (far too large for a save)";
        break;
      }
      ssize_t n = ::read(fd, text.data() + used, text.size() - used);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fault = std::string("cannot be read (") + std::strerror(errno) + ")";
      if (n <= 0) break;
      used += static_cast<std::size_t>(n);
    }
    text.resize(used);
  }
  ::close(fd);
  if (fault.empty()) {
    std::map<std::string, std::int32_t> loaded;
    if (std::string bad = Parse(text, loaded); !bad.empty()) {
      fault = "is damaged (" + bad + ")";
    } else {
      values_ = std::move(loaded);
      return;
    }
  }
  SetAside(fault);
}

void SaveStore::SetAside(const std::string& fault) {
  std::string what;
  if (!writes_) {
    what = "left as it is (another copy of the game owns it)";
  } else {
    // Keep the file for a person to look at; never overwrite an earlier one.
    int error = EEXIST;
    std::filesystem::path aside;
    for (int n = 0; n < 1000 && error == EEXIST; ++n) {
      aside = file_;
      aside += n == 0 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
      error = RenameNoReplace(file_, aside);
    }
    if (error == 0) {
      setAside_ = aside;
      what = "kept as " + aside.string();
    } else {
      // It stays where it is, and this run does not write over it.
      writes_ = false;
      what = std::string("could not move it aside: ") + std::strerror(error) +
             "; progress will not be saved this run";
    }
  }
  std::fprintf(stderr, "warning: save file %s %s; %s; starting from defaults\n", file_.c_str(),
               fault.c_str(), what.c_str());
}

std::int32_t SaveStore::GetInt(const std::string& key, std::int32_t fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void SaveStore::SetInt(const std::string& key, std::int32_t value) {
  if (!ValidKey(key)) {
    Warn("save store: refused key with spaces or control characters");
    return;
  }
  values_[key] = value;
}

bool SaveStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void SaveStore::DeleteKey(const std::string& key) { values_.erase(key); }

bool SaveStore::Flush() {
  if (!writes_) return true;
  if (guard_ && !guard_()) {
    writes_ = false;
    return false;
  }
  const std::string text = Serialize(values_);
  std::filesystem::path tmp = file_;
  tmp += kTempSuffix;
  // Created afresh: whatever stands at the name (a leftover, a planted symlink) is removed,
  // never written through.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), kFlags, 0600);
  if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), kFlags, 0600);
  bool ok = fd >= 0;
  int error = ok ? 0 : errno;
  if (ok) {
    ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (!ok) error = errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      error = errno;
    }
  }
  if (ok && std::rename(tmp.c_str(), file_.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (ok) SyncPath(folder_, O_RDONLY | O_DIRECTORY);
  if (!ok) {
    Warn("could not write the save file " + file_.string() + ": " + std::strerror(error));
    if (fd >= 0) ::unlink(tmp.c_str());
  }
  if (ok && written_) written_();
  return ok;
}

}  // namespace tj
