// The skin catalogue: the nine skins of the shop with their prices, saved keys and shop objects.
#pragma once

#include <array>
#include <cstdint>

#include "game/names.h"
#include "platform/frame/frame_data.h"

namespace game {

struct SkinEntry {
  std::int32_t number;        // 1..9, what "SkinUsed" holds when this skin is equipped
  std::int32_t price;         // coins; skin 1 is free
  const char* ownedKey;       // holds 1 once the skin is owned
  const char* slotPath;       // the skin slot; its child 1 is the equipped marker
  std::int32_t previewChild;  // the preview item: this child of "SkinItems"
};

inline constexpr std::array<SkinEntry, 9> kSkinCatalogue = {{
    {1, 0, names::kSkinBoughtKeys[0], names::kSkinSlotPaths[0], 0},
    {2, 500, names::kSkinBoughtKeys[1], names::kSkinSlotPaths[1], 1},
    {3, 1000, names::kSkinBoughtKeys[2], names::kSkinSlotPaths[2], 2},
    {4, 1500, names::kSkinBoughtKeys[3], names::kSkinSlotPaths[3], 3},
    {5, 2000, names::kSkinBoughtKeys[4], names::kSkinSlotPaths[4], 4},
    {6, 2500, names::kSkinBoughtKeys[5], names::kSkinSlotPaths[5], 5},
    {7, 3000, names::kSkinBoughtKeys[6], names::kSkinSlotPaths[6], 6},
    {8, 3500, names::kSkinBoughtKeys[7], names::kSkinSlotPaths[7], 7},
    {9, 4000, names::kSkinBoughtKeys[8], names::kSkinSlotPaths[8], 8},
}};

inline constexpr const SkinEntry& Skin(std::int32_t number) {
  return kSkinCatalogue[static_cast<std::size_t>(number - 1)];
}

// Each skin sits at its own number's place, and the paid skins cost 500 coins per step.
static_assert([] {
  for (std::size_t i = 0; i < kSkinCatalogue.size(); ++i) {
    const SkinEntry& s = kSkinCatalogue[i];
    if (s.number != static_cast<std::int32_t>(i) + 1 || s.previewChild != s.number - 1)
      return false;
    if (s.price != 500 * (s.number - 1)) return false;
  }
  return true;
}());

// The slot image of the skin just clicked or just bought.
inline constexpr tj::Color kSelectedColour{159, 245, 160, 255};
// The slot images of the other skins on a click, and of the owned skins at the shop's start.
inline constexpr tj::Color kSlotColour{251, 255, 196, 255};
// The character image of an owned skin.
inline constexpr tj::Color kOwnedCharacterColour{255, 255, 255, 255};

}  // namespace game
