// The skin shop view: rebuilt from the saved keys at start, and the nine skin selections.
#include <gtest/gtest.h>

#include "tests/economy/shop_fixture.h"

namespace tj::test {
namespace {

using game::kOwnedCharacterColour;
using game::kSelectedColour;
using game::kSlotColour;
using Skins = std::vector<int>;

// Checks what the player sees in the shop at two moments: after the start has rebuilt the view
// from the saved keys, and after clicks on skins. Keys are set in the store before LoadShop,
// because the start reads them. The start and the click follow different rules for colours, label
// text and what counts as owned, so the expected values differ between the two groups of tests.
// The last test covers a second manager in the same scene.
const Skins kAllSkins = {1, 2, 3, 4, 5, 6, 7, 8, 9};

struct ShopViewTest : ShopFixture {};

TEST_F(ShopViewTest, FirstVisitEquipsSkinOneAndColoursNothing) {
  LoadShop();
  // The equipped skin 1 comes from the default for a missing key, and the start does not save it.
  // Ownership of skin 1 is different: the start writes that key.
  EXPECT_FALSE(store.HasKey("SkinUsed"));
  EXPECT_EQ(store.GetInt("Skin001Bought", -1), 1);
  EXPECT_EQ(Shop().skinUsed, 1);
  EXPECT_EQ(Shop().isSkin001Bought, 1);
  EXPECT_EQ(ActiveMarkers(), Skins{1});
  // Skin 1's own preview item keeps the scene's flag (active here); the others are hidden.
  EXPECT_EQ(ActivePreviews(), Skins{1});
  EXPECT_FALSE(PriceShown());
  EXPECT_EQ(PriceLabel(), "PRICE");
  // No overrides means that all slots keep the scene's colour. Skin 1 is owned here and still gets
  // no colour from the start.
  EXPECT_EQ(SlotColours(), ColoursWith(kSceneColour, {}));
  EXPECT_EQ(CharColours(), ColoursWith(kSceneColour, {}));
  EXPECT_EQ(Flags(), ArmedOnly(0));
  EXPECT_TRUE(SlotFramesUntouched());
}

TEST_F(ShopViewTest, SkinOneEquippedLeavesItsPreviewItemAsTheSceneHasIt) {
  LoadShop(0, /*previewOneActive=*/false);
  // The start hides the other previews but does not switch on skin 1's own, so nothing is left
  // active.
  EXPECT_EQ(ActivePreviews(), Skins{});
  EXPECT_EQ(ActiveMarkers(), Skins{1});
}

TEST_F(ShopViewTest, EquippedFiveWithThreeAndFiveOwned) {
  store.SetInt("SkinUsed", 5);
  store.SetInt("Skin003Bought", 1);
  store.SetInt("Skin005Bought", 1);
  LoadShop();
  EXPECT_EQ(ActiveMarkers(), Skins{5});
  EXPECT_EQ(ActivePreviews(), Skins{5});
  EXPECT_TRUE(PriceShown());
  EXPECT_EQ(PriceLabel(), "OWNED");
  // The equipped skin's slot gets the slot colour like any owned skin, not the selected one.
  EXPECT_EQ(SlotColours(), ColoursWith(kSceneColour, {{3, kSlotColour}, {5, kSlotColour}}));
  EXPECT_EQ(CharColours(),
            ColoursWith(kSceneColour, {{3, kOwnedCharacterColour}, {5, kOwnedCharacterColour}}));
  EXPECT_EQ(Shop().isSkin003Bought, 1);
  EXPECT_EQ(Shop().isSkin004Bought, 0);
  EXPECT_EQ(Flags(), ArmedOnly(0));
}

TEST_F(ShopViewTest, EquippedSkinIsShownEvenWhenNotOwned) {
  // Just the equipped key is set. Marker, preview and label follow SkinUsed, while the colours
  // follow the owned keys, so the skin reads as owned with its slot uncoloured.
  store.SetInt("SkinUsed", 6);
  LoadShop();
  EXPECT_EQ(ActiveMarkers(), Skins{6});
  EXPECT_EQ(ActivePreviews(), Skins{6});
  EXPECT_EQ(PriceLabel(), "OWNED");
  EXPECT_EQ(SlotColours(), ColoursWith(kSceneColour, {}));
}

TEST_F(ShopViewTest, SkinUsedOutsideOneToNineOnlyColoursTheOwnedSkins) {
  // 0 and 10 lie just outside the valid range of 1 to 9.
  for (std::int32_t used : {0, 10, -1}) {
    store = SaveStore();
    store.SetInt("SkinUsed", used);
    store.SetInt("Skin004Bought", 1);
    LoadShop();
    EXPECT_EQ(Shop().skinUsed, used);
    // No skin matches, so the start hides nothing and all nine markers and previews stay as the
    // scene has them.
    EXPECT_EQ(ActiveMarkers(), kAllSkins) << "SkinUsed " << used;
    EXPECT_EQ(ActivePreviews(), kAllSkins) << "SkinUsed " << used;
    EXPECT_TRUE(PriceShown());
    EXPECT_EQ(PriceLabel(), "PRICE");
    EXPECT_EQ(SlotColours(), ColoursWith(kSceneColour, {{4, kSlotColour}}));
    EXPECT_EQ(CharColours(), ColoursWith(kSceneColour, {{4, kOwnedCharacterColour}}));
  }
}

TEST_F(ShopViewTest, SkinOneIsOwnedAgainWhenItsKeyWasZero) {
  store.SetInt("Skin001Bought", 0);
  // Another skin is equipped first, so that the click on skin 1 has a change to make.
  store.SetInt("SkinUsed", 3);
  LoadShop();
  EXPECT_EQ(store.GetInt("Skin001Bought", -1), 1);
  EXPECT_EQ(Shop().isSkin001Bought, 1);
  ClickSkin(1);
  EXPECT_EQ(store.GetInt("SkinUsed", -1), 1);
  EXPECT_EQ(ActiveMarkers(), Skins{1});
}

TEST_F(ShopViewTest, ClickingAnUnownedSkinShowsItsPriceAndArmsIt) {
  // Entry k - 2 belongs to skin k, and the price is 500 times k - 1: skin 2 reads entry 0, "500",
  // and skin 9 reads entry 7, "4000".
  const char* prices[] = {"500", "1000", "1500", "2000", "2500", "3000", "3500", "4000"};
  for (int k = 2; k <= 9; ++k) {
    store = SaveStore();
    LoadShop();
    ClickSkin(k);
    SCOPED_TRACE("skin " + std::to_string(k));
    EXPECT_EQ(ActivePreviews(), Skins{k});
    EXPECT_TRUE(PriceShown());
    EXPECT_EQ(PriceLabel(), prices[k - 2]);
    // A click repaints every slot with the slot colour, owned or not, and then marks the clicked
    // one. The character colours are left alone for a skin that is not owned.
    EXPECT_EQ(SlotColours(), ColoursWith(kSlotColour, {{k, kSelectedColour}}));
    EXPECT_EQ(CharColours(), ColoursWith(kSceneColour, {}));
    // Selecting an unowned skin is a preview: the marker and the saved key stay with the equipped
    // skin.
    EXPECT_EQ(ActiveMarkers(), Skins{1});
    EXPECT_FALSE(store.HasKey("SkinUsed"));
    EXPECT_EQ(Flags(), ArmedOnly(k));
    EXPECT_EQ(Cues(), std::vector<std::string>{"click.wav"});
  }
}

TEST_F(ShopViewTest, ClickingAnOwnedSkinEquipsIt) {
  store.SetInt("Skin003Bought", 1);
  LoadShop();
  ClickSkin(7);  // armed first, so the click on 3 has to disarm it
  ClickSkin(3);
  EXPECT_EQ(ActivePreviews(), Skins{3});
  EXPECT_EQ(SlotColours(), ColoursWith(kSlotColour, {{3, kSelectedColour}}));
  EXPECT_EQ(ActiveMarkers(), Skins{3});
  EXPECT_TRUE(PriceShown());
  EXPECT_EQ(PriceLabel(), "Owned");
  EXPECT_EQ(store.GetInt("SkinUsed", -1), 3);
  // An owned skin is armed by the click as well, which is why a purchase request after it is
  // answered with the already-owned refusal.
  EXPECT_EQ(Flags(), ArmedOnly(3));
  EXPECT_EQ(Cues(), (std::vector<std::string>{"click.wav", "click.wav"}));
  EXPECT_TRUE(SlotFramesUntouched());
}

TEST_F(ShopViewTest, OwnedKeyOfTwoIsNotColouredAtStartButEquipsOnClick) {
  // The start colours a skin when its key is exactly 1, while the click accepts 2 as owned too.
  // Merging the two tests into one would change one of these results.
  store.SetInt("Skin004Bought", 2);
  LoadShop();
  EXPECT_EQ(SlotColours(), ColoursWith(kSceneColour, {}));
  EXPECT_EQ(CharColours(), ColoursWith(kSceneColour, {}));
  ClickSkin(4);
  EXPECT_EQ(ActiveMarkers(), Skins{4});
  EXPECT_EQ(PriceLabel(), "Owned");
  EXPECT_EQ(store.GetInt("SkinUsed", -1), 4);
}

TEST_F(ShopViewTest, ClickingSkinOneEquipsItHidesThePriceAndDisarms) {
  store.SetInt("SkinUsed", 5);
  store.SetInt("Skin005Bought", 1);
  LoadShop();
  // Arms skin 7 and puts its price, 3000, in the label, so the next click has something to disarm
  // and hide.
  ClickSkin(7);
  ClickSkin(1);
  EXPECT_EQ(Flags(), ArmedOnly(0));
  EXPECT_FALSE(PriceShown());
  EXPECT_EQ(PriceLabel(), "3000");  // hidden, not rewritten
  EXPECT_EQ(store.GetInt("SkinUsed", -1), 1);
  EXPECT_EQ(SlotColours(), ColoursWith(kSlotColour, {{1, kSelectedColour}}));
  EXPECT_EQ(ActiveMarkers(), Skins{1});
  EXPECT_EQ(ActivePreviews(), Skins{1});
  EXPECT_EQ(Cues(), (std::vector<std::string>{"click.wav", "click.wav"}));
  audio->ClearPlays();
  // With skin 1 selected nothing is armed, so the request gives neither a refusal nor a sound.
  Buy();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(Cues().empty());
}

TEST_F(ShopViewTest, ClickingSkinOneWhenNotOwnedOnlyDisarmsAndClicks) {
  LoadShop();
  ClickSkin(7);
  // Set after the load because the start makes this flag 1 again.
  Shop().isSkin001Bought = 2;  // skin 1 counts as owned only when its flag is exactly 1
  ClickSkin(1);
  EXPECT_EQ(Flags(), ArmedOnly(0));
  EXPECT_EQ(Cues(), (std::vector<std::string>{"click.wav", "click.wav"}));
  // Preview, price and slot colours still show skin 7 although it is no longer armed.
  EXPECT_EQ(ActivePreviews(), Skins{7});
  EXPECT_TRUE(PriceShown());
  EXPECT_EQ(PriceLabel(), "3000");
  EXPECT_EQ(SlotColours(), ColoursWith(kSlotColour, {{7, kSelectedColour}}));
  EXPECT_FALSE(store.HasKey("SkinUsed"));
}

TEST_F(ShopViewTest, ASecondSkinManagerInTheSceneRemovesItself) {
  LoadShop();
  game::SkinManager* first = &Shop();
  Scene& scene = *rt->ActiveScene();
  SceneObject& extra = scene.CreateObject("SecondShop");
  extra.AddComponent<game::SkinManager>();
  // The component is attached before Create, and the object must count as destroyed when Create
  // returns, with no frame run in between.
  scene.Create(extra);
  EXPECT_TRUE(extra.Destroyed());
  EXPECT_EQ(game::SkinManager::singleton.Get(), first);
}

}  // namespace
}  // namespace tj::test
