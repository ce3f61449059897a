// The skin catalogue: the nine skins of the shop with their prices, saved keys and shop objects.
#pragma once

#include <array>
#include <cstdint>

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
    {1, 0, "Skin001Bought", "SkinSelector/SkinSlot001", 0},
    {2, 500, "Skin002Bought", "SkinSelector/SkinSlot002", 1},
    {3, 1000, "Skin003Bought", "SkinSelector/SkinSlot003", 2},
    {4, 1500, "Skin004Bought", "SkinSelector/SkinSlot004", 3},
    {5, 2000, "Skin005Bought", "SkinSelector/SkinSlot005", 4},
    {6, 2500, "Skin006Bought", "SkinSelector/SkinSlot006", 5},
    {7, 3000, "Skin007Bought", "SkinSelector/SkinSlot007", 6},
    {8, 3500, "Skin008Bought", "SkinSelector/SkinSlot008", 7},
    {9, 4000, "Skin009Bought", "SkinSelector/SkinSlot009", 8},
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

inline constexpr const char* kPreviewItemsPath = "SkinItems";
inline constexpr std::size_t kEquippedMarkerChild = 1;

// The slot image of the skin just clicked or just bought.
inline constexpr tj::Color kSelectedColour{159, 245, 160, 255};
// The slot images of the other skins on a click, and of the owned skins at the shop's start.
inline constexpr tj::Color kSlotColour{251, 255, 196, 255};
// The character image of an owned skin.
inline constexpr tj::Color kOwnedCharacterColour{255, 255, 255, 255};

}  // namespace game
