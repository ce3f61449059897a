// The game's own names: saved keys, scene names, tags and the object paths the game looks up.
// Every game folder may include this; it includes nothing of the game.
#pragma once

#include <array>
#include <cstddef>

namespace game::names {

// Saved keys.
inline constexpr const char* kCoinAmountKey = "CoinAmount";
inline constexpr const char* kCurrentLevelKey = "CurrentLevel";
inline constexpr const char* kCurrentSceneKey = "CurrentScene";
inline constexpr const char* kSkinUsedKey = "SkinUsed";
inline constexpr const char* kSoundIconOnKey = "SoundIconOn";
// The language the player chose in the pause overlay (a LanguageInfo's saved number); absent
// or 0: the system's.
inline constexpr const char* kLanguageKey = "Language";
// Holds 1 once skin k + 1 is owned.
inline constexpr std::array<const char*, 9> kSkinBoughtKeys = {
    "Skin001Bought", "Skin002Bought", "Skin003Bought", "Skin004Bought", "Skin005Bought",
    "Skin006Bought", "Skin007Bought", "Skin008Bought", "Skin009Bought"};

// Scenes.
inline constexpr const char* kShopScene = "MainMenuScene";

// Tags the player reacts to.
inline constexpr const char* kFloorTag = "Floor";
inline constexpr const char* kFinishTag = "FinishLine";

// Objects looked up by path from the scene root.
inline constexpr const char* kSkipButtonPath = "Canvas/Skip";
inline constexpr const char* kSettingsButtonPath = "Canvas/SettingsButton";
inline constexpr const char* kSkinButtonPath = "Canvas/SkinButton";
inline constexpr const char* kGroundPath = "Ground";
inline constexpr const char* kFinishLinePath = "FinishLine";
// The shop's preview items, one child per skin.
inline constexpr const char* kPreviewItemsPath = "SkinItems";
inline constexpr std::size_t kPreviewItemCount = 9;
// The shop's slot of skin k + 1; its child 1 is the equipped marker.
inline constexpr std::array<const char*, 9> kSkinSlotPaths = {
    "SkinSelector/SkinSlot001", "SkinSelector/SkinSlot002", "SkinSelector/SkinSlot003",
    "SkinSelector/SkinSlot004", "SkinSelector/SkinSlot005", "SkinSelector/SkinSlot006",
    "SkinSelector/SkinSlot007", "SkinSelector/SkinSlot008", "SkinSelector/SkinSlot009"};
inline constexpr std::size_t kEquippedMarkerChild = 1;

}  // namespace game::names
