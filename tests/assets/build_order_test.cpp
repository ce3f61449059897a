// Where the shipped build list puts the scenes after the levels, as the saved keys see it:
// the shop and the sample come after the last level, and build indices past the levels wrap.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/headless/headless_runner.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

int ShippedLevelCount() {
  std::ifstream in(std::filesystem::path(TAPJUMP_SOURCE_ASSETS) / "scenes" / "build.json");
  return static_cast<int>(nlohmann::json::parse(in)["levels"].size());
}

TEST(BuildOrderTest, TheShopAndTheSampleComeAfterTheLastLevel) {
  ASSERT_EQ(ShippedLevelCount(), 30);
  struct Case {
    const char* name;
    app::StartChoice start;
    std::string script;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the shop's build index", {app::StartChoice::Kind::Scene, "MainMenuScene", 1}, "scene\n",
       {"scene MainMenuScene 30"}},
      {"the sample's build index", {app::StartChoice::Kind::Scene, "Sample", 1}, "scene\n",
       {"scene Sample 31"}},
      {"a saved CurrentLevel 5 resumes level 6", {},
       "prefs set CurrentLevel 5\nframes 3\nscene\n", {"scene Level06 5"}},
      {"the level after the last is level 1", {},
       "prefs set CurrentLevel 30\nframes 3\nscene\n", {"scene Level01 0"}},
      // The rewarded advert moves on to the scene after the current one: in the shop, 31.
      {"a rewarded advert finished in the shop", {},
       "frames 2\nclick Canvas/SkinButton\nframes 2\nscene\nads finish rewardedVideo finished\n"
       "frames 3\nprefs\n",
       {"scene MainMenuScene 30", "prefs CurrentLevel = 31"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir save;
    headless::RunOptions o;
    o.start = c.start;
    o.assetsDir = TAPJUMP_SOURCE_ASSETS;
    o.saveDir = save.Path();
    o.script = c.script;
    std::ostringstream out, err;
    EXPECT_EQ(headless::Run(o, out, err).exitCode, 0) << err.str();
    for (const std::string& line : c.lines) {
      EXPECT_NE(out.str().find(line + "\n"), std::string::npos) << out.str();
    }
  }
}

}  // namespace
}  // namespace tj::test
