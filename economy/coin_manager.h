// CoinManager: the coin balance, saved under "CoinAmount" and shown in a label that counts up.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/time/routine.h"
#include "platform/ui/text.h"

namespace game {

// Balance sums held at the 32-bit limits: a wrapped balance would be corrupt saved data.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);
std::int32_t SaturatingSub(std::int32_t a, std::int32_t b);

class CoinManager : public tj::Component {
 public:
  static inline tj::Ref<CoinManager> singleton;

  // Before the start step the fallback for a store without "CoinAmount"; then the balance.
  std::int32_t playerCoins = 0;
  tj::Ref<tj::Text> playerCoinsTextAmount;
  // The value the label was last counted to.
  std::int32_t displayMoney = 0;

  void OnCreate() override;
  void OnStart() override;

  // Saves the new balance at once; the label counts up to it one coin per 0.05 s.
  void GivePlayerMoneyCounting(std::int32_t coinAmount);
  void GivePlayerMoney(std::int32_t coinAmount);
  // The caller checks affordability; the balance may go below zero.
  void TakePlayerMoney(std::int32_t coinAmount);
  std::int32_t GetPlayerMoney() const { return playerCoins; }
  // A count-up routine of this wallet, not yet started. It never ends by itself: it lives
  // as long as the wallet and follows every later rise of the balance.
  tj::Routine IncreaseMoney();

 private:
  void StoreBalance();
};

}  // namespace game
