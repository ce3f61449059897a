// AdManager: sets up the advertising SDK once, paces the interstitial, offers the rewarded adverts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ads/ad_listener.h"
#include "platform/ads/ad_sdk.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace game {

class AdManager : public tj::Component {
 public:
  AdManager();
  // A copy is a new manager with a listener of its own, never the original's.
  AdManager(const AdManager& other);

  static tj::Ref<AdManager> singleton;
  // Starts as the shipped setting (assets/ads.json, handed over by the app at start).
  std::string gameID;
  bool isTestAd = true;
  std::string videoAdLevel = "video";
  // rewardedAdCash, skipLevelAd, myButton, skipButton and level_index live in the listener,
  // which may outlive this scene: see Listener().
  std::int32_t ShowEveryStartFunction = 7;
  // Scene starts of surviving AdManagers in this process; never negative.
  static std::int32_t loadCount;
  static bool isInitialized;

  void OnCreate() override;
  void OnStart() override;

  void ShowVideoAd();
  void ShowRewardedVideo();
  void ShowRewardedVideoSkipLevel();

  // The SDK's reports, handled by this manager's listener.
  void OnAdReady(const std::string& placementId) { listener_->OnAdReady(placementId); }
  void OnAdError(const std::string& message) { listener_->OnAdError(message); }
  void OnAdStarted(const std::string& placementId) { listener_->OnAdStarted(placementId); }
  void OnAdFinished(const std::string& placementId, tj::ads::ShowResult showResult) {
    listener_->OnAdFinished(placementId, showResult);
  }

  AdListener& Listener() { return *listener_; }
  const AdListener& Listener() const { return *listener_; }

  // Whether the interstitial is tried at the start numbered `starts` (0 = the first of the
  // process) with period `period`: at every multiple of |period|; a period of 0 tries only
  // at the first start.
  static bool InterstitialDue(std::int32_t period, std::int32_t starts);

  // The game id of the shipped advertising settings, which every AdManager made from then on
  // starts with; the app sets it before the first scene loads.
  static void SetShippedGameId(std::string gameId);

 private:
  static std::string shippedGameId_;
  std::shared_ptr<AdListener> listener_;
};

}  // namespace game
