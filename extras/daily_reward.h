// DailyReward: the first start of a level on a new local calendar day pays coins into the
// wallet through its bindable GivePlayerMoney, a few coins a step so the balance counts up on
// screen, with a small panel that shows the streak of consecutive days and the coins.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "extras/handler_link.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace extras {

class DailyReward : public tj::Component {
 public:
  // Today's local day number (days since 1970-01-01); the extras set it from the machine's
  // calendar, or from a date the tests give.
  static std::function<std::int32_t()> today;

  HandlerLink pay;  // the wallet's GivePlayerMoney
  tj::Ref<tj::SceneObject> panel;
  tj::Ref<tj::Text> streakText;
  tj::Ref<tj::Text> coinsText;
  std::string streakFormat = "DAY {streak}";
  std::string coinsFormat = "+{coins}";
  // Seconds from the level's start to the claim: a scene the boot leaves at once claims nothing.
  float claimDelay = 0.5f;
  float payStep = 0.05f;  // seconds between payments
  float panelSeconds = 4.0f;  // the panel closes by itself after the coins are in

  // Internal state.
  std::int32_t day = 0;  // the day the start saw
  bool claimed = false;  // this start claimed today's reward
  std::int32_t streak = 0;
  std::int32_t coins = 0;
  std::int32_t paid = 0;  // coins counted into the wallet by this start

  void OnStart() override;
  void OnPanelCloseClick();

 private:
  tj::Routine Run();
};

}  // namespace extras
