// The integer key-value save store: read with a fallback, write in memory, flush atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace tj {

class SaveStore {
 public:
  // A store kept in memory only (tests); Flush succeeds and writes nothing.
  SaveStore() = default;

  // Opens the save file in `folder`, creating the folder if needed. A damaged, truncated or
  // unreadable file is reported once on stderr with its path, moved aside under another
  // name, and the store starts empty.
  explicit SaveStore(std::filesystem::path folder);

  std::int32_t GetInt(const std::string& key, std::int32_t fallback) const;
  void SetInt(const std::string& key, std::int32_t value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  // Writes a temporary file, syncs it, renames it over the old one and syncs the folder.
  // Returns false (and warns) when the disk refused; the values stay in memory.
  bool Flush();
  // Called after every flush that reached the file, and only then: a browser build copies
  // the folder on to the page's persistent storage from here.
  void SetWrittenHook(std::function<void()> hook) { written_ = std::move(hook); }

  const std::map<std::string, std::int32_t>& Values() const { return values_; }
  const std::filesystem::path& FilePath() const { return file_; }
  // Where a damaged file was moved, empty when the file was sound or absent.
  const std::filesystem::path& SetAsidePath() const { return setAside_; }

  static constexpr const char* kFileName = "progress.sav";

 private:
  bool Load();

  std::map<std::string, std::int32_t> values_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::filesystem::path setAside_;
  std::function<void()> written_;
};

}  // namespace tj
