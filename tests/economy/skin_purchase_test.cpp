// Buying the armed skin: the affordability test, the two refusals and what a purchase changes.
#include <gtest/gtest.h>

#include "tests/economy/shop_fixture.h"

namespace tj::test {
namespace {

using game::kOwnedCharacterColour;
using game::kSelectedColour;
using game::kSlotColour;
using Lines = std::vector<std::string>;
using Skins = std::vector<int>;

// Drives the shop through whole visits: LoadShop opens a scene with a balance, ClickSkin arms a
// skin, and Buy requests the purchase. The result is then read from the manager's fields, the
// wallet, the saved keys, the labels and colours, the sound cues and the log. Cases in one loop
// share the fixture, so each starts with a new store and an empty log. The click has to come
// before Buy, because a request with no skin armed does nothing.
const char* const kNoMoney = "ERROR: You dont have enought money";
const char* const kOwnedAlready = "ERROR: You alredy own this skin";

struct ShopPurchaseTest : ShopFixture {};

TEST_F(ShopPurchaseTest, ABalanceThatCoversThePriceBuysTheArmedSkin) {
  // The balance minus what is left gives the price: skin 3 costs 1001 - 1 = 1000. Three cases pay
  // the exact price, so a strict greater-than test would fail them, and the INT32_MAX balance
  // checks the upper end of the range.
  struct Case {
    int skin;
    std::int32_t coins;
    std::int32_t left;
  } cases[] = {
      {2, 500, 0}, {6, 2500, 0}, {9, 4000, 0}, {3, 1001, 1}, {5, INT32_MAX, INT32_MAX - 2000}};
  for (const Case& c : cases) {
    store = SaveStore();
    log.Clear();
    LoadShop(c.coins);
    ClickSkin(c.skin);
    // Drops the cue of the click, so that the later check sees just what Buy played.
    audio->ClearPlays();
    Buy();
    SCOPED_TRACE("skin " + std::to_string(c.skin) + " with " + std::to_string(c.coins));
    EXPECT_EQ(Shop().OwnedFlag(c.skin), 1);
    EXPECT_EQ(store.GetInt(game::Skin(c.skin).ownedKey, 0), 1);
    EXPECT_EQ(Wallet().playerCoins, c.left);
    // Three cases leave 0 coins, so the default of -1 tells a saved 0 from a missing key.
    EXPECT_EQ(store.GetInt("CoinAmount", -1), c.left);
    EXPECT_EQ(CoinLabel(), std::to_string(c.left));
    EXPECT_TRUE(PriceShown());
    EXPECT_EQ(PriceLabel(), "Owned");
    EXPECT_EQ(ActiveMarkers(), Skins{c.skin});
    EXPECT_EQ(store.GetInt("SkinUsed", -1), c.skin);
    EXPECT_EQ(SlotColours(), ColoursWith(kSlotColour, {{c.skin, kSelectedColour}}));
    EXPECT_EQ(CharColours(), ColoursWith(kSceneColour, {{c.skin, kOwnedCharacterColour}}));
    EXPECT_EQ(ActivePreviews(), Skins{c.skin});
    EXPECT_EQ(Cues(), Lines{"buy.wav"});
    EXPECT_TRUE(log.Lines().empty());
    // The bought skin stays armed; skinUsed keeps what the start read.
    EXPECT_EQ(Flags(), ArmedOnly(c.skin));
    EXPECT_EQ(Shop().skinUsed, 1);
  }
}

TEST_F(ShopPurchaseTest, ABalanceBelowThePriceIsRefused) {
  // Skins 9 and 2 are tried one coin short, at 3999 of 4000 and 499 of 500. The INT32_MIN case
  // would overflow if the price of 1000 were subtracted before comparing.
  struct Case {
    int skin;
    std::int32_t coins;
  } cases[] = {{9, 3999}, {2, 499}, {2, 0}, {2, -100}, {3, INT32_MIN}};
  for (const Case& c : cases) {
    store = SaveStore();
    log.Clear();
    LoadShop(c.coins);
    ClickSkin(c.skin);
    audio->ClearPlays();
    // Taken after the load and the click, since opening the shop itself writes Skin001Bought.
    const auto keysBefore = store.Values();
    Buy();
    SCOPED_TRACE("skin " + std::to_string(c.skin) + " with " + std::to_string(c.coins));
    EXPECT_EQ(log.Lines(), Lines{kNoMoney});
    EXPECT_EQ(store.Values(), keysBefore);
    EXPECT_EQ(Wallet().playerCoins, c.coins);
    EXPECT_EQ(Shop().OwnedFlag(c.skin), 0);
    EXPECT_EQ(PriceLabel(), std::to_string(game::Skin(c.skin).price));
    EXPECT_EQ(ActiveMarkers(), Skins{1});
    EXPECT_TRUE(Cues().empty());
  }
}

TEST_F(ShopPurchaseTest, TwoRequestsInARowBuyOnceThenRefuse) {
  LoadShop(2500);
  ClickSkin(6);
  audio->ClearPlays();
  Buy();
  // The skin is still armed after the first purchase. The balance is now 0, yet the refusal names
  // ownership, so ownership is tested before money.
  Buy();
  EXPECT_EQ(log.Lines(), Lines{kOwnedAlready});
  EXPECT_EQ(Wallet().playerCoins, 0);
  EXPECT_EQ(CoinLabel(), "0");
  EXPECT_EQ(store.GetInt("Skin006Bought", 0), 1);
  EXPECT_EQ(store.GetInt("SkinUsed", -1), 6);
  EXPECT_EQ(Cues(), Lines{"buy.wav"});
}

TEST_F(ShopPurchaseTest, AnOwnedArmedSkinIsRefusedWhateverItsOwnedValue) {
  // Any of these nonzero values counts as owned when buying.
  for (std::int32_t owned : {1, 2, -1}) {
    store = SaveStore();
    log.Clear();
    store.SetInt("Skin004Bought", owned);
    LoadShop(10000);
    ClickSkin(4);
    audio->ClearPlays();
    Buy();
    EXPECT_EQ(log.Lines(), Lines{kOwnedAlready}) << "owned key " << owned;
    EXPECT_EQ(Wallet().playerCoins, 10000);
    // The refusal keeps the stored number as it was and does not turn 2 or -1 into 1.
    EXPECT_EQ(store.GetInt("Skin004Bought", 0), owned);
    EXPECT_TRUE(Cues().empty());
  }
}

TEST_F(ShopPurchaseTest, EveryArmedSkinIsTestedInTurnWhateverHappenedBefore) {
  // The clicks never arm two skins, but the flags are plain fields a scene can set.
  store.SetInt("Skin003Bought", 1);
  LoadShop(5000);
  Shop().ButtonLastClicked003 = 1;
  Shop().ButtonLastClicked005 = 1;
  Shop().ButtonLastClicked009 = 1;
  // Skin 3 is owned and refused, skin 5 takes 2000 of the 5000, and skin 9 then fails at 4000
  // against 3000. The order matters: with 9 tested before 5, skin 9 would be bought and 5 refused.
  Buy();
  EXPECT_EQ(log.Lines(), (Lines{kOwnedAlready, kNoMoney}));
  EXPECT_EQ(Shop().isSkin005Bought, 1);
  EXPECT_EQ(Wallet().playerCoins, 3000);
  EXPECT_EQ(store.GetInt("SkinUsed", -1), 5);
  EXPECT_EQ(Cues(), Lines{"buy.wav"});
}

TEST_F(ShopPurchaseTest, ARequestWithNoSkinArmedDoesNothing) {
  store.SetInt("SkinUsed", 3);
  LoadShop(10000);
  const auto keysBefore = store.Values();
  Buy();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(Cues().empty());
  EXPECT_EQ(store.Values(), keysBefore);
  EXPECT_EQ(Wallet().playerCoins, 10000);
  EXPECT_EQ(PriceLabel(), "OWNED");
}

TEST_F(ShopPurchaseTest, TheNextVisitShowsTheBoughtSkinAsOwnedAndEquipped) {
  LoadShop(2500);
  ClickSkin(6);
  Buy();
  // The shop opens again in the same process: a new scene with its own managers.
  LoadShop(0);
  EXPECT_EQ(Wallet().playerCoins, 0);
  EXPECT_EQ(CoinLabel(), "0");
  // The start reads SkinUsed again, so the field catches up with the purchase here.
  EXPECT_EQ(Shop().skinUsed, 6);
  EXPECT_EQ(Shop().isSkin006Bought, 1);
  EXPECT_EQ(ActiveMarkers(), Skins{6});
  EXPECT_EQ(ActivePreviews(), Skins{6});
  // The start writes this label in capitals, while a click or a purchase writes "Owned", so the
  // text shows which path ran last.
  EXPECT_EQ(PriceLabel(), "OWNED");
  EXPECT_EQ(SlotColours(), ColoursWith(kSceneColour, {{6, kSlotColour}}));
  EXPECT_EQ(CharColours(), ColoursWith(kSceneColour, {{6, kOwnedCharacterColour}}));
  EXPECT_EQ(Flags(), ArmedOnly(0));
}

}  // namespace
}  // namespace tj::test
