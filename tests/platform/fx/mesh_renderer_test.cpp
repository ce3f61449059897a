// MeshRenderer: its drawing flag and the checks on its scene-file fields.
#include "platform/fx/mesh_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime.h"
#include "tests/test_support.h"

namespace {

// Loads a character skin with a hat as its child and checks the renderer's drawing flag and the
// validation of its fields. Switching drawing off must drop just that one mesh from the collected
// frame, while the object stays active and its child is still drawn. Bad fields must make the load
// return a message that says what is wrong and where.
class MeshRendererTest : public tj::test::SceneFixture {
 protected:
  // The fields are pasted right after the type, so a non-empty text has to begin with a comma.
  // Returns the load error, empty on success.
  std::string Load(const std::string& fields) {
    return rt->LoadSceneFromText("T", 0, R"({"objects": [{"name": "Skin", "components": [
        {"type": "MeshRenderer")" + fields + R"(}], "children": [{"name": "Hat",
        "components": [{"type": "MeshRenderer", "shape": "sphere"}]}]}]})");
  }
};

TEST_F(MeshRendererTest, SwitchingTheDrawingLeavesTheObjectActive) {
  ASSERT_EQ(Load(R"(, "shape": "character", "variant": 4, "rendering": true)"), "");
  tj::SceneObject& skin = *rt->ActiveScene()->Find("Skin");
  auto& mesh = *skin.GetComponent<tj::MeshRenderer>();
  rt->Frame(1.0 / 60);
  tj::frame::FrameData frame;
  rt->CollectFrame(frame);
  ASSERT_EQ(frame.meshes.size(), 2u);

  mesh.SetRendering(false);
  rt->Frame(1.0 / 60);
  rt->CollectFrame(frame);
  EXPECT_FALSE(mesh.Rendering());
  EXPECT_TRUE(skin.ActiveFlag());
  EXPECT_TRUE(mesh.ActiveAndLive());
  ASSERT_EQ(frame.meshes.size(), 1u) << "the child keeps drawing";
  EXPECT_EQ(frame.meshes[0].shape, tj::frame::MeshShape::Sphere);

  mesh.SetRendering(true);
  // Collected without running a frame first: switching drawing on shows at the next collection.
  rt->CollectFrame(frame);
  ASSERT_EQ(frame.meshes.size(), 2u);
  EXPECT_EQ(frame.meshes[0].shape, tj::frame::MeshShape::Character);
  EXPECT_EQ(frame.meshes[0].variant, 4);
}

// The variants 0 and 10 lie just outside the accepted range, and 1 and 9 are its ends.
TEST_F(MeshRendererTest, FieldsAreCheckedAtLoad) {
  struct Case {
    const char* fields;
    const char* expected;  // "" = loads
  } cases[] = {
      {R"(, "shape": "box", "variant": 1, "rendering": false)", ""},
      {R"(, "variant": 9)", ""},
      {R"(, "shape": "cone")", "shape: unknown shape \"cone\" (known: box, sphere, character)"},
      {R"(, "variant": 0)", "variant: expected a whole number from 1 to 9, got 0"},
      {R"(, "variant": 10)", "variant: expected a whole number from 1 to 9, got 10"},
      {R"(, "rendering": 1)", "rendering: expected true or false"},
  };
  for (const Case& c : cases) {
    std::string err = Load(c.fields);
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(err, "") << c.fields;
    } else {
      EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
      // The path leads to the skin's renderer, the first component of the first object, not to the
      // hat's.
      EXPECT_NE(err.find("/objects/0/components/0/"), std::string::npos) << err;
    }
  }
}

}  // namespace
