// The integer key-value save store: read with a fallback, write in memory, flush atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tj {

class SaveStore {
 public:
  // ReadOnly: the file is read but never written, moved or cleaned up (another copy of the
  // game owns the folder); changes stay in memory and Flush writes nothing.
  enum class Access { ReadWrite, ReadOnly };

  // A store kept in memory only (tests); Flush succeeds and writes nothing.
  SaveStore() = default;

  // Opens the save file in `folder`, creating the folder if needed. Only a regular file of at
  // most kMaxFileBytes is read. A damaged, truncated, oversized or unreadable file, or
  // anything that is not a regular file, is reported once on stderr with its path, moved
  // aside under another name, and the store starts empty. A temporary file left by a flush
  // that never finished is removed.
  explicit SaveStore(std::filesystem::path folder, Access access = Access::ReadWrite);

  std::int32_t GetInt(const std::string& key, std::int32_t fallback) const;
  void SetInt(const std::string& key, std::int32_t value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  // Writes a temporary file (created afresh, never through a symlink), syncs it, renames it
  // over the old one and syncs the folder. Returns false (and warns) when the disk refused,
  // or when the flush guard stopped the store writing; the values stay in memory.
  bool Flush();
  // Called after every flush that reached the file, and only then: a browser build copies
  // the folder on to the page's persistent storage from here.
  void SetWrittenHook(std::function<void()> hook) { written_ = std::move(hook); }
  // Asked before each flush that would write: false means this store must not write any more
  // (another copy of the game has taken the folder), and from then on it writes nothing.
  void SetFlushGuard(std::function<bool()> guard) { guard_ = std::move(guard); }

  const std::map<std::string, std::int32_t>& Values() const { return values_; }
  const std::filesystem::path& FilePath() const { return file_; }
  // Where a damaged file was moved, empty when the file was sound or absent.
  const std::filesystem::path& SetAsidePath() const { return setAside_; }
  // False for a read-only or in-memory store, and when a damaged file could not be moved
  // aside (so that the next flush cannot destroy it).
  bool Writes() const { return writes_; }

  // The file as a flush writes it: header, sorted "KEY VALUE" lines, "end COUNT CHECKSUM".
  static std::string Serialize(const std::map<std::string, std::int32_t>& values);
  // Reads the text of a save file. Returns an empty string when sound, else the fault.
  static std::string Parse(std::string_view text, std::map<std::string, std::int32_t>& out);

  static constexpr const char* kFileName = "progress.sav";
  static constexpr const char* kTempSuffix = ".tmp";
  // A real save is a few hundred bytes; anything over this is not one.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

 private:
  void Load();
  void SetAside(const std::string& fault);

  std::map<std::string, std::int32_t> values_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::filesystem::path setAside_;
  bool writes_ = false;
  std::function<void()> written_;
  std::function<bool()> guard_;
};

}  // namespace tj
