// Adding the extras to the scenes as they load.
#include "extras/extras_install.h"

#include <climits>
#include <fstream>
#include <sstream>

#include "extras/daily_reward.h"
#include "extras/progress_rules.h"
#include "extras/run_record.h"
#include "game/names.h"
#include "platform/load/scene_loader.h"
#include "platform/log/log.h"
#include "platform/runtime.h"
#include "platform/scene/scene.h"

namespace extras {

namespace {

// Reads the two overlays and the par times once, then adds an overlay to each level or shop scene
// as it loads. Install fills the members and hooks onSceneLoaded last, so a bad file leaves the
// runtime's hook as it was. From then on the hook calls AddTo, which builds under the canvas,
// hands par and level count to the new RunRecords and only then creates the objects. Errors travel
// as strings, and an empty one means success.
constexpr const char* kLevelOverlay = "extras/LevelExtras.json";
constexpr const char* kShopOverlay = "extras/ShopExtras.json";
constexpr const char* kParTimes = "extras/par_times.json";
constexpr const char* kCanvasPath = "Canvas";

std::string ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return file.string() + ": cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  return tj::ParseJson(text.str(), file.string(), out);
}

// Walks depth first, a parent before its children, so a record nested anywhere in an overlay
// object is found.
void CollectRecords(tj::SceneObject& object, std::vector<RunRecord*>& out) {
  if (RunRecord* record = object.GetComponent<RunRecord>()) out.push_back(record);
  for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectRecords(*object.Child(i), out);
}

}  // namespace

std::string ReadParTimes(const nlohmann::json& doc, ParTimes& out) {
  // Cleared first, but rows read before a bad one stay in the map, so the result counts only when
  // the returned text is empty.
  out.clear();
  if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
    return "expected {\"levels\": [{\"level\": N, \"parMs\": MS}, ...]}";
  }
  for (const nlohmann::json& row : doc["levels"]) {
    if (!row.is_object() || !row.contains("level") || !row.contains("parMs") ||
        !row["level"].is_number_integer() || !row["parMs"].is_number_integer()) {
      return "each level is {\"level\": N, \"parMs\": MS}, got " + row.dump();
    }
    const auto level = row["level"].get<std::int64_t>();
    const auto par = row["parMs"].get<std::int64_t>();
    // Checked while still 64 bits wide, so the narrowing casts below cannot change a value.
    if (level < 1 || level > 9999 || par < 1 || par > INT32_MAX) {
      return "level " + std::to_string(level) + ": a level from 1 and a par above 0 ms, got " +
             row.dump();
    }
    // emplace refuses a key that is already there, which is how a second row for the same level
    // shows up.
    if (!out.emplace(static_cast<std::int32_t>(level), static_cast<std::int32_t>(par)).second) {
      return "level " + std::to_string(level) + " is listed twice";
    }
  }
  return "";
}

bool DayFromText(const std::string& text, std::int32_t& day) { return ParseDate(text, day); }

std::string Extras::Install(tj::Runtime& runtime, const ExtrasSetup& setup) {
  const std::filesystem::path assets = runtime.AssetsDir();
  if (std::string e = ReadJsonFile(assets / kLevelOverlay, levelOverlay_); !e.empty()) return e;
  if (std::string e = ReadJsonFile(assets / kShopOverlay, shopOverlay_); !e.empty()) return e;
  nlohmann::json pars;
  if (std::string e = ReadJsonFile(assets / kParTimes, pars); !e.empty()) return e;
  if (std::string e = ReadParTimes(pars, parTimes_); !e.empty()) {
    return (assets / kParTimes).string() + ": " + e;
  }
  DailyReward::today = setup.today ? setup.today : LocalToday;
  std::function<void(tj::Scene&)> before = std::move(runtime.onSceneLoaded);
  // The hook captures this Extras and the runtime by address, so both must outlive it. A hook set
  // earlier is kept and runs first.
  runtime.onSceneLoaded = [this, &runtime, before = std::move(before)](tj::Scene& scene) {
    if (before) before(scene);
    if (std::string e = AddTo(scene, runtime.Build().levelCount); !e.empty()) tj::Warn(e);
  };
  return "";
}

std::string Extras::AddTo(tj::Scene& scene, std::int32_t levelCount) const {
  const bool level = scene.BuildIndex() >= 0 && scene.BuildIndex() < levelCount &&
                     scene.Name() != game::names::kShopScene;
  const bool shop = scene.Name() == game::names::kShopScene;
  if (!level && !shop) return "";
  tj::SceneObject* canvas = scene.Find(kCanvasPath);
  if (!canvas) return scene.Name() + ": no \"Canvas\" for the extras";
  // The new objects are told apart by index: with 5 children before, the overlay's start at 5.
  const std::size_t before = canvas->ChildCount();
  const nlohmann::json& doc = level ? levelOverlay_ : shopOverlay_;
  if (std::string e = tj::BuildObjectsUnder(doc, level ? kLevelOverlay : kShopOverlay, scene, *canvas);
      !e.empty()) {
    return e;
  }
  std::vector<RunRecord*> records;
  for (std::size_t i = before; i < canvas->ChildCount(); ++i) CollectRecords(*canvas->Child(i), records);
  // Build indices count from 0 and par rows from 1, so build index 0 looks up level 1. A level
  // without a row gets par 0, which StarsFor answers with one star.
  const auto par = parTimes_.find(scene.BuildIndex() + 1);
  for (RunRecord* record : records) {
    record->parMs = par == parTimes_.end() ? 0 : par->second;
    record->levelCount = levelCount;
  }
  // Comes after the loop above because RunRecord's OnStart already uses levelCount.
  for (std::size_t i = before; i < canvas->ChildCount(); ++i) scene.Create(*canvas->Child(i));
  return "";
}

}  // namespace extras
