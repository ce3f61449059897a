// The skin shop test scene (slots, preview items, images, price button, wallet, cues) and readers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "economy/coin_manager.h"
#include "economy/skin_catalogue.h"
#include "economy/skin_manager.h"
#include "platform/audio/recording_audio_output.h"
#include "platform/load/component_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/test_support.h"

namespace tj::test {

// The colour the scene gives every slot and character image, unlike any the shop sets.
inline constexpr Color kSceneColour{10, 20, 30, 255};

inline std::string Num(int k) {
  return "00" + std::to_string(k);
}

struct ShopFixture : SceneFixture {
  // The shop with a wallet holding `coins` when the store has no balance. `previewOneActive`
  // is the scene's own flag of skin 1's preview item; every other marker and preview item,
  // and the price button, start active, so each switch the shop makes shows.
  void LoadShop(int coins = 0, bool previewOneActive = true) {
    using nlohmann::json;
    json slots = json::array(), items = json::array(), chars = json::array();
    json manager = {{"type", "SkinManager"},
                    {"skinPriceButton", "PriceButton"},
                    {"skinPriceText", "PriceButton/Label"}};
    for (int k = 1; k <= 9; ++k) {
      json image = {{"type", "Image"}, {"color", {10, 20, 30, 255}}};
      slots.push_back({{"name", "SkinSlot" + Num(k)},
                       {"components", {image}},
                       {"children", {{{"name", "Frame"}}, {{"name", "Equipped"}}}}});
      items.push_back({{"name", "Item" + Num(k)}, {"active", k != 1 || previewOneActive}});
      chars.push_back({{"name", "Char" + Num(k)}, {"components", {image}}});
      manager["image" + Num(k)] = "SkinSelector/SkinSlot" + Num(k);
      manager["charImg" + Num(k)] = "Characters/Char" + Num(k);
    }
    json sources = json::array();
    for (const char* cue : {"click", "fall", "finish", "buy"}) {
      sources.push_back(
          {{"name", cue},
           {"components", {{{"type", "AudioSource"}, {"clip", std::string(cue) + ".wav"}}}}});
    }
    json scene = {
        {"objects",
         {{{"name", "GameManager"},
           {"components",
            {manager,
             {{"type", "CoinManager"}, {"playerCoins", coins}, {"playerCoinsTextAmount", "Coins"}},
             {{"type", "SoundManager"},
              {"buttonClick", "Sounds/click"},
              {"fallOnFloor", "Sounds/fall"},
              {"finishGame", "Sounds/finish"},
              {"buySkin", "Sounds/buy"}}}}},
          {{"name", "Sounds"}, {"children", sources}},
          {{"name", "SkinSelector"}, {"children", slots}},
          {{"name", "SkinItems"}, {"children", items}},
          {{"name", "Characters"}, {"children", chars}},
          {{"name", "PriceButton"},
           {"children",
            {{{"name", "Label"}, {"components", {{{"type", "Text"}, {"text", "PRICE"}}}}}}}},
          {{"name", "Coins"}, {"components", {{{"type", "Text"}}}}}}}};
    Load(scene.dump());
    Frames(1);
    audio->ClearPlays();
  }

  game::SkinManager& Shop() { return *Find("GameManager")->GetComponent<game::SkinManager>(); }
  game::CoinManager& Wallet() { return *Find("GameManager")->GetComponent<game::CoinManager>(); }

  // Skins (1..9) whose equipped marker / preview item is active.
  std::vector<int> ActiveMarkers() {
    std::vector<int> out;
    for (int k = 1; k <= 9; ++k) {
      if (Find("SkinSelector/SkinSlot" + Num(k))->Child(1)->ActiveFlag()) out.push_back(k);
    }
    return out;
  }
  std::vector<int> ActivePreviews() {
    std::vector<int> out;
    for (int k = 1; k <= 9; ++k) {
      if (Find("SkinItems")->Child(static_cast<std::size_t>(k - 1))->ActiveFlag()) out.push_back(k);
    }
    return out;
  }
  // Child 0 of every slot, which the shop never touches.
  bool SlotFramesUntouched() {
    for (int k = 1; k <= 9; ++k) {
      if (!Find("SkinSelector/SkinSlot" + Num(k))->Child(0)->ActiveFlag()) return false;
    }
    return true;
  }
  std::vector<Color> SlotColours() {
    std::vector<Color> out;
    for (int k = 1; k <= 9; ++k)
      out.push_back(Find("SkinSelector/SkinSlot" + Num(k))->GetComponent<Image>()->GetColor());
    return out;
  }
  std::vector<Color> CharColours() {
    std::vector<Color> out;
    for (int k = 1; k <= 9; ++k)
      out.push_back(Find("Characters/Char" + Num(k))->GetComponent<Image>()->GetColor());
    return out;
  }
  bool PriceShown() { return Find("PriceButton")->ActiveFlag(); }
  std::string PriceLabel() { return Find("PriceButton/Label")->GetComponent<Text>()->GetText(); }
  std::string CoinLabel() { return Find("Coins")->GetComponent<Text>()->GetText(); }
  // The last-clicked flags of skins 2..9, in order.
  std::vector<std::int32_t> Flags() {
    std::vector<std::int32_t> out;
    for (int k = 2; k <= 9; ++k) out.push_back(*Shop().LastClickedFlag(k));
    return out;
  }
  // The flags with only skin `armed` (2..9) at 1, or all 0 for any other value.
  static std::vector<std::int32_t> ArmedOnly(int armed) {
    std::vector<std::int32_t> out(8, 0);
    if (armed >= 2 && armed <= 9) out[static_cast<std::size_t>(armed - 2)] = 1;
    return out;
  }
  std::vector<std::string> Cues() {
    std::vector<std::string> out;
    for (const PlayRecord& p : audio->Plays()) out.push_back(p.clip);
    return out;
  }
  // Clicks skin `k`'s slot the way the scene's binding does: through the handler's name.
  void ClickSkin(int k) {
    const ComponentType* type = ComponentRegistry::Instance().Find("SkinManager");
    const Handler* handler = type->FindHandler("OnSkin" + Num(k) + "Click");
    ASSERT_NE(handler, nullptr);
    (*handler)(Shop());
  }
  void Buy() {
    const Handler* handler =
        ComponentRegistry::Instance().Find("SkinManager")->FindHandler("OnBuySkinClicked");
    ASSERT_NE(handler, nullptr);
    (*handler)(Shop());
  }
  static std::vector<Color> ColoursWith(Color rest, std::vector<std::pair<int, Color>> set) {
    std::vector<Color> out(9, rest);
    for (auto [k, c] : set) out[static_cast<std::size_t>(k - 1)] = c;
    return out;
  }
};

}  // namespace tj::test

namespace tj {
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "{" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << "}";
}
}  // namespace tj
