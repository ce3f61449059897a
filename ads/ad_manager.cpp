// The advertising manager: one-time SDK set-up, interstitial pacing and the rewarded buttons.
#include "ads/ad_manager.h"

#include <limits>

#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"
#include "platform/scene/manager_rule.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace game {

std::int32_t AdManager::loadCount = 0;
bool AdManager::isInitialized = false;
std::string AdManager::shippedGameId_;

namespace {

template <class M>
tj::FieldPrinter ListenerPrinter(M AdListener::*member) {
  return tj::fields::MakePrinter<M>([member](const tj::Component& c) -> const M& {
    return static_cast<const AdManager&>(c).Listener().*member;
  });
}

// A scene-set field kept in the manager's listener.
template <class M>
void ListenerField(tj::TypeBuilder<AdManager>& t, const std::string& name, M AdListener::*member) {
  t.CustomField(name, tj::fields::MakeSetter<M>([member](tj::Component& c) -> M& {
                  return static_cast<AdManager&>(c).Listener().*member;
                }),
                ListenerPrinter(member));
}

// Internal state kept in the manager's listener: printable, refused in a scene file.
template <class M>
void ListenerInternal(tj::TypeBuilder<AdManager>& t, const std::string& name,
                      M AdListener::*member) {
  t.Internal(name, ListenerPrinter(member));
}

void Describe(tj::TypeBuilder<AdManager>& t) {
  t.Publishes(&AdManager::singleton)
      .Field("gameID", &AdManager::gameID)
      .Field("isTestAd", &AdManager::isTestAd)
      .Field("videoAdLevel", &AdManager::videoAdLevel);
  ListenerField(t, "rewardedAdCash", &AdListener::rewardedAdCash);
  ListenerField(t, "skipLevelAd", &AdListener::skipLevelAd);
  t.Field("ShowEveryStartFunction", &AdManager::ShowEveryStartFunction)
      .ClassWide("loadCount", &AdManager::loadCount);
  ListenerField(t, "myButton", &AdListener::myButton);
  ListenerField(t, "skipButton", &AdListener::skipButton);
  t.ClassWide("isInitialized", &AdManager::isInitialized);
  ListenerInternal(t, "level_index", &AdListener::level_index);
  t.Handler("ShowVideoAd", &AdManager::ShowVideoAd)
      .Handler("ShowRewardedVideo", &AdManager::ShowRewardedVideo)
      .Handler("ShowRewardedVideoSkipLevel", &AdManager::ShowRewardedVideoSkipLevel);
}

const bool registered = tj::RegisterComponent<AdManager>("AdManager", &Describe);
const bool resetRegistered = tj::RegisterClassStateReset([] {
  AdManager::loadCount = 0;
  AdManager::isInitialized = false;
  AdManager::SetShippedGameId("");
});

// The runtime's SDK; a runtime without one (a test, a tool) shows no adverts.
tj::ads::AdSdk* Sdk(const AdManager& manager) {
  return manager.Services().Ads();
}

bool IsReady(const AdManager& manager, const std::string& placement) {
  tj::ads::AdSdk* sdk = Sdk(manager);
  return sdk != nullptr && sdk->IsReady(placement);
}

void Show(const AdManager& manager, const std::string& placement) {
  if (tj::ads::AdSdk* sdk = Sdk(manager)) sdk->Show(placement);
}

}  // namespace

AdManager::AdManager() : gameID(shippedGameId_) {}

void AdManager::SetShippedGameId(std::string gameId) {
  shippedGameId_ = std::move(gameId);
}

bool AdManager::InterstitialDue(std::int32_t period, std::int32_t starts) {
  if (period == 0) return starts == 0;
  // Widened, since the magnitude of the lowest 32-bit value does not fit in 32 bits.
  const std::int64_t magnitude = period < 0 ? -static_cast<std::int64_t>(period) : period;
  return static_cast<std::int64_t>(starts) % magnitude == 0;
}

void AdManager::OnCreate() {
  // The listener may outlive this scene; the runtime's services outlive every scene.
  listener_->Serve(Services());
  tj::ApplyManagerRule(singleton, *this, tj::ManagerForm::FirstStays);
}

void AdManager::OnStart() {
  if (!isInitialized) {
    isInitialized = true;
    // The listener goes in before the SDK starts, so no early report is missed.
    if (tj::ads::AdSdk* sdk = Sdk(*this)) {
      sdk->AddListener(listener_.Shared());
      sdk->Initialize(gameID, isTestAd);
    }
  }

  AdListener& l = *listener_;
  tj::Button* button = Object().GetComponent<tj::Button>();
  l.skipButton = button;
  l.myButton = button;
  // One button serves both placements, so the skip-level readiness decides its start state.
  if (l.myButton) l.myButton->SetInteractable(IsReady(*this, l.rewardedAdCash));
  if (l.skipButton) l.skipButton->SetInteractable(IsReady(*this, l.skipLevelAd));
  if (l.myButton) {
    tj::Ref<AdManager> self(this);
    l.myButton->AddListener([self] {
      if (AdManager* manager = self.Get()) manager->ShowRewardedVideo();
    });
  }

  if (InterstitialDue(ShowEveryStartFunction, loadCount)) ShowVideoAd();
  // Held at the top rather than wrapping below zero after 2^31 starts.
  if (loadCount < std::numeric_limits<std::int32_t>::max()) ++loadCount;
}

void AdManager::ShowVideoAd() {
  // Not ready: this start's interstitial is skipped, not postponed.
  if (IsReady(*this, videoAdLevel)) Show(*this, videoAdLevel);
}

void AdManager::ShowRewardedVideo() {
  Show(*this, listener_->rewardedAdCash);
}

void AdManager::ShowRewardedVideoSkipLevel() {
  Show(*this, listener_->skipLevelAd);
}

}  // namespace game
