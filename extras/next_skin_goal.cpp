// The next skin's goal bar, following the saved balance every frame.
#include "extras/next_skin_goal.h"

#include <algorithm>

#include "economy/skin_catalogue.h"
#include "extras/progress_rules.h"
#include "game/names.h"
#include "platform/engine.h"
#include "platform/load/component_registry.h"

namespace extras {

namespace {

// Registers the goal component and keeps its bar, label and portrait in step with the save store.
// Both OnStart and OnFrame go through Refresh, which reads ownership and balance, lets
// NextSkinGoalFor choose the skin and redraws only on a change. The skin, price and coins fields
// hold what was last drawn and serve as the comparison.
void Describe(tj::TypeBuilder<NextSkinGoal>& t) {
  t.Required("fill", &NextSkinGoal::fill)
      .Required("label", &NextSkinGoal::label)
      .Field("portrait", &NextSkinGoal::portrait)
      .Field("goalFormat", &NextSkinGoal::goalFormat)
      .Field("readyFormat", &NextSkinGoal::readyFormat)
      .Field("allOwnedText", &NextSkinGoal::allOwnedText)
      .Field("portraitFormat", &NextSkinGoal::portraitFormat)
      .Internal("skin", &NextSkinGoal::skin)
      .Internal("price", &NextSkinGoal::price)
      .Internal("coins", &NextSkinGoal::coins);
}

[[maybe_unused]] const bool registered =
    tj::RegisterComponent<NextSkinGoal>("NextSkinGoal", &Describe);

}  // namespace

float SkinGoal::Share() const {
  // With no skin left the bar is full; the price test also keeps the division below away from
  // zero.
  if (skin == 0 || price <= 0) return 1.0f;
  if (coins <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(coins) / static_cast<float>(price));
}

SkinGoal NextSkinGoalFor(const std::array<bool, 9>& owned, std::int32_t coins) {
  SkinGoal goal;
  goal.coins = coins;
  for (std::size_t i = 0; i < game::kSkinCatalogue.size(); ++i) {
    const game::SkinEntry& entry = game::kSkinCatalogue[i];
    // A free skin is no goal; the catalogue is not assumed to be in price order.
    if (owned[i] || entry.price <= 0) continue;
    // Strictly cheaper, so of two equal prices the earlier catalogue entry stays. With unowned
    // prices 300, 100, 100 the second one is chosen.
    if (goal.skin == 0 || entry.price < goal.price) {
      goal.skin = entry.number;
      goal.price = entry.price;
    }
  }
  return goal;
}

void NextSkinGoal::OnStart() { Refresh(true); }

void NextSkinGoal::OnFrame() { Refresh(false); }

void NextSkinGoal::Refresh(bool always) {
  const tj::SaveStore& store = tj::engine::Store(*this);
  std::array<bool, 9> owned{};
  for (std::size_t i = 0; i < owned.size(); ++i) {
    // Ownership is exactly 1; a missing key or another number counts as not owned.
    owned[i] = store.GetInt(game::kSkinCatalogue[i].ownedKey, 0) == 1;
  }
  const SkinGoal goal = NextSkinGoalFor(owned, store.GetInt(game::names::kCoinAmountKey, 0));
  // Spares the text and sprite work on frames where nothing moved. OnStart passes always, so the
  // first drawing doesn't depend on the fields' starting values.
  if (!always && goal.skin == skin && goal.price == price && goal.coins == coins) return;
  skin = goal.skin;
  price = goal.price;
  coins = goal.coins;
  fill->SetFill(goal.Share());
  const std::string coinsText = std::to_string(goal.coins), priceText = std::to_string(goal.price);
  if (goal.skin == 0) {
    label->SetText(allOwnedText);
  } else if (goal.coins >= goal.price) {
    label->SetText(Fill(readyFormat, {{"coins", coinsText}, {"price", priceText}}));
  } else {
    label->SetText(Fill(goalFormat, {{"coins", coinsText}, {"price", priceText}}));
  }
  if (tj::Image* picture = portrait.Get()) {
    if (goal.skin == 0) {
      picture->Object().SetActive(false);
    } else {
      // Switched on again each time, since an earlier refresh with every skin owned may have
      // hidden it.
      picture->Object().SetActive(true);
      picture->SetSprite(Fill(portraitFormat, {{"skin", std::to_string(goal.skin)}}));
    }
  }
}

}  // namespace extras
