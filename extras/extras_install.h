// The extras on top of the game: best times and stars, the map of the worlds, the daily
// reward, the next-skin goal and the counters. They are scene content of their own, added to
// each level's and the shop's canvas as the scene loads, and the map scene; they watch the
// game through the platform and pay coins only through the wallet's bindable handler.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace tj {
class Runtime;
class Scene;
}  // namespace tj

namespace extras {

// Par times by level number, from assets/extras/par_times.json.
using ParTimes = std::map<std::int32_t, std::int32_t>;
// Reads {"levels": [{"level": N, "parMs": MS}, ...]}; an error text, empty when fine.
std::string ReadParTimes(const nlohmann::json& doc, ParTimes& out);

struct ExtrasSetup {
  // Today's local day number; empty: the machine's calendar.
  std::function<std::int32_t()> today;
};

class Extras {
 public:
  // Reads the extras' files from the assets folder and hooks them into `runtime`'s scene
  // loads. An error text when a file is missing or wrong, and nothing is hooked.
  std::string Install(tj::Runtime& runtime, const ExtrasSetup& setup);

  // Adds the extras of `scene` (a level, the shop; other scenes get none). An error text.
  std::string AddTo(tj::Scene& scene, std::int32_t levelCount) const;

 private:
  nlohmann::json levelOverlay_;
  nlohmann::json shopOverlay_;
  ParTimes parTimes_;
};

// The day that TAPJUMP_TODAY (YYYY-MM-DD) or a --today option names; false when `text` is
// not such a date.
bool DayFromText(const std::string& text, std::int32_t& day);

}  // namespace extras
