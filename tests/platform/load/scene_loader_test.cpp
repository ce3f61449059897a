// Scene files, the build list and scene loads at the end of the frame.
#include <gtest/gtest.h>

#include "platform/load/component_registry.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Checks how scenes and the build list are read from files and when a requested load takes effect.
// This component asks for one or two loads from inside its frame and logs afterwards, which shows
// that the running operation is finished before the scene changes. The fixture writes a temporary
// assets folder with three levels and one other scene, and tests rewrite those files before
// loading them. Bad input is judged by two things: the error names the file and the fault, and the
// scene or list from before is still in place.
class Loader : public Component {
 public:
  // Zero or more means a load is still to be requested. The start value is 0, so a scene that
  // leaves the field out asks for the first level on its first frame; scenes that want a quiet
  // component set -1.
  std::int32_t target = 0;
  // A second request in the same frame, made when this is 0 or more.
  std::int32_t second = -1;
  float speed = 1.5f;
  bool flag = false;
  std::string label = "none";
  Ref<SceneObject> other;
  Ref<Loader> peer;
  void OnFrame() override {
    if (target < 0) return;
    Services().RequestLoad(target);
    // Comes after the first request so that the two compete; the later one has to win.
    if (second >= 0) Services().RequestLoad(second);
    // The load never cuts this operation short.
    Services().Log().Write("after load request in " + GetScene().Name());
    // Disarms the component, so a further frame in the same scene would ask for nothing.
    target = -1;
  }
  void Go() {}
};
const bool kLoader = RegisterComponent<Loader>("TestLoader", [](TypeBuilder<Loader>& t) {
  t.Field("target", &Loader::target)
      .Field("second", &Loader::second)
      .Field("speed", &Loader::speed)
      .Field("flag", &Loader::flag)
      .Field("label", &Loader::label)
      .Field("other", &Loader::other)
      .Field("peer", &Loader::peer)
      .Handler("Go", &Loader::Go);
});

// Takes the place of the base fixture's SetUp without calling it, so the class state, the log and
// the runtime are all prepared here, with the runtime pointed at the temporary folder.
struct LoadTest : SceneFixture {
  TempDir assets;
  void SetUp() override {
    ResetClassState();
    log.SetSink(DebugLog::Sink::CaptureOnly);
    // Gives build indices 0 to 2 to the levels and 3 to "Shop". The file must be there before
    // LoadBuildList below.
    assets.Write("scenes/build.json",
                 R"({"levels": ["L0", "L1", "L2"], "others": ["Shop"]})");
    // Each scene holds one object named after the scene, so finding that object tells which scene
    // is showing.
    for (const char* name : {"L0", "L1", "L2", "Shop"}) {
      assets.Write(std::string("scenes/") + name + ".json",
                   R"({"objects": [{"name": ")" + std::string(name) + R"("}]})");
    }
    RuntimeOptions options;
    options.assetsDir = assets.Path();
    rt = std::make_unique<Runtime>(options, store, log);
    ASSERT_EQ(rt->LoadBuildList(), "");
  }
};

TEST_F(LoadTest, RequestedLoadLetsTheOperationFinishAndTheLastRequestWins) {
  // Rewritten after the build list was read, which works because the list holds names and the
  // scene file is read at the load.
  assets.Write("scenes/L0.json", R"({"objects": [{"name": "Go",
      "components": [{"type": "TestLoader", "target": 2, "second": 1}]}]})");
  ASSERT_EQ(rt->LoadSceneNow(0), "");
  // In this one frame the component asks for 2, then 1, then writes its line. The load follows at
  // the end of the frame and brings in L1; L2 is never shown.
  Frames(1);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"after load request in L0"});
  EXPECT_EQ(rt->ActiveScene()->Name(), "L1");
  EXPECT_EQ(rt->ActiveBuildIndex(), 1);
}

TEST_F(LoadTest, BuildIndicesThatAreNotALevelsWrapAroundTheLevels) {
  struct Case {
    int asked;
    int loaded;
  } cases[] = {{0, 0}, {2, 2}, {3, 0}, {4, 1}, {7, 1}, {-1, 2}, {-3, 0}, {-4, 2}};
  // With three levels the index wraps by remainder, and negative ones count back from the end: 7
  // leaves 1, and -4 leaves -1, which is level 2. Index 3 belongs to "Shop" in the list, yet
  // asking for the number 3 gives level 0.
  for (const Case& c : cases) {
    ASSERT_EQ(rt->LoadSceneNow(c.asked), "");
    EXPECT_EQ(rt->ActiveBuildIndex(), c.loaded) << "asked for " << c.asked;
  }
  // A scene outside the levels is reached by its name, and then reports its own index.
  ASSERT_EQ(rt->LoadSceneNow("Shop"), "");
  EXPECT_EQ(rt->ActiveBuildIndex(), 3);
  EXPECT_EQ(rt->ActiveScene()->Name(), "Shop");
}

TEST_F(LoadTest, FieldsAndReferencesAreFilledFromTheFile) {
  // A refers to B and to B/C, which come later in the file, so references can be resolved only
  // once the objects exist. The peer uses the long form that names the component as well as the
  // path. Target -1 keeps both components from requesting loads.
  Load(R"({"objects": [
    {"name": "A", "components": [{"type": "TestLoader", "target": -1, "speed": 3,
      "flag": true, "label": "hi", "other": "B/C", "peer": {"path": "B", "component": "TestLoader"}}]},
    {"name": "B", "components": [{"type": "TestLoader", "target": -1}], "children": [{"name": "C"}]}]})");
  Loader* a = Find("A")->GetComponent<Loader>();
  EXPECT_EQ(a->speed, 3.0f);
  EXPECT_TRUE(a->flag);
  EXPECT_EQ(a->label, "hi");
  EXPECT_EQ(a->other.Get(), Find("B/C"));
  EXPECT_EQ(a->peer.Get(), Find("B")->GetComponent<Loader>());
  EXPECT_EQ(a->second, -1) << "an unset field keeps its start value";
}

TEST_F(LoadTest, BadSceneFileNamesItsFaultAndTheCurrentSceneStays) {
  ASSERT_EQ(rt->LoadSceneNow(1), "");
  struct Case {
    const char* json;
    const char* fault;
  } cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "/objects/0/components/0/type: unknown component type \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLoader", "speedd": 1}]}]})",
       "/objects/0/components/0/speedd: TestLoader has no field \"speedd\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLoader", "target": "x"}]}]})",
       "/objects/0/components/0/target: expected an integer, got a string"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
          {"type": "TestLoader", "other": "A/Nowhere"}]}]}]})",
       "/objects/0/children/0/components/0/other: no object at path \"A/Nowhere\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLoader", "peer": "A/B"}]},
                       {"name": "X"}]})",
       "/objects/0/components/0/peer: no object at path \"A/B\""},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour: unknown object key"},
      {R"({"objects": [{"name": "A" ]})", "not valid JSON at byte"},
      // Numbers past the double range stop the parser itself; it names where.
      {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
       "number out of range at line 1, column 41"},
      {"{\"objects\": [\n  {\"name\": \"A\",\n   \"position\": [0, -1e999, 0]}]}",
       "number out of range at line 3, column 20"},
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLoader", "target": 1e400}]}]})",
       "number overflow parsing '1e400'"},
      // Numbers a double holds but a float field cannot.
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLoader", "speed": 1e39}]}]})",
       "/objects/0/components/0/speed: number out of the float range"},
      {R"({"objects": [{"name": "A", "scale": [1, -3.5e38, 1]}]})",
       "/objects/0/scale: number out of the float range"},
  };
  for (const Case& c : cases) {
    assets.Write("scenes/L2.json", c.json);
    RuntimeOptions options;
    options.assetsDir = assets.Path();
    // A runtime per case, because the same file name is given new text each time round.
    Runtime fresh(options, store, log);
    ASSERT_EQ(fresh.LoadBuildList(), "");
    // Puts L1 on show first, so that the checks after the refusal have a scene to find unchanged.
    ASSERT_EQ(fresh.LoadSceneNow(1), "");
    std::string err = fresh.LoadSceneNow(2);
    EXPECT_NE(err.find("L2.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
    EXPECT_EQ(fresh.ActiveBuildIndex(), 1) << "the current scene stays";
    EXPECT_NE(fresh.ActiveScene()->Find("L1"), nullptr);
  }
}

TEST_F(LoadTest, ASpriteThatIsNotThereFailsEveryLoadThatNamesIt) {
  // These three letters are not image data. A scene that names the sprite is still expected to
  // load, so what counts here is that the file exists.
  assets.Write("sprites/bar.png", "png");
  // The Image follows a UiRect, which makes it component 1 in the expected locations.
  auto image = [](const char* object, const char* sprite) {
    return std::string(R"({"name": ")") + object +
           R"(", "components": [{"type": "UiRect"}, {"type": "Image", "sprite": ")" + sprite +
           R"("}]})";
  };
  // Built through the path type so that the separators match those in the message.
  const std::string missing = (assets.Path() / "sprites" / "ghost.png").string();
  struct Case {
    const char* scene;
    std::string objects;
    std::string fault;  // empty: the scene loads
  } cases[] = {
      {"L0", image("A", "bar") + ", " + image("B", "bar"), ""},
      {"L1", image("A", "bar") + ", " + image("B", "ghost"),
       "/objects/1/components/1/sprite: no sprite \"ghost\": " + missing + " does not exist"},
      // Asked again in a later load, and first in this scene: the same answer.
      {"L2", image("A", "ghost") + ", " + image("B", "bar"),
       "/objects/0/components/1/sprite: no sprite \"ghost\": " + missing + " does not exist"},
      {"Shop", image("A", "bar"), ""},
  };
  for (const Case& c : cases) {
    assets.Write(std::string("scenes/") + c.scene + ".json", R"({"objects": [)" + c.objects + "]}");
  }
  // The second pass loads the same scenes again in the same runtime. A sprite already found
  // missing must fail again with the full message, and the good scenes must load although bad ones
  // came between them.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      std::string err = rt->LoadSceneNow(c.scene);
      if (c.fault.empty()) {
        EXPECT_EQ(err, "") << c.scene << ", pass " << pass;
      } else {
        EXPECT_NE(err.find(std::string(c.scene) + ".json: " + c.fault), std::string::npos)
            << c.scene << ", pass " << pass << ": " << err;
      }
    }
  }
}

TEST_F(LoadTest, AFreshRuntimeReadsTheFileAsItIsNowEvenWhenItsSizeIsTheSame) {
  // Each run of a process (a headless run, a checker trial) has a runtime of its own.
  for (const char* name : {"AA", "BB", "BB", "CC"}) {
    assets.Write("scenes/L2.json", std::string(R"({"objects": [{"name": ")") + name + R"("}]})");
    RuntimeOptions options;
    options.assetsDir = assets.Path();
    Runtime fresh(options, store, log);
    ASSERT_EQ(fresh.LoadBuildList(), "");
    ASSERT_EQ(fresh.LoadSceneNow(2), "");
    EXPECT_NE(fresh.ActiveScene()->Find(name), nullptr) << name;
    // One root shows that nothing of an earlier file was added to this one.
    EXPECT_EQ(fresh.ActiveScene()->Roots().size(), 1u) << name;
  }
}

TEST_F(LoadTest, BadBuildListIsAClearErrorAndKeepsTheListItHad) {
  // Some names break two rules, and the expected text fixes which is reported: "../../x" and
  // "..\Shop" are refused for the leading dot, not for the slash. In other cases a good "L0" comes
  // before the bad entry, so a list that is right at its start must still be refused whole.
  struct Case {
    const char* json;
    const char* fault;
  } cases[] = {
      {R"({"levels": []})", "at least one level"},
      {R"({"levels": ["L0", 3]})", "/levels/1: expected a scene name"},
      {R"({"levels": ["L0"], "others": [1e400]})", "number out of range"},
      // A scene name is a file in the scenes folder, never a path out of it.
      {R"({"levels": ["../../x"]})", "/levels/0: a scene name cannot start with '.'"},
      {R"({"levels": ["L0/../../../x"]})", "/levels/0: a scene name cannot hold '/'"},
      {R"({"levels": ["L0", "/etc/passwd"]})", "/levels/1: a scene name cannot hold '/'"},
      {R"({"levels": ["L0"], "others": ["..\\Shop"]})", "/others/0: a scene name cannot start with '.'"},
      {R"({"levels": ["a\\b"]})", "/levels/0: a scene name cannot hold '/' or '\\'"},
      {R"({"levels": [".hidden"]})", "/levels/0: a scene name cannot start with '.'"},
      {R"({"levels": [""]})", "/levels/0: a scene name cannot be empty"},
      {R"({"levels": ["L\u0000"]})", "/levels/0: a scene name cannot hold control characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    assets.Write("scenes/build.json", c.json);
    std::string err = rt->LoadBuildList();
    EXPECT_NE(err.find("build.json: "), std::string::npos) << err;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
    // Three levels and "Shop" from SetUp. The same runtime serves all cases, so a single bad list
    // taken over would show here.
    EXPECT_EQ(rt->Build().scenes.size(), 4u) << "the list read before stays";
  }
}

}  // namespace
}  // namespace tj::test
