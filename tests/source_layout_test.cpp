// The arrows between the source folders point one way, as arrows.txt at the top of the
// source tree lists them: every quoted include of the engine, the game and the apps, inside
// platform/ too, must follow an arrow of that list, and the list itself runs no circle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/arrows_check.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(TAPJUMP_SOURCE_ASSETS).parent_path();
const std::vector<std::string> kCheckedFolders = {
    "platform", "game", "audio", "economy", "flow", "ads", "gameplay", "extras", "app"};

TEST(SourceLayout, IncludesPointOnlyDownTheFolderTree) {
  const std::string list = tj::test::ReadFile(kSource / "arrows.txt");
  ASSERT_FALSE(list.empty()) << "no arrows.txt at the top of the source tree";
  for (const std::string& fault : tj::test::ArrowFaults(kSource, list, kCheckedFolders)) {
    ADD_FAILURE() << fault;
  }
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
