// NextSkinGoal: how far the coin balance is from the next skin the player does not own yet, as
// a bar, a portrait of that skin and a line of text. It only shows the balance: it reads the
// saved keys of the wallet and the shop and changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace extras {

// The next skin to save for: the cheapest not owned (skin number 0 when every skin is owned).
struct SkinGoal {
  std::int32_t skin = 0;
  std::int32_t price = 0;
  std::int32_t coins = 0;
  // Share of the price the balance covers, 0 to 1.
  float Share() const;
};
// `owned[k]` tells whether skin k + 1 is owned.
SkinGoal NextSkinGoalFor(const std::array<bool, 9>& owned, std::int32_t coins);

class NextSkinGoal : public tj::Component {
 public:
  tj::Ref<tj::Image> fill;  // a bar whose fill share follows the balance
  tj::Ref<tj::Text> label;
  tj::Ref<tj::Image> portrait;  // optional: the next skin's picture
  std::string goalFormat = "{coins} / {price}";
  std::string readyFormat = "{price} - READY!";
  std::string allOwnedText = "EVERY SKIN OWNED";
  std::string portraitFormat = "skin{skin}";

  // Internal: what is shown.
  std::int32_t skin = -1;
  std::int32_t price = 0;
  std::int32_t coins = 0;

  void OnStart() override;
  void OnFrame() override;

 private:
  void Refresh(bool always);
};

}  // namespace extras
