// SkinManager: the skin shop's view, its nine skin selections and the purchase of the armed skin.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class SkinManager : public tj::Component {
 public:
  static inline tj::Ref<SkinManager> singleton;

  // The armed skin: 1 only for the skin of 2..9 clicked last (skin 1's click disarms all).
  std::int32_t ButtonLastClicked002 = 0;
  std::int32_t ButtonLastClicked003 = 0;
  std::int32_t ButtonLastClicked004 = 0;
  std::int32_t ButtonLastClicked005 = 0;
  std::int32_t ButtonLastClicked006 = 0;
  std::int32_t ButtonLastClicked007 = 0;
  std::int32_t ButtonLastClicked008 = 0;
  std::int32_t ButtonLastClicked009 = 0;
  // Owned flags as read from the store at start; a purchase sets its skin's to 1.
  std::int32_t isSkin001Bought = 1;
  std::int32_t isSkin002Bought = 0;
  std::int32_t isSkin003Bought = 0;
  std::int32_t isSkin004Bought = 0;
  std::int32_t isSkin005Bought = 0;
  std::int32_t isSkin006Bought = 0;
  std::int32_t isSkin007Bought = 0;
  std::int32_t isSkin008Bought = 0;
  std::int32_t isSkin009Bought = 0;
  // Slot images.
  tj::Ref<tj::Image> image001, image002, image003, image004, image005, image006, image007, image008,
      image009;
  // Character images; charImg001 is never coloured (skin 1 is never bought).
  tj::Ref<tj::Image> charImg001, charImg002, charImg003, charImg004, charImg005, charImg006,
      charImg007, charImg008, charImg009;
  tj::Ref<tj::SceneObject> skinPriceButton;
  tj::Ref<tj::Text> skinPriceText;
  // The equipped skin as read at start; its start value is that read's fallback.
  std::int32_t skinUsed = 1;

  void OnCreate() override;
  void OnStart() override;

  void OnSkin001Click();
  void OnSkin002Click() { SelectPaidSkin(2); }
  void OnSkin003Click() { SelectPaidSkin(3); }
  void OnSkin004Click() { SelectPaidSkin(4); }
  void OnSkin005Click() { SelectPaidSkin(5); }
  void OnSkin006Click() { SelectPaidSkin(6); }
  void OnSkin007Click() { SelectPaidSkin(7); }
  void OnSkin008Click() { SelectPaidSkin(8); }
  void OnSkin009Click() { SelectPaidSkin(9); }
  void OnBuySkinClicked();

  // The fields of skin `number` (1..9); skin 1 has no last-clicked flag.
  std::int32_t* LastClickedFlag(std::int32_t number);
  std::int32_t& OwnedFlag(std::int32_t number);

 private:
  tj::Ref<tj::Image>& SlotImage(std::int32_t number);
  tj::Ref<tj::Image>& CharacterImage(std::int32_t number);
  void SelectPaidSkin(std::int32_t number);
  // Only `number`'s equipped marker stays active; markers are looked up at every use.
  void ShowEquippedMarker(std::int32_t number);
  // Only `number`'s preview item stays active.
  void ShowPreviewItem(std::int32_t number);
  // `number`'s slot image takes the selected colour, the other eight the slot colour.
  void ColourSlotsSelecting(std::int32_t number);
  void ShowPriceLabel(const std::string& text);
};

}  // namespace game
