// Settings of the simulated ad network and the shipped advertising settings file.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tj::ads {

struct AdNetworkConfig {
  double readyDelaySeconds = 1.0;  // seconds from initialisation, or from a show's end, to ready
  double adSeconds = 5.0;          // seconds an advert runs before it counts as watched
  double failureRate = 0.0;        // 0..1: share of shows of a ready placement that fail
  unsigned seed = 1;               // seeds the failure draws, so a run repeats exactly
  bool automatic = false;          // false: scripted, nothing happens unless a script says so
  std::vector<std::string> placements = {"video", "rewardedVideo", "skipLevelAd"};
  std::vector<std::string> rewardedPlacements = {"rewardedVideo", "skipLevelAd"};
  // What the advert shows a player for each placement ("Skip this level"); the ids are the
  // game's and the network's, never a player's.
  std::map<std::string, std::string> titles;
};

// The words shown for `placement`: its title, else plain words for a kind of advert.
std::string PlacementTitle(const AdNetworkConfig& config, const std::string& placement);

// What assets/ads.json holds. The mode is not in the file: the backend picks it.
struct AdSettings {
  std::string gameId;  // the shipped advertising game id; empty when the file names none
  AdNetworkConfig network;
};

// True for a non-empty string of the digits 0-9 only.
bool IsValidGameId(const std::string& gameId);

// Every field is optional and keeps the default above when absent; an unknown field or a
// value out of range is an error. Both return an error text that names `label` (the file)
// and the field, empty when fine; on an error `out` is left as it was.
std::string ParseAdSettings(const std::string& text, const std::string& label, AdSettings& out);
std::string LoadAdSettings(const std::filesystem::path& file, AdSettings& out);

// The shipped settings in `assetsDir`/ads.json; a missing file gives the defaults and a
// broken one the defaults with a warning on stderr.
AdSettings LoadShippedAdSettings(const std::filesystem::path& assetsDir);

}  // namespace tj::ads
