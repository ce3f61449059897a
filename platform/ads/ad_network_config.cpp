// Reading and checking assets/ads.json.
#include "platform/ads/ad_network_config.h"

#include "platform/log/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/load/scene_loader.h"

namespace tj::ads {

namespace {

// Parsing works on a copy of the caller's settings: ParseAdSettings checks each key against
// kFields, ReadField passes the value to the reader for its type, and the lists are compared with
// each other once every field is in. Errors travel as strings, empty for success, and gain the
// field and the file label on the way out. LoadAdSettings feeds a file's text into that path, and
// LoadShippedAdSettings turns its failure into a warning. PlacementTitle reads the finished config
// only.
constexpr std::array<const char*, 8> kFields = {
    "gameId", "readyDelaySeconds", "adSeconds",          "failureRate",
    "seed",   "placements",        "rewardedPlacements", "titles"};

std::string Got(const nlohmann::json& v) {
  return ", got " + v.dump();
}

std::string ReadSeconds(const nlohmann::json& v, bool zeroAllowed, double& out) {
  // The type test comes first because get<double>() throws on a value that is not a number. Zero
  // passes for readyDelaySeconds, where an advert may be ready at once, but not for adSeconds.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0 ||
      (!zeroAllowed && v.get<double>() == 0.0)) {
    return std::string(zeroAllowed ? "expected seconds, 0 or more" : "expected seconds, above 0") +
           Got(v);
  }
  out = v.get<double>();
  return "";
}

std::string ReadNames(const nlohmann::json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return "expected an array of placement names" + Got(v);
  // Names gather in a local list that replaces `out` whole, so a file's list does not extend the
  // defaults: ["video"] leaves one placement, and [] leaves none.
  std::vector<std::string> names;
  for (const auto& item : v) {
    if (!item.is_string() || item.get<std::string>().empty()) {
      return "expected a non-empty placement name" + Got(item);
    }
    if (std::find(names.begin(), names.end(), item.get<std::string>()) != names.end()) {
      return "placement \"" + item.get<std::string>() + "\" is listed twice";
    }
    names.push_back(item.get<std::string>());
  }
  out = std::move(names);
  return "";
}

std::string ReadTitles(const nlohmann::json& v, std::map<std::string, std::string>& out) {
  if (!v.is_object()) return "expected an object of placement names and their titles" + Got(v);
  std::map<std::string, std::string> titles;
  for (const auto& [name, title] : v.items()) {
    if (!title.is_string() || title.get<std::string>().empty()) {
      return "expected a non-empty title for \"" + name + "\"" + Got(title);
    }
    titles[name] = title.get<std::string>();
  }
  out = std::move(titles);
  return "";
}

// Expects a key already found in kFields. A key without a branch here falls through to the empty
// string and would be accepted but ignored, so a new field needs both an entry in kFields and a
// branch.
std::string ReadField(const std::string& key, const nlohmann::json& v, AdSettings& s) {
  if (key == "gameId") {
    if (!v.is_string() || !IsValidGameId(v.get<std::string>())) {
      return "expected the game id as a string of decimal digits" + Got(v);
    }
    s.gameId = v.get<std::string>();
  } else if (key == "readyDelaySeconds") {
    return ReadSeconds(v, true, s.network.readyDelaySeconds);
  } else if (key == "adSeconds") {
    return ReadSeconds(v, false, s.network.adSeconds);
  } else if (key == "failureRate") {
    // Written as a negated range so that a NaN, which fails both comparisons, would be refused as
    // well.
    if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 1.0)) {
      return "expected a number from 0 to 1" + Got(v);
    }
    s.network.failureRate = v.get<double>();
  } else if (key == "seed") {
    // Only integers without a minus sign count as unsigned, so -1 and 1.0 are refused. The limit
    // is compared in 64 bits before narrowing; with a 32-bit unsigned, 4294967296 is an error and
    // does not wrap to 0.
    if (!v.is_number_unsigned() || v.get<std::uint64_t>() > std::numeric_limits<unsigned>::max()) {
      return "expected a whole number from 0 to " +
             std::to_string(std::numeric_limits<unsigned>::max()) + Got(v);
    }
    s.network.seed = v.get<unsigned>();
  } else if (key == "placements") {
    return ReadNames(v, s.network.placements);
  } else if (key == "rewardedPlacements") {
    return ReadNames(v, s.network.rewardedPlacements);
  } else if (key == "titles") {
    return ReadTitles(v, s.network.titles);
  }
  return "";
}

}  // namespace

bool IsValidGameId(const std::string& gameId) {
  // all_of is true for an empty range, so the empty string has to be ruled out separately.
  return !gameId.empty() &&
         std::all_of(gameId.begin(), gameId.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ParseAdSettings(const std::string& text, const std::string& label, AdSettings& out) {
  nlohmann::json doc;
  if (auto err = ParseJson(text, label, doc); !err.empty()) return err;
  if (!doc.is_object()) return label + ": expected an object of settings" + Got(doc);
  // Starting from `out` is what lets absent fields keep their values, and the early returns below
  // leave the caller's object untouched.
  AdSettings read = out;
  for (const auto& [key, value] : doc.items()) {
    if (std::find(kFields.begin(), kFields.end(), key) == kFields.end()) {
      std::string known;
      for (const char* f : kFields) known += (known.empty() ? "" : ", ") + std::string(f);
      return label + ": /" + key + ": unknown field (known fields: " + known + ")";
    }
    if (auto err = ReadField(key, value, read); !err.empty())
      return label + ": /" + key + ": " + err;
  }
  // Checked after all fields, since either list may come first in the file.
  for (const auto& name : read.network.rewardedPlacements) {
    // A list the file leaves out still takes part with its starting value. From the defaults, a
    // file holding only "placements": ["video"] is refused, because "rewardedVideo" is still
    // listed as rewarded.
    const auto& all = read.network.placements;
    if (std::find(all.begin(), all.end(), name) == all.end()) {
      return label + ": /rewardedPlacements: \"" + name + "\" is not one of /placements";
    }
  }
  for (const auto& [name, title] : read.network.titles) {
    const auto& all = read.network.placements;
    if (std::find(all.begin(), all.end(), name) == all.end()) {
      return label + ": /titles: \"" + name + "\" is not one of /placements";
    }
  }
  out = std::move(read);
  return "";
}

std::string PlacementTitle(const AdNetworkConfig& config, const std::string& placement) {
  // A configured title wins. Without one, "skipLevelAd" gives "Rewarded video" under the default
  // lists, while "video" or an unknown name gives "Video advert".
  if (auto it = config.titles.find(placement); it != config.titles.end()) return it->second;
  const auto& rewarded = config.rewardedPlacements;
  return std::find(rewarded.begin(), rewarded.end(), placement) != rewarded.end()
             ? "Rewarded video"
             : "Video advert";
}

std::string LoadAdSettings(const std::filesystem::path& file, AdSettings& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return file.string() + ": cannot be read";
  std::stringstream text;
  // An empty file sets failbit on `text`, yet str() still returns an empty string, so ParseJson
  // decides what to make of it.
  text << in.rdbuf();
  return ParseAdSettings(text.str(), file.string(), out);
}

AdSettings LoadShippedAdSettings(const std::filesystem::path& assetsDir) {
  AdSettings settings;
  const std::filesystem::path file = assetsDir / "ads.json";
  std::error_code ec;
  // The error_code overload does not throw; a check that fails counts as a missing file.
  if (std::filesystem::exists(file, ec)) {
    // After a failure `settings` still holds its defaults, since ParseAdSettings assigns its
    // result only at the very end.
    if (std::string error = LoadAdSettings(file, settings); !error.empty()) {
      Warn(error + "; the ad network runs with its defaults");
    }
  }
  return settings;
}

}  // namespace tj::ads
