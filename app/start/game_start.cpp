// Starting the game the same way in the window and in the headless runner.
#include "app/start/game_start.h"

#include "ads/ad_manager.h"
#include "app/start/language_choice.h"
#include "flow/game_scene_manager.h"

namespace tj::app {

namespace {

// Sets up the runtime and the simulated ad network, then opens the first scene. ChooseStart turns
// the options into a choice, the constructor wires the ads to the runtime, and Start loads the
// build list before the chosen scene. A language and the extras are applied in between, since the
// extras reach only scenes loaded after them. Failures come back as a message, with an exit code
// where a StartResult is returned.
RuntimeOptions MakeRuntimeOptions(const std::filesystem::path& assetsDir) {
  RuntimeOptions options;
  options.assetsDir = assetsDir;
  return options;
}

// A scene opened directly stays, as if the game had reached it later: the boot load, which
// would open the saved level, counts as done.
void MarkBootLoadDone() { game::GameSceneManager::loaded = true; }

}  // namespace

StartChoice ChooseStart(const AppOptions& options) {
  StartChoice choice;
  if (!options.scene.empty()) {
    choice.kind = StartChoice::Kind::Scene;
    choice.scene = options.scene;
  } else if (options.level > 0) {
    choice.kind = StartChoice::Kind::Level;
    choice.level = options.level;
  }
  return choice;
}

// Works on a copy, so the shipped settings keep their own `automatic` value.
ads::AdNetworkConfig GameSession::NetworkConfig(const ads::AdSettings& settings, bool automatic) {
  ads::AdNetworkConfig config = settings.network;
  config.automatic = automatic;
  return config;
}

GameSession::GameSession(const std::filesystem::path& assetsDir, bool automaticAds, SaveStore& store,
           DebugLog& log)
    : settings_(ads::LoadShippedAdSettings(assetsDir)),
      runtime_(MakeRuntimeOptions(assetsDir), store, log),
      ads_(NetworkConfig(settings_, automaticAds)) {
  game::AdManager::SetShippedGameId(settings_.gameId);
  // On each call the network's clock moves first and its pending reports are delivered after, so
  // what a tick brings about is not left for the next call.
  runtime_.SetAds(&ads_, [this](double now) {
    ads_.Tick(now);
    ads_.DeliverPending();
  });
}

std::string GameSession::UseLanguage(const LanguageInfo& language) {
  return runtime_.Texts().Use(TextTablesFolder(runtime_.AssetsDir()), language.code);
}

StartResult GameSession::EnableExtras(const std::string& today) {
  extras::ExtrasSetup setup;
  if (!today.empty()) {
    std::int32_t day = 0;
    if (!extras::DayFromText(today, day)) {
      return {2, "the day for the daily reward is YYYY-MM-DD, e.g. 2027-01-04 (got \"" + today + "\")"};
    }
    // The day is captured by value, as the function outlives this call.
    setup.today = [day] { return day; };
  }
  if (std::string error = extras_.Install(runtime_, setup); !error.empty()) return {1, error};
  return {};
}

StartResult GameSession::Start(const StartChoice& choice) {
  if (std::string error = runtime_.LoadBuildList(); !error.empty()) return {1, error};
  std::string error;
  switch (choice.kind) {
    case StartChoice::Kind::Boot:
      error = runtime_.LoadSceneNow(0);
      break;
    case StartChoice::Kind::Scene:
      // Marked before the load, so the scene already finds the boot load done when it starts.
      MarkBootLoadDone();
      error = runtime_.LoadSceneNow(choice.scene);
      break;
    case StartChoice::Kind::Level: {
      const int levels = runtime_.Build().levelCount;
      if (choice.level < 1 || choice.level > levels) {
        return {2, "--level " + std::to_string(choice.level) + ": the game has " +
                       std::to_string(levels) + " levels"};
      }
      MarkBootLoadDone();
      // Players count from 1, build indices from 0: level 5 loads index 4.
      error = runtime_.LoadSceneNow(choice.level - 1);
      break;
    }
  }
  if (!error.empty()) return {1, error};
  return {};
}

}  // namespace tj::app
