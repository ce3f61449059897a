// The one way the window and the headless runner start the game: the shipped advertising
// settings read once, the runtime and the simulated ad network set up, the first scene chosen
// and loaded.
#pragma once

#include <filesystem>
#include <string>

#include "app/start/app_options.h"
#include "extras/extras_install.h"
#include "platform/ads/ad_network_config.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/log/log.h"
#include "platform/runtime.h"
#include "platform/store/save_store.h"
#include "platform/texts/languages.h"

namespace tj::app {

// Which scene the game opens first.
struct StartChoice {
  enum class Kind {
    Boot,   // like a launch: build index 0, whose boot load then opens the saved level
    Scene,  // a scene by name, the boot load counted as done
    Level,  // a level by the number the player sees, the boot load counted as done
  };
  Kind kind = Kind::Boot;
  std::string scene;
  int level = 1;
};

// The choice the command line made (--scene, --level, else a launch).
StartChoice ChooseStart(const AppOptions& options);

// Why the game could not start; `exitCode` 0 when it did.
struct StartResult {
  int exitCode = 0;
  std::string message;
};

// The game's runtime and its ad network. Made before the first scene, gone after the last.
class GameSession {
 public:
  // `automaticAds`: the ad network loads and plays adverts by itself (the window), else only
  // as a script drives it (the headless runner). The store and the log outlive the game.
  GameSession(const std::filesystem::path& assetsDir, bool automaticAds, SaveStore& store,
       DebugLog& log);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Reads the build list and loads the first scene of `choice`. A level number past the last
  // level is a usage error (exit code 2); a build list or scene that cannot load, exit code 1.
  StartResult Start(const StartChoice& choice);

  // Shows every text in `language` from the next frame on. An error text when its table
  // cannot be read; the game then stays in the language it was shown in.
  std::string UseLanguage(const LanguageInfo& language);
  // Adds the extras to every scene loaded from now on; `today` ("YYYY-MM-DD", or empty for the
  // machine's calendar) is the day the daily reward sees. Exit code 1 when their files are
  // missing or wrong, 2 for a date that is not one.
  StartResult EnableExtras(const std::string& today);

  Runtime& Rt() { return runtime_; }
  ads::SimulatedAdNetwork& Ads() { return ads_; }

 private:
  static ads::AdNetworkConfig NetworkConfig(const ads::AdSettings& settings, bool automatic);

  ads::AdSettings settings_;  // assets/ads.json
  Runtime runtime_;
  // After the runtime, so it goes first: nothing hears its reports once the runtime is gone.
  ads::SimulatedAdNetwork ads_;
  extras::Extras extras_;
};

}  // namespace tj::app
