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

// The manager's listener. A copy of the manager (a template copied at run time) is a new
// manager, so copying this copies the listener's values into a listener of its own, never the
// handle that the SDK may hold; every other field of the manager copies as it is.
class OwnedListener {
 public:
  OwnedListener() : listener_(std::make_shared<AdListener>()) {}
  OwnedListener(const OwnedListener& other)
      : listener_(std::make_shared<AdListener>(*other.listener_)) {}
  OwnedListener& operator=(const OwnedListener&) = delete;

  AdListener& operator*() const { return *listener_; }
  AdListener* operator->() const { return listener_.get(); }
  const std::shared_ptr<AdListener>& Shared() const { return listener_; }

 private:
  std::shared_ptr<AdListener> listener_;
};

class AdManager : public tj::Component {
 public:
  AdManager();

  static inline tj::Ref<AdManager> singleton;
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
  OwnedListener listener_;
};

}  // namespace game
