// Objects added under an object of a scene already built: checked as a whole scene is, with
// references into the rest of the scene, and nothing left behind when refused.
#include <gtest/gtest.h>

#include "platform/load/scene_loader.h"
#include "platform/ui/text.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

class BuildObjectsUnderTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    Load(R"({"objects": [{"name": "Canvas", "children": [{"name": "Old"}]},
                         {"name": "Label", "components": [{"type": "Text", "text": "x"}]}]})");
  }
  std::string Add(const std::string& text) {
    nlohmann::json doc;
    if (std::string e = ParseJson(text, "added", doc); !e.empty()) return e;
    return BuildObjectsUnder(doc, "added", *rt->ActiveScene(), Obj("Canvas"));
  }
};

TEST_F(BuildObjectsUnderTest, AddsAfterTheChildrenWithReferencesIntoTheScene) {
  ASSERT_EQ(Add(R"({"comment": "c", "objects": [
      {"name": "New", "components": [{"type": "FollowActive", "leader": "Label",
                                      "follower": "Canvas/New/Inner"}],
       "children": [{"name": "Inner"}]}]})"), "");
  SceneObject& canvas = Obj("Canvas");
  ASSERT_EQ(canvas.ChildCount(), 2u);
  EXPECT_EQ(canvas.Child(0)->Name(), "Old");
  EXPECT_EQ(canvas.Child(1)->Name(), "New");
  EXPECT_NE(Find("Canvas/New/Inner"), nullptr);
}

TEST_F(BuildObjectsUnderTest, ARefusedAdditionLeavesNothing) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})",
       "added: /objects/1/components/0/type: unknown component type \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "FollowActive",
          "leader": "Missing", "follower": "Label"}]}]})", "Missing"},
      {R"({"things": []})", "unknown scene key"},
  };
  for (const Case& c : cases) {
    const std::string error = Add(c.text);
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_EQ(Find("Canvas/A"), nullptr) << c.text;
    EXPECT_EQ(Find("Canvas/B"), nullptr) << c.text;
    Frames(1);  // what was added goes at the end of the frame
    EXPECT_EQ(Obj("Canvas").ChildCount(), 1u) << c.text;
  }
}

}  // namespace
}  // namespace tj::test
