// What the UI puts into a frame: images and texts in draw order, with the button looks.
#include "platform/ui/ui_collect.h"

#include "platform/frame/canvas_math.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/click_recorder.h"

namespace tj::test {
namespace {

using frame::UiItem;

class UiCollect : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // An object comes before its children, and siblings follow in the order written. The collected
    // list is therefore 0 Panel, 1 Title, 2 Bar, 3 Play's image, 4 Play's text, 5 Locked's image,
    // 6 Icon, 7 Label. The tests below use these indices, so adding, moving or removing an element
    // here shifts them.
    ASSERT_EQ(LoadObjects(R"([
      {"name": "Backdrop", "components": [{"type": "Image"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [
          {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [400, 300]},
          {"type": "Image", "sprite": "panel", "color": [10, 20, 30, 200]}], "children": [
          {"name": "Title", "components": [
            {"type": "Text", "text": "LEVEL 1", "fontSize": 72, "color": [1, 2, 3, 4],
             "align": "left"}]},
          {"name": "Bar", "position": [0, -50, 0], "components": [
            {"type": "UiRect", "anchor": [0.5, 1], "pivot": [0.5, 1], "size": [300, 20]},
            {"type": "Image", "fillAmount": 0.25, "fillHorizontal": true}]}
        ]},
        {"name": "Gone", "active": false, "components": [{"type": "Image"}]},
        {"name": "Play", "position": [0, 500, 0], "components": [
          {"type": "UiRect", "size": [200, 200]}, {"type": "Image", "sprite": "play"},
          {"type": "Button"}, {"type": "Text", "text": "PLAY"}]},
        {"name": "Locked", "position": [0, -500, 0], "components": [
          {"type": "UiRect"}, {"type": "Image"}, {"type": "Button", "interactable": false}],
         "children": [
          {"name": "Icon", "components": [{"type": "Image", "sprite": "video"}]},
          {"name": "Label", "scale": [0.5, 0.5, 1], "components": [
            {"type": "UiRect", "size": [100, 50]},
            {"type": "Text", "text": "+500", "fontSize": 40, "minFontSize": 20,
             "shrinkToFit": true, "wrap": false}]}]}
      ]}
    ])"),
              "");
  }
  // Fills a new list from the scene as it is now, without running a frame. Tests can therefore
  // change a widget and collect again at once, and lists collected earlier keep their old values.
  std::vector<UiItem> Collect() {
    std::vector<UiItem> items;
    CollectUi(*rt->ActiveScene(), rt->Ui(), items);
    return items;
  }
};

TEST_F(UiCollect, ItemsInDrawOrderWithTheirRectsAndLooks) {
  const std::vector<UiItem> items = Collect();
  // An ASSERT, because the lines below index up to the last item and must not run on a shorter
  // list.
  ASSERT_EQ(items.size(), 8u) << "the inactive image and the image off the canvas are not drawn";

  const UiItem& panel = items[0];
  EXPECT_EQ(panel.kind, UiItem::Kind::Image);
  EXPECT_EQ(panel.sprite, "panel");
  EXPECT_EQ(panel.color, (Color{10, 20, 30, 200}));
  EXPECT_EQ((frame::CanvasRect{panel.x, panel.y, panel.w, panel.h}),
            (frame::CanvasRect{0, 0, 400, 300}));

  const UiItem& title = items[1];
  EXPECT_EQ(title.kind, UiItem::Kind::Text);
  EXPECT_EQ(title.text, "LEVEL 1");
  EXPECT_EQ(title.fontSize, 72.0f);
  EXPECT_EQ(title.color, (Color{1, 2, 3, 4}));
  EXPECT_EQ(title.align, frame::TextAlign::Left);
  EXPECT_EQ((frame::CanvasRect{title.x, title.y, title.w, title.h}),
            (frame::CanvasRect{0, 0, 400, 300}))
      << "a child without a UiRect fills its parent";

  const UiItem& bar = items[2];
  EXPECT_EQ(bar.fill, 0.25f);
  EXPECT_TRUE(bar.fillHorizontal);
  // The anchor (0.5, 1) of the 400 x 300 panel is (200, 300), and the position lowers it to (200,
  // 250). The pivot is the bar's top centre, so its corner is at 200 - 150 = 50 and 250 - 20 =
  // 230.
  EXPECT_EQ((frame::CanvasRect{bar.x, bar.y, bar.w, bar.h}), (frame::CanvasRect{50, 230, 300, 20}));

  EXPECT_EQ(items[3].kind, UiItem::Kind::Image) << "an object's image goes below its text";
  EXPECT_EQ(items[3].sprite, "play");
  EXPECT_FALSE(items[3].pressed);
  EXPECT_FALSE(items[3].disabled);
  EXPECT_EQ(items[4].kind, UiItem::Kind::Text);
  EXPECT_FALSE(items[4].pressed) << "the look goes on the button's image only";
  EXPECT_TRUE(items[5].disabled) << "a button that is not interactable looks disabled";
  EXPECT_TRUE(items[5].notReady) << "and its own image carries the waiting badge";
  EXPECT_FALSE(items[3].notReady);
}

// Icon and Label have no button of their own; they take the disabled look from Locked, the button
// above them. The badge flag does not spread that way, or one button would show several badges.
TEST_F(UiCollect, WhatIsInsideAButtonThatIsNotReadyIsGreyedWithIt) {
  const std::vector<UiItem> items = Collect();
  ASSERT_EQ(items.size(), 8u);
  EXPECT_TRUE(items[6].disabled) << "the icon";
  EXPECT_FALSE(items[6].notReady) << "one badge, on the button's own image";
  EXPECT_TRUE(items[7].disabled) << "the label";
  Obj("Canvas/Locked").GetComponent<Button>()->SetInteractable(true);
  // Every item is checked, so enabling the button must clear the look on its children too, not
  // just on its own image.
  for (const UiItem& item : Collect()) EXPECT_FALSE(item.disabled || item.notReady);
}

TEST_F(UiCollect, TextCarriesItsFittingAndGrowsWithItsScaledParents) {
  const std::vector<UiItem> items = Collect();
  const UiItem& label = items[7];
  EXPECT_EQ(label.fontSize, 20.0f) << "40 at half scale";
  EXPECT_EQ(label.minFontSize, 10.0f);
  EXPECT_EQ(label.w, 50.0f);
  EXPECT_TRUE(label.shrink);
  EXPECT_FALSE(label.wrap);
  // The label's own scale goes from 0.5 to 2, so the written size of 40 becomes 80. The scale may
  // enlarge a text beyond its written size.
  Obj("Canvas/Locked/Label").GetTransform().SetLocalScale({2, 2, 1});
  EXPECT_EQ(Collect()[7].fontSize, 80.0f);
  EXPECT_TRUE(Collect()[1].wrap) << "text wraps unless told not to";
}

TEST_F(UiCollect, HeldButtonLooksPressedWhileThePointerIsOnIt) {
  // Play is centred 500 above the canvas centre (540, 960), so at (540, 1460), and covers y from
  // 1360 to 1560. The later point at y 900 is therefore off it.
  MouseDown({540, 1460});
  EXPECT_TRUE(Collect()[3].pressed);
  MouseAt({540, 900});
  Frames();
  EXPECT_FALSE(Collect()[3].pressed) << "dragged off the button";
  MouseUp({540, 900});
  EXPECT_FALSE(Collect()[3].pressed);
}

TEST_F(UiCollect, ChangesThroughTheWidgetsShowInTheNextCollection) {
  Obj("Canvas/Panel/Title").GetComponent<Text>()->SetText("LEVEL 2");
  // 3.0 is beyond the full bar, so the value seen in the frame must be 1.0, the upper end of the
  // fill range.
  Obj("Canvas/Panel/Bar").GetComponent<Image>()->SetFill(3.0f);
  Obj("Canvas/Play").GetComponent<Image>()->SetSprite("retry");
  Obj("Canvas/Locked").GetComponent<Button>()->SetInteractable(true);
  // Hidden after its children were changed: the new text and fill have to survive the time the
  // panel is inactive and show up once it is active again.
  Obj("Canvas/Panel").SetActive(false);
  const std::vector<UiItem> items = Collect();
  // Panel, Title and Bar drop out, 8 - 3 = 5. The rest move up by three, so Play's image is item 0
  // and Locked's image is item 2.
  ASSERT_EQ(items.size(), 5u) << "the panel and its children are hidden";
  EXPECT_EQ(items[0].sprite, "retry");
  EXPECT_FALSE(items[2].disabled);
  Obj("Canvas/Panel").SetActive(true);
  const std::vector<UiItem> again = Collect();
  EXPECT_EQ(again[1].text, "LEVEL 2");
  EXPECT_EQ(again[2].fill, 1.0f);
}

}  // namespace
}  // namespace tj::test
