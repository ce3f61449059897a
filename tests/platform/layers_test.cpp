// The engine's layers: includes point down only. The scene and time layers know nothing of
// the runtime that drives them, and nothing in the engine knows the game or the apps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tj::test {
namespace {

const std::filesystem::path kSource = std::filesystem::path(TAPJUMP_SOURCE_ASSETS).parent_path();

// Every quoted include of the C++ files under `folder`, as "file: include".
std::vector<std::string> QuotedIncludes(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      const auto start = line.find_first_not_of(" \t");
      if (start == std::string::npos || line.compare(start, 8, "#include") != 0) continue;
      const auto open = line.find('"');
      const auto close = open == std::string::npos ? open : line.find('"', open + 1);
      if (close == std::string::npos) continue;
      found.push_back(std::filesystem::relative(entry.path(), kSource).string() + ": " +
                      line.substr(open + 1, close - open - 1));
    }
  }
  return found;
}

TEST(LayersTest, IncludesPointDownOnly) {
  struct Rule {
    const char* folder;
    std::vector<std::string> refused;  // include prefixes the folder must not use
  } rules[] = {
      {"platform/scene", {"platform/runtime", "platform/engine.h"}},
      {"platform/time", {"platform/runtime", "platform/engine.h"}},
      {"platform", {"gameplay/", "flow/", "economy/", "ads/", "audio/", "game/", "app/"}},
  };
  for (const Rule& rule : rules) {
    const std::vector<std::string> includes = QuotedIncludes(rule.folder);
    EXPECT_FALSE(includes.empty()) << rule.folder << " has no includes to look at";
    for (const std::string& include : includes) {
      const std::string target = include.substr(include.find(": ") + 2);
      for (const std::string& prefix : rule.refused) {
        EXPECT_NE(target.rfind(prefix, 0), 0u) << include << " reaches up into " << prefix;
      }
    }
  }
}

}  // namespace
}  // namespace tj::test
