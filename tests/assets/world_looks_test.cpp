// The shipped levels come in worlds of five: the levels of a world share one look and one
// caption, every world's look is its own, and the last level's win panel says that every level
// is done while its next-level button works as on every other level.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fx/mesh_renderer.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace tj {
namespace {

// Loads the shipped levels one after another in a real Runtime and compares what they show as
// strings. The fixture builds the runtime and reads the build list, its helpers turn colours and
// texts of the loaded scene into strings, and the tests compare these across levels. Levels are
// indexed from zero and grouped by integer division, so indices 0 to 4 form the first world and
// index 7 belongs to the second. Any helper that reads the scene describes whichever level was
// loaded last.
constexpr int kLevelsPerWorld = 5;

// What a player sees of a world, part by part.
struct Look {
  // Keyed by part name so that the tests can loop over the parts and name the one that differs.
  // LookOfLoaded fills the same keys for every level, which the lookups by key rely on.
  std::map<std::string, std::string> parts;
};

// Alpha is included, so two colours that differ only in opacity count as different.
std::string Text(Color c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a);
}

class ShippedWorlds : public ::testing::Test {
 protected:
  // Class state is reset before the runtime exists, so nothing left by an earlier test reaches it.
  // The build list must load here because the tests take the level count from it; a fatal failure
  // in SetUp skips the test body.
  void SetUp() override {
    ResetClassState();
    log.SetSink(DebugLog::Sink::CaptureOnly);
    RuntimeOptions options;
    options.assetsDir = TAPJUMP_SOURCE_ASSETS;
    rt = std::make_unique<Runtime>(options, store, log);
    ASSERT_EQ(rt->LoadBuildList(), "");
  }
  void TearDown() override {
    // The runtime goes first, so its destruction still sees the class state it ran with.
    rt.reset();
    ResetClassState();
  }

  std::string TextOf(const std::string& path) {
    SceneObject* o = rt->ActiveScene()->Find(path);
    // The tj:: is needed because the function Text above hides the component type of the same
    // name.
    if (o == nullptr || o->GetComponent<tj::Text>() == nullptr) return "<missing>";
    return o->GetComponent<tj::Text>()->GetText();
  }

  // The colour of the loaded level's object `name`, or "" when it has none.
  std::string ColourOf(const std::string& name) {
    SceneObject* o = rt->ActiveScene()->Find(name);
    if (o == nullptr) return "";
    const MeshRenderer* m = o->GetComponent<MeshRenderer>();
    // An object without a MeshRenderer gives "" too, the same as an absent one.
    return m ? Text(m->color) : "";
  }

  Look LookOfLoaded() {
    frame::FrameData f;
    rt->CollectFrame(f);
    const frame::CameraData& c = f.camera;
    Look l;
    l.parts["sky"] = Text(c.clear) + " to " + Text(c.skyTop);
    l.parts["hills"] = Text(c.farHills) + " " + Text(c.nearHills) + " shape " +
                       std::to_string(static_cast<int>(c.hillShape)) + " at " +
                       std::to_string(c.farHillHeight) + " " + std::to_string(c.nearHillHeight);
    l.parts["fog"] = Text(c.fogColor);
    // Platform01 stands for all the platforms of the level; the others are not read.
    l.parts["platforms"] = ColourOf("Platform01");
    l.parts["caption"] = TextOf("Canvas/WorldText");
    return l;
  }

  // The store and the log are declared before rt, which is built from them, so they are also
  // destroyed after it.
  SaveStore store;
  DebugLog log;
  std::unique_ptr<Runtime> rt;
};

TEST_F(ShippedWorlds, TheLevelsOfAWorldShareALookAndEveryWorldHasItsOwn) {
  const int levels = rt->Build().levelCount;
  // Whole worlds only: a remainder would leave the last level's world index past the end of walls.
  ASSERT_EQ(levels % kLevelsPerWorld, 0);
  std::vector<Look> worlds;
  // Walls do not stand in every level: the colour of each world's walls, where it has any.
  std::vector<std::set<std::string>> walls(levels / kLevelsPerWorld);
  for (int level = 0; level < levels; ++level) {
    ASSERT_EQ(rt->LoadSceneNow(level), "");
    rt->Frame(1.0 / 60);
    const int world = level / kLevelsPerWorld;
    const Look look = LookOfLoaded();
    const std::string wall = ColourOf("Wall01");
    if (!wall.empty()) walls[world].insert(wall);
    // The first level of a world sets its reference look. Index 7 has remainder 2 and is compared
    // with worlds[1], stored at index 5, so the levels must be visited in ascending order.
    if (level % kLevelsPerWorld == 0) {
      worlds.push_back(look);
      continue;
    }
    for (const auto& [part, value] : look.parts) {
      EXPECT_EQ(value, worlds[world].parts[part])
          << "level " << level + 1 << " has another " << part << " than its world's first level";
    }
  }
  for (std::size_t a = 0; a < worlds.size(); ++a) {
    // A world with no caption in any of its levels would agree with itself and differ from the
    // rest, so the comparisons alone would not catch it.
    EXPECT_NE(worlds[a].parts["caption"], "<missing>") << "world " << a + 1;
    EXPECT_LE(walls[a].size(), 1u) << "world " << a + 1 << " has walls of more than one colour";
    for (std::size_t b = a + 1; b < worlds.size(); ++b) {
      for (const auto& [part, value] : worlds[a].parts) {
        EXPECT_NE(value, worlds[b].parts[part])
            << "worlds " << a + 1 << " and " << b + 1 << " share their " << part;
      }
      // A world without walls has an empty set, and dereferencing its begin() would be undefined.
      if (!walls[a].empty() && !walls[b].empty()) {
        EXPECT_NE(*walls[a].begin(), *walls[b].begin())
            << "worlds " << a + 1 << " and " << b + 1 << " share their walls' colour";
      }
    }
  }
}

TEST_F(ShippedWorlds, TheLastLevelsWinPanelSaysEveryLevelIsDone) {
  const int levels = rt->Build().levelCount;
  std::set<std::string> titles;
  std::string lastTitle;
  std::vector<std::string> nextBindings;
  for (int level = 0; level < levels; ++level) {
    ASSERT_EQ(rt->LoadSceneNow(level), "");
    const bool last = level == levels - 1;
    const std::string title = TextOf("Canvas/WinPanel/Title");
    // The last title is kept out of the set, so the checks after the loop can ask for one shared
    // title that differs from it.
    if (last)
      lastTitle = title;
    else
      titles.insert(title);
    // Both sides are booleans: the text must be present on the last level and missing on every
    // other.
    EXPECT_EQ(TextOf("Canvas/WinPanel/Next") != "<missing>", last)
        << "level " << level + 1 << ": only the last level says what comes next";
    SceneObject* next = rt->ActiveScene()->Find("Canvas/ContinueButton");
    ASSERT_NE(next, nullptr);
    std::string bindings;
    // Bindings are joined in order, so the same handlers in another order would count as a
    // difference.
    for (const Button::Binding& b : next->GetComponent<Button>()->Bindings())
      bindings += b.target + " " + b.component + " " + b.handler + ";";
    nextBindings.push_back(bindings);
  }
  EXPECT_EQ(titles.size(), 1u) << "every level but the last wins with the same title";
  EXPECT_EQ(titles.count(lastTitle), 0u) << "the last level's title is its own";
  for (const std::string& b : nextBindings) EXPECT_EQ(b, nextBindings.front());
}

}  // namespace
}  // namespace tj
