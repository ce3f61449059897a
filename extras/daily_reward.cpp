// The daily reward: claimed once per local day under its own keys, then counted into the
// wallet; coins claimed but not yet counted in are kept, so a scene left midway loses none.
#include "extras/daily_reward.h"

#include <algorithm>
#include <climits>

#include "extras/extras_keys.h"
#include "extras/progress_rules.h"
#include "platform/engine.h"
#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"

namespace extras {

std::function<std::int32_t()> DailyReward::today = LocalToday;

namespace {

// A claim pays in at most this many steps.
constexpr std::int32_t kPaySteps = 25;

void Describe(tj::TypeBuilder<DailyReward>& t) {
  t.CustomField("pay",
                HandlerLink::Reader([](tj::Component& c) -> HandlerLink& {
                  return static_cast<DailyReward&>(c).pay;
                }),
                HandlerLink::Printer([](const tj::Component& c) -> const HandlerLink& {
                  return static_cast<const DailyReward&>(c).pay;
                }))
      .Required("panel", &DailyReward::panel)
      .Required("streakText", &DailyReward::streakText)
      .Required("coinsText", &DailyReward::coinsText)
      .Field("streakFormat", &DailyReward::streakFormat)
      .Field("coinsFormat", &DailyReward::coinsFormat)
      .Field("claimDelay", &DailyReward::claimDelay, tj::checks::AtLeast(0.0f))
      .Field("payStep", &DailyReward::payStep, tj::checks::AtLeast(0.0f))
      .Field("panelSeconds", &DailyReward::panelSeconds, tj::checks::AtLeast(0.0f))
      .Internal("day", &DailyReward::day)
      .Internal("claimed", &DailyReward::claimed)
      .Internal("streak", &DailyReward::streak)
      .Internal("coins", &DailyReward::coins)
      .Internal("paid", &DailyReward::paid)
      .Handler("OnPanelCloseClick", &DailyReward::OnPanelCloseClick);
}

[[maybe_unused]] const bool registered = tj::RegisterComponent<DailyReward>("DailyReward", &Describe);
[[maybe_unused]] const bool resetRegistered =
    tj::RegisterClassStateReset([] { DailyReward::today = LocalToday; });

}  // namespace

void DailyReward::OnStart() {
  panel->SetActive(false);
  StartRoutine(Run());
}

void DailyReward::OnPanelCloseClick() { panel->SetActive(false); }

tj::Routine DailyReward::Run() {
  co_await tj::WaitSeconds{claimDelay};
  tj::SaveStore& store = tj::engine::Store(*this);
  day = today();
  const DailyOutcome outcome = DailyFor(day, store.GetInt(keys::kDailyLastDay, kNeverPaid),
                                        store.GetInt(keys::kDailyStreak, 0));
  if (outcome.pays) {
    claimed = true;
    streak = outcome.streak;
    coins = outcome.coins;
    store.SetInt(keys::kDailyLastDay, day);
    store.SetInt(keys::kDailyStreak, streak);
    const std::int64_t owed =
        static_cast<std::int64_t>(std::max(0, store.GetInt(keys::kDailyUnpaid, 0))) + coins;
    store.SetInt(keys::kDailyUnpaid, static_cast<std::int32_t>(std::min<std::int64_t>(owed, INT32_MAX)));
    // The claim reaches disk at once, so a crash cannot make the same day pay again.
    store.Flush();
    streakText->SetText(Fill(streakFormat, {{"streak", std::to_string(streak)}}));
    coinsText->SetText(Fill(coinsFormat, {{"coins", std::to_string(coins)}}));
    panel->SetActive(true);
  }
  std::int32_t unpaid = std::max(0, store.GetInt(keys::kDailyUnpaid, 0));
  const std::int32_t step = std::max(1, (unpaid + kPaySteps - 1) / kPaySteps);
  while (unpaid > 0) {
    const std::int32_t now = std::min(step, unpaid);
    if (!pay.Call(now)) co_return;  // no wallet: the coins stay claimed for the next start
    unpaid -= now;
    paid += now;
    store.SetInt(keys::kDailyUnpaid, unpaid);
    co_await tj::WaitSeconds{payStep};
  }
  if (claimed) {
    co_await tj::WaitSeconds{panelSeconds};
    panel->SetActive(false);
  }
}

}  // namespace extras
