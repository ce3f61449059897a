// The SDK's listener: enables the rewarded button when ready, pays out and advances when watched.
#include "ads/ad_listener.h"

#include "audio/sound_manager.h"
#include "economy/coin_manager.h"
#include "game/level_to_resume.h"
#include "platform/engine.h"
#include "platform/log/log.h"

namespace game {

namespace {
constexpr std::int32_t kRewardedCoins = 500;
}  // namespace

void AdListener::OnAdReady(const std::string& placementId) {
  if (placementId == rewardedAdCash && myButton) myButton->SetInteractable(true);
  if (placementId == skipLevelAd && skipButton) skipButton->SetInteractable(true);
}

// Errors are dropped: an advert that cannot play simply pays nothing.
void AdListener::OnAdError(const std::string& /*message*/) {}

void AdListener::OnAdStarted(const std::string& /*placementId*/) {}

void AdListener::OnAdFinished(const std::string& placementId, tj::ads::ShowResult showResult) {
  // Skipped and failed adverts pay nothing and stay in the level.
  if (showResult != tj::ads::ShowResult::Finished) return;
  if (placementId == rewardedAdCash) {
    // The listener outlives the scene that made it: the scene current now may lack either.
    if (SoundManager* sounds = SoundManager::singleton.Get()) {
      sounds->OnPlayerBuySkin();
    } else if (!warnedNoSounds_) {
      warnedNoSounds_ = true;
      tj::Warn("advert listener: the scene has no SoundManager; the purchase cue is not played");
    }
    if (CoinManager* wallet = CoinManager::singleton.Get()) {
      wallet->GivePlayerMoneyCounting(kRewardedCoins);
    } else if (!warnedNoCoins_) {
      warnedNoCoins_ = true;
      tj::Warn("advert listener: the scene has no CoinManager; the advert's coins are not paid");
    }
    AdvanceToNextLevel();
  }
  if (placementId == skipLevelAd) AdvanceToNextLevel();
}

void AdListener::AdvanceToNextLevel() {
  level_index = LevelAfter(tj::engine::ActiveBuildIndex(*services_));
  // The flush also commits the coins the 500-coin advert has just saved.
  SaveLevelToResume(services_->Store(), level_index);
  tj::engine::LoadScene(*services_, level_index);
}

}  // namespace game
