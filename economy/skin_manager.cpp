// The skin shop: the view rebuilt from the saved keys, the nine selections and the purchase.
#include "economy/skin_manager.h"

#include <array>
#include <string>

#include "audio/sound_manager.h"
#include "economy/coin_manager.h"
#include "economy/skin_catalogue.h"
#include "game/names.h"
#include "platform/engine.h"
#include "platform/load/component_registry.h"
#include "platform/scene/class_state.h"
#include "platform/scene/manager_rule.h"
#include "platform/scene/scene.h"

namespace game {

namespace {

// Which of the manager's fields belong to each catalogue row.
struct SkinFields {
  // Pointers to members, not addresses, so this one table serves whichever SkinManager instance
  // the accessors apply it to.
  std::int32_t SkinManager::*lastClicked;  // nullptr for skin 1
  std::int32_t SkinManager::*owned;
  tj::Ref<tj::Image> SkinManager::*slotImage;
  tj::Ref<tj::Image> SkinManager::*charImage;
};

// Row i belongs to skin i + 1, the same order as kSkinCatalogue. Nothing checks this table, so a
// row out of place would pair one skin's owned flag with another skin's price and images.
const std::array<SkinFields, 9> kFields = {{
    {nullptr, &SkinManager::isSkin001Bought, &SkinManager::image001, &SkinManager::charImg001},
    {&SkinManager::ButtonLastClicked002, &SkinManager::isSkin002Bought, &SkinManager::image002,
     &SkinManager::charImg002},
    {&SkinManager::ButtonLastClicked003, &SkinManager::isSkin003Bought, &SkinManager::image003,
     &SkinManager::charImg003},
    {&SkinManager::ButtonLastClicked004, &SkinManager::isSkin004Bought, &SkinManager::image004,
     &SkinManager::charImg004},
    {&SkinManager::ButtonLastClicked005, &SkinManager::isSkin005Bought, &SkinManager::image005,
     &SkinManager::charImg005},
    {&SkinManager::ButtonLastClicked006, &SkinManager::isSkin006Bought, &SkinManager::image006,
     &SkinManager::charImg006},
    {&SkinManager::ButtonLastClicked007, &SkinManager::isSkin007Bought, &SkinManager::image007,
     &SkinManager::charImg007},
    {&SkinManager::ButtonLastClicked008, &SkinManager::isSkin008Bought, &SkinManager::image008,
     &SkinManager::charImg008},
    {&SkinManager::ButtonLastClicked009, &SkinManager::isSkin009Bought, &SkinManager::image009,
     &SkinManager::charImg009},
}};

// Takes 1..9 without a check: 0 would become a huge index after the cast, and 10 would read past
// the last row.
const SkinFields& FieldsOf(std::int32_t number) {
  return kFields[static_cast<std::size_t>(number - 1)];
}

// The label text for a paid skin found equipped at start; clicks and purchases show kOwned
// instead.
const char* const kOwnedAtStart = "OWNED";
const char* const kOwned = "Owned";
// This text and the next go to the log only; the price label stays as the last click left it.
const char* const kAlreadyOwned = "ERROR: You alredy own this skin";
const char* const kNotEnoughMoney = "ERROR: You dont have enought money";

void Describe(tj::TypeBuilder<SkinManager>& t) {
  t.Publishes(&SkinManager::singleton);
  t.Internal("ButtonLastClicked002", &SkinManager::ButtonLastClicked002);
  t.Internal("ButtonLastClicked003", &SkinManager::ButtonLastClicked003);
  t.Internal("ButtonLastClicked004", &SkinManager::ButtonLastClicked004);
  t.Internal("ButtonLastClicked005", &SkinManager::ButtonLastClicked005);
  t.Internal("ButtonLastClicked006", &SkinManager::ButtonLastClicked006);
  t.Internal("ButtonLastClicked007", &SkinManager::ButtonLastClicked007);
  t.Internal("ButtonLastClicked008", &SkinManager::ButtonLastClicked008);
  t.Internal("ButtonLastClicked009", &SkinManager::ButtonLastClicked009);
  t.Internal("isSkin001Bought", &SkinManager::isSkin001Bought);
  t.Internal("isSkin002Bought", &SkinManager::isSkin002Bought);
  t.Internal("isSkin003Bought", &SkinManager::isSkin003Bought);
  t.Internal("isSkin004Bought", &SkinManager::isSkin004Bought);
  t.Internal("isSkin005Bought", &SkinManager::isSkin005Bought);
  t.Internal("isSkin006Bought", &SkinManager::isSkin006Bought);
  t.Internal("isSkin007Bought", &SkinManager::isSkin007Bought);
  t.Internal("isSkin008Bought", &SkinManager::isSkin008Bought);
  t.Internal("isSkin009Bought", &SkinManager::isSkin009Bought);
  t.Required("image001", &SkinManager::image001);
  t.Required("image002", &SkinManager::image002);
  t.Required("image003", &SkinManager::image003);
  t.Required("image004", &SkinManager::image004);
  t.Required("image005", &SkinManager::image005);
  t.Required("image006", &SkinManager::image006);
  t.Required("image007", &SkinManager::image007);
  t.Required("image008", &SkinManager::image008);
  t.Required("image009", &SkinManager::image009);
  // Skin 1 is never bought, so its character image is never coloured.
  t.Field("charImg001", &SkinManager::charImg001);
  t.Required("charImg002", &SkinManager::charImg002);
  t.Required("charImg003", &SkinManager::charImg003);
  t.Required("charImg004", &SkinManager::charImg004);
  t.Required("charImg005", &SkinManager::charImg005);
  t.Required("charImg006", &SkinManager::charImg006);
  t.Required("charImg007", &SkinManager::charImg007);
  t.Required("charImg008", &SkinManager::charImg008);
  t.Required("charImg009", &SkinManager::charImg009);
  t.Required("skinPriceButton", &SkinManager::skinPriceButton)
      .Required("skinPriceText", &SkinManager::skinPriceText)
      .Internal("skinUsed", &SkinManager::skinUsed);
  t.Handler("OnSkin001Click", &SkinManager::OnSkin001Click)
      .Handler("OnSkin002Click", &SkinManager::OnSkin002Click)
      .Handler("OnSkin003Click", &SkinManager::OnSkin003Click)
      .Handler("OnSkin004Click", &SkinManager::OnSkin004Click)
      .Handler("OnSkin005Click", &SkinManager::OnSkin005Click)
      .Handler("OnSkin006Click", &SkinManager::OnSkin006Click)
      .Handler("OnSkin007Click", &SkinManager::OnSkin007Click)
      .Handler("OnSkin008Click", &SkinManager::OnSkin008Click)
      .Handler("OnSkin009Click", &SkinManager::OnSkin009Click)
      .Handler("OnBuySkinClicked", &SkinManager::OnBuySkinClicked)
      .CallsManager<SoundManager>()
      .CallsManager<CoinManager>()
      .LooksUp(names::kPreviewItemsPath, names::kPreviewItemCount);
  // The marker is reached by its child index, so the count passed is that index plus one: index 1
  // means a slot needs two children.
  for (const SkinEntry& skin : kSkinCatalogue) {
    t.LooksUp(skin.slotPath, names::kEquippedMarkerChild + 1);
  }
}

const bool registered = tj::RegisterComponent<SkinManager>("SkinManager", &Describe);

}  // namespace

// Returns a pointer because skin 1 has no such flag. The loops over 2..9 dereference it unchecked,
// which holds only while every paid row of kFields names a member.
std::int32_t* SkinManager::LastClickedFlag(std::int32_t number) {
  auto member = FieldsOf(number).lastClicked;
  return member ? &(this->*member) : nullptr;
}
// A reference to the field itself, so OnStart and a purchase can assign through it.
std::int32_t& SkinManager::OwnedFlag(std::int32_t number) {
  return this->*FieldsOf(number).owned;
}
tj::Ref<tj::Image>& SkinManager::SlotImage(std::int32_t number) {
  return this->*FieldsOf(number).slotImage;
}
tj::Ref<tj::Image>& SkinManager::CharacterImage(std::int32_t number) {
  return this->*FieldsOf(number).charImage;
}

void SkinManager::OnCreate() {
  tj::ApplyManagerRule(singleton, *this, tj::ManagerForm::Standard);
}

void SkinManager::OnStart() {
  tj::SaveStore& store = tj::engine::Store(*this);
  // With nothing saved the field's own value, 1, comes back, so a new player takes the skin 1
  // branch below.
  skinUsed = store.GetInt(names::kSkinUsedKey, skinUsed);
  // Skin 1 is free: it is owned from the first visit on, whatever the store held.
  store.SetInt(Skin(1).ownedKey, 1);
  // Runs after the write above, so skin 1 reads back as 1; a paid skin without a saved key reads
  // as 0, not owned.
  for (const SkinEntry& skin : kSkinCatalogue) {
    OwnedFlag(skin.number) = store.GetInt(skin.ownedKey, 0);
  }

  // A saved number outside 1..9 matches neither branch and leaves markers, preview items and the
  // price button as the scene set them.
  const std::int32_t equipped = skinUsed;
  if (equipped >= 2 && equipped <= 9) {
    ShowEquippedMarker(equipped);
    ShowPreviewItem(equipped);
    skinPriceButton->SetActive(true);
    skinPriceText->SetText(kOwnedAtStart);
  } else if (equipped == 1) {
    ShowEquippedMarker(1);
    // Skin 1's own preview item keeps the flag the scene gave it.
    tj::SceneObject* items = GetScene().Find(names::kPreviewItemsPath);
    // A skin's preview child is its number less one, so this turns off children 1 to 8 and passes
    // over child 0.
    for (std::int32_t k = 2; k <= 9; ++k) {
      items->Child(static_cast<std::size_t>(Skin(k).previewChild))->SetActive(false);
    }
    // Skin 1 has no price to show and nothing to buy.
    skinPriceButton->SetActive(false);
  }

  // Ownership here means exactly 1, unlike in the click handlers.
  for (std::int32_t k = 2; k <= 9; ++k) {
    if (OwnedFlag(k) == 1) {
      SlotImage(k)->SetColor(kSlotColour);
      CharacterImage(k)->SetColor(kOwnedCharacterColour);
    }
  }
}

void SkinManager::OnSkin001Click() {
  // Disarms every paid skin before the ownership test below, so a later press of the buy button
  // finds nothing to sell even if this click returns early.
  for (std::int32_t k = 2; k <= 9; ++k) *LastClickedFlag(k) = 0;
  SoundManager::singleton->OnButtonClickSound();
  // Skin 1's slot reacts only when skin 1 counts as owned, which is exactly 1 here.
  if (isSkin001Bought != 1) return;
  // Only the store takes the new choice; skinUsed keeps what was read at start.
  tj::engine::Store(*this).SetInt(names::kSkinUsedKey, 1);
  skinPriceButton->SetActive(false);
  ColourSlotsSelecting(1);
  ShowEquippedMarker(1);
  ShowPreviewItem(1);
}

// A click arms the skin and previews it whether or not it is owned. An owned skin is also equipped
// at once, while for an unowned one the equipped marker and the saved choice stay with the
// previous skin. Clicking unowned skin 4 sets only flag 4 to 1 and shows "1500".
void SkinManager::SelectPaidSkin(std::int32_t number) {
  for (std::int32_t k = 2; k <= 9; ++k) *LastClickedFlag(k) = k == number ? 1 : 0;
  ShowPreviewItem(number);
  SoundManager::singleton->OnButtonClickSound();
  ColourSlotsSelecting(number);
  // Any non-zero saved value counts as owned here, and the purchase uses the same test.
  if (OwnedFlag(number) != 0) {
    ShowEquippedMarker(number);
    ShowPriceLabel(kOwned);
    tj::engine::Store(*this).SetInt(names::kSkinUsedKey, number);
  } else {
    ShowPriceLabel(std::to_string(Skin(number).price));
  }
}

// Buys the armed skin and equips it in the same step. With no skin armed, every pass is skipped
// and the press does nothing.
void SkinManager::OnBuySkinClicked() {
  // Every paid skin is tested in turn; the selections keep at most one of them armed.
  for (std::int32_t k = 2; k <= 9; ++k) {
    if (*LastClickedFlag(k) != 1) continue;
    if (OwnedFlag(k) != 0) {
      tj::engine::Log(*this, kAlreadyOwned);
      continue;
    }
    const SkinEntry& skin = Skin(k);
    // A balance equal to the price is enough: 1000 coins buy skin 3 and leave 0. This is the
    // affordability check that TakePlayerMoney leaves to its caller.
    if (CoinManager::singleton->playerCoins < skin.price) {
      tj::engine::Log(*this, kNotEnoughMoney);
      continue;
    }
    // The skin stays armed after the purchase, so this flag is what makes a second press end in
    // the already-owned branch instead of charging again.
    OwnedFlag(k) = 1;
    tj::engine::Store(*this).SetInt(skin.ownedKey, 1);
    // Lowers the balance, saves it and refreshes the wallet's own label.
    CoinManager::singleton->TakePlayerMoney(skin.price);
    ShowPriceLabel(kOwned);
    ShowEquippedMarker(k);
    tj::engine::Store(*this).SetInt(names::kSkinUsedKey, k);
    SlotImage(k)->SetColor(kSelectedColour);
    CharacterImage(k)->SetColor(kOwnedCharacterColour);
    SoundManager::singleton->OnPlayerBuySkin();
  }
}

// Visits all nine slots, so the previous marker goes off without anyone remembering which it was.
// A number outside 1..9 would switch every marker off.
void SkinManager::ShowEquippedMarker(std::int32_t number) {
  for (const SkinEntry& skin : kSkinCatalogue) {
    GetScene()
        .Find(skin.slotPath)
        ->Child(names::kEquippedMarkerChild)
        ->SetActive(skin.number == number);
  }
}

// The parent is looked up once and its children are picked by catalogue index: skin 3 activates
// child 2 and deactivates the other eight.
void SkinManager::ShowPreviewItem(std::int32_t number) {
  tj::SceneObject* items = GetScene().Find(names::kPreviewItemsPath);
  for (const SkinEntry& skin : kSkinCatalogue) {
    items->Child(static_cast<std::size_t>(skin.previewChild))->SetActive(skin.number == number);
  }
}

// Ownership plays no part, so after the first selection unowned slots carry the slot colour too,
// whereas OnStart gives it to owned paid skins only.
void SkinManager::ColourSlotsSelecting(std::int32_t number) {
  SlotImage(number)->SetColor(kSelectedColour);
  for (const SkinEntry& skin : kSkinCatalogue) {
    if (skin.number != number) SlotImage(skin.number)->SetColor(kSlotColour);
  }
}

// Activates the button each time, because skin 1, by its click or at start, may have hidden it.
void SkinManager::ShowPriceLabel(const std::string& text) {
  skinPriceButton->SetActive(true);
  skinPriceText->SetText(text);
}

}  // namespace game
