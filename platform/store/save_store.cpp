// Save file format: a header line, one "KEY VALUE" line per key, and an "end N" trailer whose
// count lets a truncated file be told from a complete one.
#include "platform/store/save_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/log/log.h"

namespace tj {

namespace {

constexpr const char* kHeader = "tapjump-save 1";

bool ValidKey(const std::string& key) {
  if (key.empty() || key.size() > 200) return false;
  for (char c : key) {
    if (c <= ' ' || c == 127) return false;
  }
  return true;
}

bool ParseInt(std::string_view text, std::int32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool SyncPath(const std::filesystem::path& path, int flags) {
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

SaveStore::SaveStore(std::filesystem::path folder) : folder_(std::move(folder)) {
  file_ = folder_ / kFileName;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) Warn("cannot create the save folder " + folder_.string() + ": " + ec.message());
  Load();
}

bool SaveStore::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return true;
  std::ifstream in(file_, std::ios::binary);
  std::string fault;
  std::map<std::string, std::int32_t> loaded;
  if (!in) {
    fault = std::strerror(errno);
  } else {
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    bool ended = false;
    while (fault.empty() && std::getline(lines, line)) {
      ++lineNo;
      if (ended) {
        fault = "text after the end line";
      } else if (lineNo == 1) {
        if (line != kHeader) fault = "not a save file (bad first line)";
      } else if (line.rfind("end ", 0) == 0) {
        std::int32_t count = 0;
        if (!ParseInt(std::string_view(line).substr(4), count) ||
            count != static_cast<std::int32_t>(loaded.size())) {
          fault = "bad end line " + std::to_string(lineNo);
        }
        ended = true;
      } else {
        auto space = line.find(' ');
        std::int32_t value = 0;
        std::string key = line.substr(0, space);
        if (space == std::string::npos || !ValidKey(key) ||
            !ParseInt(std::string_view(line).substr(space + 1), value) || loaded.count(key)) {
          fault = "bad line " + std::to_string(lineNo);
        } else {
          loaded[key] = value;
        }
      }
    }
    if (fault.empty() && !ended) fault = lineNo == 0 ? "empty file" : "truncated (no end line)";
  }
  if (fault.empty()) {
    values_ = std::move(loaded);
    return true;
  }
  // Keep the damaged file for a person to look at; never overwrite an earlier one.
  std::filesystem::path aside = file_;
  aside += ".damaged";
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = file_;
    aside += ".damaged-" + std::to_string(n);
  }
  std::filesystem::rename(file_, aside, ec);
  setAside_ = ec ? std::filesystem::path() : aside;
  std::fprintf(stderr, "warning: save file %s is damaged (%s); %s; starting from defaults\n",
               file_.c_str(), fault.c_str(),
               ec ? ("could not move it aside: " + ec.message()).c_str()
                  : ("kept as " + aside.string()).c_str());
  return false;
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
  if (file_.empty()) return true;
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values_) text += key + " " + std::to_string(value) + "\n";
  text += "end " + std::to_string(values_.size()) + "\n";

  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  if (ok) {
    const char* data = text.data();
    size_t left = text.size();
    while (ok && left > 0) {
      ssize_t n = ::write(fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) {
        data += n;
        left -= static_cast<size_t>(n);
      }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
  }
  if (ok) ok = std::rename(tmp.c_str(), file_.c_str()) == 0;
  if (ok) SyncPath(folder_, O_RDONLY | O_DIRECTORY);
  if (!ok) {
    Warn("could not write the save file " + file_.string() + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
  }
  if (ok && written_) written_();
  return ok;
}

}  // namespace tj
