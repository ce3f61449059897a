// The removal sweep: each component, each field a scene file sets and each object of every
// shipped scene is removed in turn, and the changed scene is started and played for a few
// seconds of taps and clicks. Each run is either refused at load with a message or plays
// on; none may crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/headless_runner.h"
#include "platform/scene/class_state.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kAssets = TAPJUMP_SOURCE_ASSETS;

std::vector<std::string> ShippedScenes() {
  std::ifstream in(kAssets / "scenes" / "build.json");
  const json build = json::parse(in);
  std::vector<std::string> names;
  for (const char* list : {"levels", "others"}) {
    for (const json& name : build.value(list, json::array())) names.push_back(name);
  }
  return names;
}

// One removal: the JSON pointer of what goes, and what it is, for the failure message.
struct Removal {
  json::json_pointer at;
  std::string what;
};

void CollectRemovals(const json& object, const json::json_pointer& at, const std::string& path,
                     std::vector<Removal>& out) {
  const std::string name = object.value("name", std::string("?"));
  const std::string here = path.empty() ? name : path + "/" + name;
  out.push_back({at, "object \"" + here + "\""});
  if (object.contains("components")) {
    const json& components = object["components"];
    for (std::size_t i = 0; i < components.size(); ++i) {
      const json& component = components[i];
      const std::string type = component.value("type", std::string("?"));
      const json::json_pointer c = at / "components" / i;
      out.push_back({c, type + " on \"" + here + "\""});
      for (const auto& [key, value] : component.items()) {
        if (key != "type") out.push_back({c / key, type + "." + key + " on \"" + here + "\""});
      }
    }
  }
  if (object.contains("children")) {
    const json& children = object["children"];
    for (std::size_t i = 0; i < children.size(); ++i) {
      CollectRemovals(children[i], at / "children" / i, here, out);
    }
  }
}

void Remove(json& doc, const json::json_pointer& at) {
  json& parent = doc[at.parent_pointer()];
  const std::string& last = at.back();
  if (parent.is_array()) {
    parent.erase(std::stoul(last));
  } else {
    parent.erase(last);
  }
}

// Taps that end in a fall on level 1 and most others, a retry, the sound and settings buttons
// and a finished rewarded advert; in the shop, selections and purchases of owned, affordable
// and dear skins, then the way back.
constexpr const char* kLevelScript = R"(prefs set SkinUsed 4
prefs set SoundIconOn 1
frames 2
click Canvas/SoundButton
click Canvas/SettingsButton
frames 28
tap
wait 0.7
tap
wait 3
click Canvas/RetryPanel/RetryButton
frames 3
tap
wait 0.3
ads ready rewardedVideo
ads finish rewardedVideo finished
frames 3
)";
constexpr const char* kShopScript = R"(prefs set CoinAmount 1200
prefs set SkinUsed 3
prefs set Skin003Bought 1
frames 2
click SkinSelector/SkinSlot002
click Canvas/BuyButton
click SkinSelector/SkinSlot009
click Canvas/BuyButton
click SkinSelector/SkinSlot003
click Canvas/BuyButton
click SkinSelector/SkinSlot001
click Canvas/SoundButton
tap
wait 0.5
click Canvas/BackButton
frames 3
)";

// What the sweep is doing, for a crash report written from the signal handler.
char gCurrent[512] = "";

void ReportCrash(int signal) {
  const char head[] = "\nremoval sweep crashed while running: ";
  [[maybe_unused]] auto a = write(2, head, sizeof head - 1);
  [[maybe_unused]] auto b = write(2, gCurrent, std::strlen(gCurrent));
  [[maybe_unused]] auto c = write(2, "\n", 1);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

class RemovalSweep : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    for (const char* folder : {"sounds", "sprites", "fonts"}) {
      fs::create_directory_symlink(kAssets / folder, assets_.Path() / folder);
    }
    fs::create_symlink(kAssets / "ads.json", assets_.Path() / "ads.json");
    fs::create_directories(assets_.Path() / "scenes");
    for (const auto& entry : fs::directory_iterator(kAssets / "scenes")) {
      fs::copy_file(entry.path(), assets_.Path() / "scenes" / entry.path().filename());
    }
    previous_ = ::signal(SIGSEGV, ReportCrash);
    ::signal(SIGABRT, ReportCrash);
    ::signal(SIGFPE, ReportCrash);
  }
  void TearDown() override {
    ::signal(SIGSEGV, previous_);
    ::signal(SIGABRT, SIG_DFL);
    ::signal(SIGFPE, SIG_DFL);
    ResetClassState();
  }

  // Starts `name` as the scene file `doc` and plays `script`; returns the run's exit code,
  // with the runner's diagnostics in `err`.
  int Play(const std::string& name, const json& doc, const std::string& script, std::string& err) {
    std::ofstream(assets_.Path() / "scenes" / (name + ".json"), std::ios::trunc) << doc.dump();
    ResetClassState();
    headless::RunOptions options;
    options.start.kind = app::StartChoice::Kind::Scene;
    options.start.scene = name;
    options.assetsDir = assets_.Path();
    options.script = script;
    std::ostringstream out, errors;
    const headless::RunResult result = headless::Run(options, out, errors);
    err = errors.str();
    return result.exitCode;
  }

  TempDir assets_;
  void (*previous_)(int) = SIG_DFL;
};

TEST_P(RemovalSweep, EachRemovalIsRefusedAtLoadOrPlaysOn) {
  const std::string name = GetParam();
  std::ifstream in(kAssets / "scenes" / (name + ".json"));
  const json shipped = json::parse(in);
  const std::string script = name == "MainMenuScene" ? kShopScript : kLevelScript;

  std::string err;
  ASSERT_EQ(Play(name, shipped, script, err), 0) << "the shipped scene plays: " << err;

  std::vector<Removal> removals;
  for (std::size_t i = 0; i < shipped["objects"].size(); ++i) {
    CollectRemovals(shipped["objects"][i], json::json_pointer("/objects") / i, "", removals);
  }
  int refused = 0;
  const auto started = std::chrono::steady_clock::now();
  for (const Removal& removal : removals) {
    SCOPED_TRACE(removal.what);
    std::snprintf(gCurrent, sizeof gCurrent, "%s without %s (%s)", name.c_str(),
                  removal.what.c_str(), removal.at.to_string().c_str());
    json changed = shipped;
    Remove(changed, removal.at);
    const int code = Play(name, changed, script, err);
    if (code == 0) continue;
    ++refused;
    // A refusal is the load's one message: the file, the JSON location and the fault.
    EXPECT_EQ(code, 1) << err;
    EXPECT_EQ(err.rfind("tapjump: ", 0), 0u) << err;
    EXPECT_NE(err.find(name + ".json: /"), std::string::npos) << err;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("removals", static_cast<int>(removals.size()));
  RecordProperty("refused", refused);
  std::printf("%s: %zu removals, %d refused at load, %zu played on, %.1f s\n", name.c_str(),
              removals.size(), refused, removals.size() - refused, seconds);
  gCurrent[0] = '\0';
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, RemovalSweep, ::testing::ValuesIn(ShippedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace tj::test
