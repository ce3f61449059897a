// The engine's layers as the arrows list draws them: an include planted where it points back
// up (the scene reaching the loader's registry, time reaching the scene, the engine reaching
// the game, one game folder reaching across to another) is refused by the list the layer test
// reads, and one that points down is let through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/arrows_check.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

const std::filesystem::path kSource = std::filesystem::path(TAPJUMP_SOURCE_ASSETS).parent_path();

TEST(LayersTest, PlantedIncludesAgainstTheArrowsList) {
  const std::string list = ReadFile(kSource / "arrows.txt");
  ASSERT_FALSE(list.empty());
  struct Case {
    const char* file;
    const char* include;
    bool refused;
  } cases[] = {
      {"platform/scene/planted.cpp", "platform/load/component_registry.h", true},
      {"platform/scene/planted.h", "platform/runtime.h", true},
      {"platform/scene/planted.cpp", "platform/physics/collider.h", true},
      {"platform/time/planted.h", "platform/scene/component.h", true},
      {"platform/time/planted.h", "platform/engine.h", true},
      {"platform/physics/planted.cpp", "gameplay/player_controller.h", true},
      {"platform/fx/planted.cpp", "platform/render/renderer.h", true},
      {"platform/planted.cpp", "app/start/game_start.h", true},
      {"game/planted.h", "flow/game_scene_manager.h", true},
      {"flow/planted.cpp", "ads/ad_manager.h", true},
      {"ads/planted.cpp", "flow/game_scene_manager.h", true},
      {"economy/planted.cpp", "gameplay/ui_manager.h", true},
      {"platform/scene/planted.cpp", "platform/time/routine.h", false},
      {"platform/scene/planted.cpp", "planted_too.h", false},  // its own folder
      {"platform/physics/planted.cpp", "platform/scene/scene.h", false},
      {"flow/planted.cpp", "platform/scene/manager_rule.h", false},
      {"flow/planted.cpp", "game/level_to_resume.h", false},
      {"gameplay/planted.cpp", "economy/coin_manager.h", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " including " + c.include);
    TempDir tree;
    tree.Write(c.file, "// planted\n#include <vector>\n  #  include \"" + std::string(c.include) +
                           "\"  // here\n");
    const std::string root = std::string(c.file).substr(0, std::string(c.file).find('/'));
    const std::vector<std::string> faults = ArrowFaults(tree.Path(), list, {root});
    if (c.refused) {
      ASSERT_EQ(faults.size(), 1u);
      EXPECT_NE(faults[0].find(std::string(c.file) + ":3"), std::string::npos) << faults[0];
    } else {
      EXPECT_TRUE(faults.empty()) << faults[0];
    }
  }
}

TEST(LayersTest, ListFaultsAreReported) {
  struct Case {
    const char* name;
    const char* list;
    const char* fault;  // a part of the one fault expected
  } cases[] = {
      {"a circle", "top: low\nlow: top\n", "the arrows run round: "},
      {"a longer circle", "top: mid low\nmid: low/...\nlow:\nlow/deep: top\n",
       "top -> mid -> low/deep"},
      {"a folder with no line", "top: low\n", "low/: no line in the arrows list"},
      {"a line without a colon", "top: low\nlow:\nstray words\n", "line 3: expected FOLDER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tree;
    tree.Write("top/a.cpp", "#include \"low/b.h\"\n");
    tree.Write("low/b.h", "#pragma once\n");
    const std::vector<std::string> faults = ArrowFaults(tree.Path(), c.list, {"top", "low"});
    ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults[0] + " ...");
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
  }
}

}  // namespace
}  // namespace tj::test
