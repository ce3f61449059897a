// What a scene's components rely on, checked when the scene loads: required references, the
// managers they call, the objects they look up, and the fields a scene may not set. Each case
// changes one thing in a shipped scene.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "economy/coin_manager.h"
#include "flow/game_scene_manager.h"
#include "platform/load/component_registry.h"
#include "platform/ui/button.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

using nlohmann::json;

// Takes a shipped scene as a JSON document, changes one thing in it and loads the result, to see
// that a component whose needs are not met is refused with a message naming the place and the
// need. The helpers find objects by path and edit the document in memory, so the files stay as
// they are and a case starts from a new copy. The last tests build a small wallet scene instead
// and check how a button's binding passes a number to its handler. A refused load must leave the
// scene that was showing.
json ShippedScene(const std::string& name) {
  std::ifstream in(std::string(TAPJUMP_SOURCE_ASSETS) + "/scenes/" + name + ".json");
  return json::parse(in);
}

// The object at `path` ("Canvas/Skip") of a scene document, or nullptr.
json* ObjectAt(json& doc, const std::string& path) {
  json* list = &doc["objects"];
  json* found = nullptr;
  std::size_t from = 0;
  // Takes one name per turn. For "Canvas/Skip", 11 characters long, the first slash is at 6, so
  // the next name starts at 7; that one ends at 11 and leaves `from` at 12, which stops the loop.
  // The <= lets an empty path have one turn, looking for an object with an empty name.
  while (from <= path.size()) {
    // find returns npos on the last name, and min turns that into the end of the path.
    const std::size_t slash = std::min(path.find('/', from), path.size());
    const std::string name = path.substr(from, slash - from);
    found = nullptr;
    for (json& object : *list) {
      // No break here: of two siblings with the same name the later one is taken.
      if (object["name"] == name) found = &object;
    }
    if (!found) return nullptr;
    // Gives a childless object an empty list so that the walk can go on. The document is changed
    // by this, but an empty list adds no object.
    if (!found->contains("children")) (*found)["children"] = json::array();
    list = &(*found)["children"];
    from = slash + 1;
  }
  return found;
}

// Returns a reference into `doc`, so callers can erase or set fields in place.
json& ComponentOf(json& doc, const std::string& path, const std::string& type) {
  json* object = ObjectAt(doc, path);
  if (object) {
    for (json& c : (*object)["components"]) {
      if (c["type"] == type) return c;
    }
  }
  ADD_FAILURE() << "no " << type << " on " << path;
  // There must be something to refer to after the failure is recorded, and a static outlives the
  // call.
  static json none;
  return none;
}

void RemoveComponent(json& doc, const std::string& path, const std::string& type) {
  // `path` must name an object in the document, as the result is dereferenced at once. A missing
  // component is reported as a test failure below.
  json& list = (*ObjectAt(doc, path))["components"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i]["type"] == type) {
      // Erasing shifts the later entries, so the loop ends here instead of going on with a stale
      // index.
      list.erase(i);
      return;
    }
  }
  ADD_FAILURE() << "no " << type << " on " << path;
}

// `index` counts from 0 in the list as it is now; after an erase the later children move down by
// one. An index past the end makes the JSON library throw.
void RemoveChild(json& doc, const std::string& parent, std::size_t index) {
  (*ObjectAt(doc, parent))["children"].erase(index);
}

// Takes the list itself, so it serves both the top-level objects and the children of one.
void RemoveNamed(json& objects, const std::string& name) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]["name"] == name) {
      objects.erase(i);
      return;
    }
  }
  ADD_FAILURE() << "no object " << name;
}

class RelianceTest : public SceneFixture {
 protected:
  // Loads `doc` as `name` over a scene already showing; returns the refusal, "" when loaded.
  std::string TryLoad(const json& doc) {
    // The scene "Before" is put on show first; a refusal is then recognised by that name still
    // being the active one.
    EXPECT_EQ(rt->LoadSceneFromText("Before", 0, R"({"objects": [{"name": "Old"}]})"), "");
    // The document goes back to text, so the loader parses it just as it would parse a file.
    return rt->LoadSceneFromText("Changed", 0, doc.dump());
  }
};

TEST_F(RelianceTest, AMissingRelianceIsRefusedNamingTheFileTheLocationAndWhatIsMissing) {
  struct Case {
    const char* what;
    const char* scene;
    // Edits the document in place, and may also replace it entirely.
    std::function<void(json&)> change;
    const char* fault;
  };
  // Child numbers in the faults count from 0. Taking child 8 from "SkinItems" leaves 8 children,
  // numbered 0 to 7, so the message names child 8 as the missing one.
  const Case cases[] = {
      {"required reference left out", "Level01",
       [](json& d) { ComponentOf(d, "Player", "PlayerController").erase("tapSound"); },
       "PlayerController needs \"tapSound\" set to an object of the scene"},
      {"required reference set to null", "Level01",
       [](json& d) { ComponentOf(d, "Player", "PlayerController")["tapSound"] = nullptr; },
       "PlayerController needs \"tapSound\" set to an object of the scene"},
      {"required reference naming a missing object", "Level01",
       [](json& d) { ComponentOf(d, "Player", "PlayerController")["tapSound"] = "Nowhere"; },
       "/tapSound: no object at path \"Nowhere\""},
      {"progress bar without its image", "Level01",
       [](json& d) { ComponentOf(d, "GameManager", "ProgressBar").erase("barImage"); },
       "ProgressBar needs \"barImage\""},
      {"fire template without its particles", "Level01",
       [](json& d) { RemoveComponent(d, "FireTemplate", "ParticleSystem"); },
       "/fireParticle: object \"FireTemplate\" has no component \"ParticleSystem\""},
      {"skin object without its renderer", "Level01",
       [](json& d) { RemoveComponent(d, "Player/Model/Skin003", "MeshRenderer"); },
       "/skin003: object \"Player/Model/Skin003\" has no component \"MeshRenderer\""},
      {"cue in a scene without a sound manager", "MainMenuScene",
       [](json& d) { RemoveComponent(d, "GameManager", "SoundManager"); },
       "calls the scene's SoundManager, and the scene has none"},
      {"shop without a wallet", "MainMenuScene",
       [](json& d) { RemoveComponent(d, "GameManager", "CoinManager"); },
       "SkinManager calls the scene's CoinManager, and the scene has none"},
      {"level label without a scene manager", "Level01",
       [](json& d) {
         // The whole scene is replaced by a small one in which the label's component is the one
         // that calls GameSceneManager. "Ground" has to be there because UIManager looks it up
         // too, and its absence would be a different fault.
         d = json::parse(R"({"objects": [
             {"name": "UI", "components": [{"type": "UIManager", "levelNumber": "Label"}]},
             {"name": "Label", "components": [{"type": "Text"}]},
             {"name": "Ground"}, {"name": "FinishLine"}]})");
       },
       "UIManager calls the scene's GameSceneManager, and the scene has none"},
      {"player without its body", "Level01",
       [](json& d) { RemoveComponent(d, "Player", "RigidBody"); },
       "PlayerController needs a component \"RigidBody\" on its own object \"Player\""},
      {"sound button without its image", "Level01",
       [](json& d) { RemoveComponent(d, "Canvas/SoundButton", "Image"); },
       "AudioOnOff needs a component \"Image\" on its own object \"Canvas/SoundButton\""},
      {"looked-up path missing", "Level01",
       [](json& d) { RemoveNamed((*ObjectAt(d, "Canvas"))["children"], "Skip"); },
       "PlayerController looks up \"Canvas/Skip\", and the scene has no object there"},
      {"ground missing", "Level01", [](json& d) { RemoveNamed(d["objects"], "Ground"); },
       "UIManager looks up \"Ground\", and the scene has no object there"},
      {"a preview item missing", "MainMenuScene", [](json& d) { RemoveChild(d, "SkinItems", 8); },
       "SkinManager looks up child 8 of \"SkinItems\", which has 8 children"},
      {"a slot without its equipped marker", "MainMenuScene",
       [](json& d) {
         // From the back: taking child 1 first would move child 2 into its place, and the second
         // removal would then point past the end. One child is left, so child 1 is reported
         // missing.
         RemoveChild(d, "SkinSelector/SkinSlot003", 2);
         RemoveChild(d, "SkinSelector/SkinSlot003", 1);
       },
       "SkinManager looks up child 1 of \"SkinSelector/SkinSlot003\", which has 1 child"},
      {"internal state set by a scene", "MainMenuScene",
       [](json& d) { ComponentOf(d, "GameManager", "SkinManager")["ButtonLastClicked003"] = 1; },
       "/ButtonLastClicked003: SkinManager's \"ButtonLastClicked003\" is internal state and "
       "cannot be set by a scene"},
      {"owned flag set by a scene", "MainMenuScene",
       [](json& d) { ComponentOf(d, "GameManager", "SkinManager")["isSkin004Bought"] = 1; },
       "is internal state"},
      {"equipped skin set in the shop", "MainMenuScene",
       [](json& d) { ComponentOf(d, "GameManager", "SkinManager")["skinUsed"] = 3; },
       "is internal state"},
      {"equipped skin set in a level", "Level01",
       [](json& d) { ComponentOf(d, "GameManager", "SkinLevelSet")["SkinUsed"] = 3; },
       "SkinLevelSet's \"SkinUsed\" is internal state"},
      {"advert level set by a scene", "Level01",
       [](json& d) { ComponentOf(d, "Canvas/RewardButton", "AdManager")["level_index"] = 3; },
       "AdManager's \"level_index\" is internal state"},
      {"class-wide field set by a scene", "Level01",
       [](json& d) { ComponentOf(d, "GameManager", "CoinManager")["singleton"] = nullptr; },
       "CoinManager's \"singleton\" is class-wide and cannot be set by a scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew for each case, so changes do not add up.
    json doc = ShippedScene(c.scene);
    c.change(doc);
    const std::string error = TryLoad(doc);
    // A starts-with test. The message has to open with the scene's name and a JSON location,
    // whatever the fault is.
    EXPECT_EQ(error.rfind("Changed: /objects/", 0), 0u) << "file and JSON location: " << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    // One change must give one fault on one line, without others that follow from it.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(rt->ActiveScene()->Name(), "Before") << "the current scene stays";
  }
}

// The optional references may all be empty: the scene loads and plays, and nothing is warned.
TEST_F(RelianceTest, OptionalReferencesLeftEmptyLoadAndPlayQuietly) {
  json doc = ShippedScene("Level01");
  ComponentOf(doc, "GameManager", "CoinManager").erase("playerCoinsTextAmount");
  for (const char* field : {"settingsFlip", "sound"}) {
    ComponentOf(doc, "GameManager", "UIManager").erase(field);
  }
  for (const char* field : {"soundOnIcon", "soundOffIcon"}) {
    ComponentOf(doc, "Canvas/SoundButton", "AudioOnOff").erase(field);
  }
  // This has to succeed before anything is captured, so the capture below covers play and not
  // loading.
  ASSERT_EQ(TryLoad(doc), "");
  game::GameSceneManager::loaded = true;  // opened directly, not booted into
  ::testing::internal::CaptureStderr();
  // Six taps with 40 frames after each, 240 frames of play, give components time to meet their
  // empty references.
  for (int i = 0; i < 6; ++i) {
    Tap();
    Frames(40);
  }
  // The frames after this call let the counting finish before the stored amount is compared.
  Get<game::CoinManager>("GameManager").GivePlayerMoneyCounting(5);
  Frames(60);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // Compared with the wallet's own count and not with a fixed number, since the point is that
  // store and wallet agree.
  EXPECT_EQ(store.GetInt("CoinAmount", 0), Get<game::CoinManager>("GameManager").playerCoins);
}

// A wallet scene with a button bound as `binding`.
std::string BoundButtonScene(const std::string& binding) {
  // The wallet is object 0 and the button's object is 1, which is where the locations in the
  // binding faults come from. `binding` is one JSON object, placed as the single entry of onClick.
  return R"({"objects": [
      {"name": "Wallet", "components": [{"type": "CoinManager", "playerCoins": 10}]},
      {"name": "Gift", "components": [{"type": "Button", "onClick": [)" +
         binding + "]}]}]}";
}

TEST_F(RelianceTest, AOneArgumentHandlerTakesItsNumberFromTheBinding) {
  Load(BoundButtonScene(
      R"({"target": "Wallet", "component": "CoinManager", "handler": "GivePlayerMoney",
          "argument": 25})"));
  Frames(1);
  tj::Button& gift = Get<tj::Button>("Gift");
  // Two clicks on a wallet of 10 give 10 + 25 + 25 = 60, so the argument must be passed on every
  // click and not used up by the first.
  gift.Click();
  gift.Click();
  EXPECT_EQ(Get<game::CoinManager>("Wallet").GetPlayerMoney(), 60);
  // The handler also saves the amount; no further frame is needed for it.
  EXPECT_EQ(store.GetInt("CoinAmount", 0), 60);
  const tj::ComponentType* type = tj::ComponentRegistry::Instance().Find("Button");
  // The printed form shows target, component, handler and argument, so a binding can be read back
  // in full.
  EXPECT_EQ(type->FindField("onClick")->print(gift), "[Wallet:CoinManager.GivePlayerMoney(25)]");
}

TEST_F(RelianceTest, ABindingMustMatchItsHandlersArgument) {
  struct Case {
    const char* binding;
    const char* fault;
  };
  // Besides a missing argument and unknown handlers, two cases give a value of the wrong kind:
  // text, and 1.5, which is refused rather than cut down to 1.
  const Case cases[] = {
      {R"({"target": "Wallet", "component": "CoinManager", "handler": "GivePlayerMoney"})",
       "/objects/1/components/0/onClick/0: CoinManager.GivePlayerMoney needs an \"argument\""},
      {R"({"target": "Wallet", "component": "CoinManager", "handler": "TakePlayerMoney",
           "argument": 5})",
       "/onClick/0/handler: CoinManager has no public handler \"TakePlayerMoney\""},
      {R"({"target": "Gift", "component": "Button", "handler": "Nothing", "argument": 5})",
       "has no public handler \"Nothing\""},
      {R"({"target": "Wallet", "component": "CoinManager", "handler": "GivePlayerMoney",
           "argument": "lots"})",
       "/onClick/0/argument: expected an integer, got a string"},
      {R"({"target": "Wallet", "component": "CoinManager", "handler": "GivePlayerMoney",
           "argument": 1.5})",
       "/onClick/0/argument: expected an integer"},
  };
  for (const Case& c : cases) {
    const std::string error = rt->LoadSceneFromText("Bound", 0, BoundButtonScene(c.binding));
    // Matched as a part of the message, because some faults here leave out the start of the
    // location.
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.binding << "\n" << error;
  }
  // A handler without an argument refuses one.
  json scene = json::parse(BoundButtonScene(
      R"({"target": "Wallet", "component": "CoinManager", "handler": "GivePlayerMoney",
          "argument": 1})"));
  // The wallet's button is bound correctly, with an argument, so the fault can come only from the
  // object added here. It is the third object and its Button the second component, hence
  // /objects/2/components/1.
  scene["objects"].push_back(json::parse(R"({"name": "Nav", "components": [
      {"type": "GameSceneManager"},
      {"type": "Button", "onClick": [{"target": "Nav", "component": "GameSceneManager",
                                      "handler": "RestartGame", "argument": 1}]}]})"));
  const std::string error = rt->LoadSceneFromText("Bound", 0, scene.dump());
  EXPECT_NE(error.find("/objects/2/components/1/onClick/0/argument: "
                       "GameSceneManager.RestartGame takes no argument"),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace tj::test
