// The arrows between the source folders point one way, as arrows.txt at the top of the
// source tree lists them: every quoted include of the engine, the game and the apps, inside
// platform/ too, must follow an arrow of that list, and the list itself runs no circle.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
