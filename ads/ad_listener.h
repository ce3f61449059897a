// AdListener: what the advertising SDK keeps for the process; pays out and advances on reports.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ads/ad_sdk.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_services.h"
#include "platform/ui/button.h"

namespace game {

// Each AdManager owns one and hands it to the SDK at the first start of the process. The SDK
// holds that one for good, so it must not live in the scene: it keeps the placement names and
// level_index of the AdManager that registered it, and Refs to that scene's button, which read
// empty once the scene is gone. Payouts go through the managers of the scene current at the
// time of the report, so they work in every later scene.
class AdListener : public tj::ads::AdListener {
 public:
  std::string rewardedAdCash = "rewardedVideo";
  std::string skipLevelAd = "skipLevelAd";
  std::int32_t level_index = 0;
  tj::Ref<tj::Button> myButton;
  tj::Ref<tj::Button> skipButton;

  void OnAdReady(const std::string& placementId) override;
  void OnAdError(const std::string& message) override;
  void OnAdStarted(const std::string& placementId) override;
  void OnAdFinished(const std::string& placementId, tj::ads::ShowResult showResult) override;

  // The services of the runtime whose SDK holds this listener, for the store and scene loads.
  void Serve(tj::SceneServices& services) { services_ = &services; }

 private:
  // Each missing manager is reported once for the life of the listener.
  bool warnedNoSounds_ = false;
  bool warnedNoCoins_ = false;
  tj::SceneServices* services_ = nullptr;
  // Saves the next build index as the level to resume, flushes, and loads it.
  void AdvanceToNextLevel();
};

}  // namespace game
