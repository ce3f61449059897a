// The equipped skin in a level: which of the nine skin objects draws, for every saved value.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/skin_level_set.h"
#include "platform/fx/mesh_renderer.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

std::string SkinName(int k) {
  // The path serves both as the component's reference and for the lookups in the tests. The fixed
  // "00" suits only the single digits 1 to 9.
  return "Model/Skin00" + std::to_string(k);
}

// Builds a level with one component that refers to nine skin renderers, and reads back which of
// them draw once the start step has run.
struct SkinLevelSetTest : SceneFixture {
  // `drawing`: which skins the level itself draws before the start step (1..9).
  void LoadLevel(const std::vector<bool>& drawing) {
    nlohmann::json skins = nlohmann::json::array();
    nlohmann::json set = {{"type", "SkinLevelSet"}};
    for (int k = 1; k <= 9; ++k) {
      skins.push_back(
          {{"name", "Skin00" + std::to_string(k)},
           {"components",
            {{{"type", "MeshRenderer"},
              {"shape", "character"},
              {"rendering", static_cast<bool>(drawing[static_cast<size_t>(k - 1)])}}}}});
      // The reference is written next to the skin it names, so field number and child number
      // cannot drift apart.
      set["skin00" + std::to_string(k)] = SkinName(k);
    }
    nlohmann::json scene = {
        {"objects",
         {{{"name", "Player"}, {"components", {set}}}, {{"name", "Model"}, {"children", skins}}}}};
    Load(scene.dump());
    // The start step, which reads the saved number and switches the renderers, runs in this frame.
    // The store must therefore be filled before LoadLevel is called.
    Frames(1);
  }
  std::vector<bool> Drawing() {
    std::vector<bool> out;
    for (int k = 1; k <= 9; ++k) {
      out.push_back(Find(SkinName(k))->GetComponent<MeshRenderer>()->Rendering());
    }
    return out;
  }
  std::int32_t ReadSkinUsed() {
    return Find("Player")->GetComponent<game::SkinLevelSet>()->SkinUsed;
  }
};

// The level's own drawing before the start: several skins on, so every switch shows.
const std::vector<bool> kSceneDrawing = {true, true, false, true, false, true, false, false, true};

TEST_F(SkinLevelSetTest, EachSkinNumberDrawsExactlyThatSkin) {
  for (int used = 1; used <= 9; ++used) {
    ResetClassState();
    store.SetInt("SkinUsed", used);
    LoadLevel(kSceneDrawing);
    std::vector<bool> expected(9, false);
    expected[static_cast<size_t>(used - 1)] = true;
    // The whole row is compared, so a skin the scene had on and the start step failed to turn off
    // is caught too. For 3, which the scene has off, the renderer must also be turned on.
    EXPECT_EQ(Drawing(), expected) << "SkinUsed " << used;
    EXPECT_EQ(ReadSkinUsed(), used);
    // Only the drawing changes; the objects stay active.
    EXPECT_TRUE(Find(SkinName(used == 1 ? 2 : 1))->ActiveFlag());
  }
}

TEST_F(SkinLevelSetTest, AnythingButASkinNumberLeavesTheLevelsOwnDrawing) {
  struct Case {
    bool stored;
    std::int32_t value;
    std::int32_t read;
  } cases[] = {{false, 0, 0},
               {true, 0, 0},
               {true, 10, 10},
               {true, -1, -1},
               {true, INT32_MIN, INT32_MIN},
               {true, INT32_MAX, INT32_MAX}};
  for (const Case& c : cases) {
    // A fresh store per row, so the first row really has no key. It reads as 0, the same as a
    // stored 0, while 10 lies just past the last skin.
    store = SaveStore();
    if (c.stored) store.SetInt("SkinUsed", c.value);
    LoadLevel(kSceneDrawing);
    EXPECT_EQ(Drawing(), kSceneDrawing) << "stored " << c.stored << " value " << c.value;
    EXPECT_EQ(ReadSkinUsed(), c.read);
  }
}

TEST_F(SkinLevelSetTest, TheStartStepWritesNothing) {
  store.SetInt("SkinUsed", 4);
  LoadLevel(kSceneDrawing);
  // Comparing the whole map also catches an extra key, not only a changed SkinUsed.
  EXPECT_EQ(store.Values(), (std::map<std::string, std::int32_t>{{"SkinUsed", 4}}));
}

}  // namespace
}  // namespace tj::test
