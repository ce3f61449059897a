// The arrows between the source folders point one way: the game folders form a tree over
// game/ (the game's names and the writer of the level to resume, which include nothing of the
// game folders) and platform/, and platform/ never includes a game header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(TAPJUMP_SOURCE_ASSETS).parent_path();

// For each folder, the top-level folders its sources may include from (besides its own).
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform", {}},
    {"game", {"platform"}},
    {"audio", {"platform", "game"}},
    {"economy", {"platform", "game", "audio"}},
    {"flow", {"platform", "game", "audio"}},
    {"ads", {"platform", "game", "economy", "audio"}},
    {"gameplay", {"platform", "game", "economy", "flow", "audio"}},
    // The extras watch the game through the platform; of the economy they read the catalogue.
    {"extras", {"platform", "game", "economy"}},
};

TEST(SourceLayout, IncludesPointOnlyDownTheFolderTree) {
  const std::regex include(R"re(^\s*#\s*include\s*"([^"/]+)/)re");
  int files = 0;
  for (const auto& [folder, allowed] : kMayInclude) {
    ASSERT_TRUE(fs::is_directory(kSource / folder)) << folder;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string target = m[1];
        if (target == folder || allowed.count(target)) continue;
        ADD_FAILURE() << fs::relative(entry.path(), kSource).string() << ":" << number
                      << " includes from " << target << "/: " << line;
      }
    }
  }
  EXPECT_GT(files, 0);
}

// The extras only watch the game: no source of theirs reaches a manager's class-wide
// reference or names the managers that only publish themselves.
TEST(SourceLayout, TheExtrasReachNoManager) {
  const std::regex forbidden(R"(\b(singleton|PlayerController|UIManager|SkinManager|AdManager)\b)");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "extras")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (std::regex_search(line, forbidden)) {
        ADD_FAILURE() << fs::relative(entry.path(), kSource).string() << ":" << number << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
