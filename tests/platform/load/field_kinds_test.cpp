// The registry's field kinds as a scene file meets them: checked values, required references,
// internal and class-wide fields, names of an enum, plain file names, and what a component
// relies on in its scene (a manager it calls, an object it looks up).
#include <gtest/gtest.h>

#include <string>

#include "platform/load/component_registry.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Registers a probe component with one field of each kind and loads small scenes around it to see
// what the registry accepts, refuses and prints. A scene builder supplies what the probe relies
// on: cargo on its own object, a manager, an object carrying cargo and a shelf with two children.
// A test then adds fields or takes one of these away and compares the error text. Registration
// runs while the program's globals are set up, before the tests start, so scene text can name the
// types.
enum class Mood { Calm, Wild };
constexpr NamedValue<Mood> kMoods[] = {{"calm", Mood::Calm}, {"wild", Mood::Wild}};

// A manager that the relying component calls, and a component its carrier must hold.
class KindsManager : public Component {};
class KindsCargo : public Component {};

class KindsProbe : public Component {
 public:
  // Shared by all probes and therefore not a scene's to set; the value 7 given below lets a test
  // see that a refused scene did not write to it.
  static std::int32_t shared;
  float speed = 1.0f;
  std::int32_t count = 1;
  glm::vec2 size{1.0f};
  Ref<SceneObject> target;
  Ref<SceneObject> carrier;
  std::int32_t state = 0;
  Mood mood = Mood::Calm;
  std::string file;
};
std::int32_t KindsProbe::shared = 7;

// The check returns the fault as text, and an empty string accepts the name. It objects to
// "absent.txt" alone, so the refusal of "../x.txt" in the tests comes from the rule's ban on
// folders and not from this function.
const FileNameRule kProbeFile{"probe", "assets/probes", [](const Component&, const std::string& n) {
                                return n == "absent.txt" ? std::string("no probe \"absent.txt\"")
                                                         : std::string();
                              }};

// The constant exists for its initialiser, which does the registering. The && chain stops at the
// first registration that returns false.
const bool kRegistered =
    RegisterComponent<KindsManager>("KindsManager", [](TypeBuilder<KindsManager>&) {}) &&
    RegisterComponent<KindsCargo>("KindsCargo", [](TypeBuilder<KindsCargo>&) {}) &&
    RegisterComponent<KindsProbe>("KindsProbe", [](TypeBuilder<KindsProbe>& t) {
      // These declarations decide the error texts below. Required and RequiredCarrying refuse an
      // empty reference or one to an object without the cargo, Internal and ClassWide can be
      // printed but not set, and LooksUp asks for "Shelf" with at least two children, so with a
      // single child the missing one is child 1.
      t.Field("speed", &KindsProbe::speed, checks::Above(0.0f))
          .Field("count", &KindsProbe::count, checks::Within(1, 9))
          .Field("size", &KindsProbe::size, checks::BothAbove(0.0f))
          .Required("target", &KindsProbe::target)
          .RequiredCarrying<KindsCargo>("carrier", &KindsProbe::carrier)
          .Internal("state", &KindsProbe::state)
          .ClassWide("shared", &KindsProbe::shared)
          .Named("mood", &KindsProbe::mood, kMoods, "mood")
          .FileName("file", &KindsProbe::file, kProbeFile)
          .NeedsOnOwnObject<KindsCargo>()
          .CallsManager<KindsManager>()
          .LooksUp("Shelf", 2);
    });

// A scene in which the probe has all it relies on; `extra` adds fields to the probe.
std::string ProbeScene(const std::string& extra, bool withManager = true, bool ownCargo = true,
                       const std::string& shelf = R"({"name": "Shelf", "children": [
                           {"name": "A"}, {"name": "B"}]})") {
  // The order of objects is fixed because the tests spell out locations. The probe is component 1
  // of object 0 while its own cargo stands before it, and becomes component 0 when ownCargo is
  // false. Without the manager "Boss" stays as an object with no components, so "Cargo" keeps its
  // index.
  return R"({"objects": [
      {"name": "Probe", "components": [)" +
         std::string(ownCargo ? R"({"type": "KindsCargo"}, )" : "") +
         R"({"type": "KindsProbe", "target": "Probe",
                                        "carrier": "Cargo")" +
         extra + R"(}]},
      {"name": "Boss", "components": [)" +
         (withManager ? R"({"type": "KindsManager"})" : "") + R"(]},
      {"name": "Cargo", "components": [{"type": "KindsCargo"}]}, )" +
         shelf + "]}";
}

struct FieldKindsTest : SceneFixture {};

TEST_F(FieldKindsTest, EachFaultOfAFieldIsOneLineAtItsLocation) {
  struct Case {
    std::string extra;
    std::string fault;  // "" = loads
  };
  // Unknown keys stand first, between and last among the added fields, so a stray key must be
  // caught wherever it is. The target and carrier cases repeat a key that the scene text already
  // has; the later value replaces the earlier one, which is how a null gets in.
  const Case cases[] = {
      {R"(, "speed": 2, "count": 9, "size": [1, 2], "mood": "wild", "file": "ok.txt")", ""},
      {R"(, "speed": 0)", "/speed: expected a number above 0, got 0"},
      {R"(, "count": 10)", "/count: expected a whole number from 1 to 9, got 10"},
      {R"(, "size": [1, 0])", "/size: expected two numbers above 0, got (1, 0)"},
      {R"(, "count": 2, "cargo": 1, "speed": 2)", "/cargo: KindsProbe has no field \"cargo\""},
      {R"(, "aardvark": 1, "speed": 2)", "/aardvark: KindsProbe has no field \"aardvark\""},
      {R"(, "speed": 2, "zebra": 1)", "/zebra: KindsProbe has no field \"zebra\""},
      {R"(, "spee": 2)", "/spee: KindsProbe has no field \"spee\""},
      {R"(, "state": 1)", "/state: KindsProbe's \"state\" is internal state and cannot be set"},
      {R"(, "shared": 1)", "/shared: KindsProbe's \"shared\" is class-wide and cannot be set"},
      {R"(, "mood": "sad")", "/mood: unknown mood \"sad\" (known: calm, wild)"},
      {R"(, "mood": 1)", "/mood: expected a string, got a number"},
      {R"(, "file": "../x.txt")",
       "/file: a probe is a file name in assets/probes, without folders, got \"../x.txt\""},
      {R"(, "file": "absent.txt")", "/file: no probe \"absent.txt\""},
      {R"(, "target": null)",
       "/objects/0/components/1: KindsProbe needs \"target\" set to an object of the scene"},
      {R"(, "target": "Nowhere")", "/target: no object at path \"Nowhere\""},
      {R"(, "carrier": "Shelf")", "/carrier: object \"Shelf\" has no component \"KindsCargo\""},
  };
  for (const Case& c : cases) {
    const std::string error = rt->LoadSceneFromText("Kinds", 0, ProbeScene(c.extra));
    if (c.fault.empty()) {
      EXPECT_EQ(error, "") << c.extra;
    } else {
      // rfind from position 0 is a starts-with test: the scene's name and the probe's location
      // must open the message, while the fault may stand anywhere in it.
      EXPECT_EQ(error.rfind("Kinds: /objects/0/components/1", 0), 0u) << error;
      EXPECT_NE(error.find(c.fault), std::string::npos) << c.extra << "\n" << error;
    }
  }
  EXPECT_EQ(KindsProbe::shared, 7) << "a refused class-wide field is left as it was";
}

TEST_F(FieldKindsTest, AComponentRefusesASceneWithoutWhatItReliesOn) {
  struct Case {
    const char* what;
    std::string scene;
    std::string at;  // the probe's location
    std::string fault;
  };
  // Each scene lacks one thing the probe relies on. The first also moves the probe from component
  // 1 to 0, which is why the location is part of the case.
  const Case cases[] = {
      {"nothing on its own object", ProbeScene("", true, false), "/objects/0/components/0",
       "KindsProbe needs a component \"KindsCargo\" on its own object \"Probe\""},
      {"no manager", ProbeScene("", false), "/objects/0/components/1",
       "KindsProbe calls the scene's KindsManager, and the scene has none"},
      {"no looked-up object", ProbeScene("", true, true, R"({"name": "Cupboard"})"),
       "/objects/0/components/1",
       "KindsProbe looks up \"Shelf\", and the scene has no object there"},
      {"too few children",
       ProbeScene("", true, true, R"({"name": "Shelf", "children": [{"name": "A"}]})"),
       "/objects/0/components/1", "KindsProbe looks up child 1 of \"Shelf\", which has 1 child"},
  };
  // Something must be showing before the refused loads, or there would be nothing to keep.
  Load(R"({"objects": [{"name": "Kept"}]})");
  for (const Case& c : cases) {
    const std::string error = rt->LoadSceneFromText("Kinds", 0, c.scene);
    // The whole text is compared here, so a second fault or a trailing line would fail the case.
    EXPECT_EQ(error, "Kinds: " + c.at + ": " + c.fault) << c.what;
    EXPECT_NE(Find("Kept"), nullptr) << c.what << ": the current scene stays";
  }
}

TEST_F(FieldKindsTest, EveryKindPrintsItsValue) {
  // Fields not set here, such as count and size, print the start values of the class.
  Load(ProbeScene(R"(, "mood": "wild", "file": "ok.txt", "speed": 2.5)"));
  const ComponentType* type = ComponentRegistry::Instance().Find("KindsProbe");
  const Component& probe = *Find("Probe")->GetComponent<KindsProbe>();
  const std::pair<const char*, const char*> printed[] = {
      {"speed", "2.5"},    {"count", "1"},       {"size", "(1, 1)"},
      {"target", "Probe"}, {"carrier", "Cargo"}, {"state", "0"},
      {"shared", "7"},     {"mood", "wild"},     {"file", "ok.txt"},
  };
  for (const auto& [field, value] : printed) {
    // Fatal on purpose, as the next line goes through the pointer.
    ASSERT_NE(type->FindField(field), nullptr) << field;
    // The internal and class-wide fields print like the others, though a scene cannot set them.
    EXPECT_EQ(type->FindField(field)->print(probe), value) << field;
  }
}

}  // namespace
}  // namespace tj::test
