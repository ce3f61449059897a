// The coin wallet: balance, saving, the label and its count-up routine.
#include "economy/coin_manager.h"

#include <limits>
#include <string>

#include "game/names.h"
#include "platform/engine.h"
#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"
#include "platform/scene/manager_rule.h"

namespace game {

namespace {

constexpr double kCountStepSeconds = 0.05;

void Describe(tj::TypeBuilder<CoinManager>& t) {
  t.Publishes(&CoinManager::singleton)
      .Field("playerCoins", &CoinManager::playerCoins)
      .Field("playerCoinsTextAmount", &CoinManager::playerCoinsTextAmount)
      .Internal("displayMoney", &CoinManager::displayMoney)
      // Public so that a scene may bind it, with the amount beside the binding.
      .Handler("GivePlayerMoney", &CoinManager::GivePlayerMoney);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<CoinManager>("CoinManager", &Describe);

}  // namespace

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
  // Widened first: negating the lowest 32-bit value does not fit in 32 bits.
  const std::int64_t difference = static_cast<std::int64_t>(a) - b;
  if (difference > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (difference < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(difference);
}

void CoinManager::OnCreate() {
  tj::ApplyManagerRule(singleton, *this, tj::ManagerForm::Standard);
}

void CoinManager::OnStart() {
  playerCoins = tj::engine::Store(*this).GetInt(names::kCoinAmountKey, playerCoins);
  // A wallet without a label still keeps and saves the balance.
  if (tj::Text* label = playerCoinsTextAmount.Get()) label->SetText(std::to_string(playerCoins));
}

void CoinManager::GivePlayerMoneyCounting(std::int32_t coinAmount) {
  displayMoney = playerCoins;
  playerCoins = SaturatingAdd(playerCoins, coinAmount);
  StoreBalance();
  StartRoutine(IncreaseMoney());
}

void CoinManager::GivePlayerMoney(std::int32_t coinAmount) {
  playerCoins = SaturatingAdd(playerCoins, coinAmount);
  StoreBalance();
  if (tj::Text* label = playerCoinsTextAmount.Get()) label->SetText(std::to_string(playerCoins));
}

void CoinManager::TakePlayerMoney(std::int32_t coinAmount) {
  playerCoins = SaturatingSub(playerCoins, coinAmount);
  StoreBalance();
  if (tj::Text* label = playerCoinsTextAmount.Get()) label->SetText(std::to_string(playerCoins));
}

// Written, not flushed: the coins reach disk with the next flush another step makes.
void CoinManager::StoreBalance() {
  tj::engine::Store(*this).SetInt(names::kCoinAmountKey, playerCoins);
}

tj::Routine CoinManager::IncreaseMoney() {
  for (;;) {
    // Compared with the balance of this moment, so any later rise is counted up too.
    if (displayMoney < playerCoins) {
      ++displayMoney;
      // Without a label the count goes on unseen.
      if (tj::Text* label = playerCoinsTextAmount.Get()) {
        label->SetText(std::to_string(displayMoney));
      }
    }
    co_await tj::WaitSeconds{kCountStepSeconds};
  }
}

}  // namespace game
