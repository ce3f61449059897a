// Every text of every shipped scene, laid out with the shipped font, stays inside its box; so
// do the texts the game writes at run time (the widest coin balances, the last level's label).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "platform/text/font_metrics.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_tree.h"

namespace tj {
namespace {

// Lays out the texts of the shipped scenes with the shipped font, without drawing, and checks that
// they stay inside their boxes. The fixture starts a runtime on the real assets. A test then sets
// the font's scale, loads a scene, changes what it needs (active objects, panel scale, label text)
// and calls LayOut, which fits the texts as they stand at that moment. The results are plain
// records, looked up by object path and compared with boxes in canvas units, so any later change
// to the scene needs a new layout.
const std::filesystem::path kAssets = TAPJUMP_SOURCE_ASSETS;

// One text after fitting: `box` is the room it has, `fit` the broken lines with their measured
// size. `left` and `right` can lie outside `box` when the text is too wide.
struct Laid {
  std::string path;
  frame::CanvasRect box;
  TextFit fit;
  float left = 0, right = 0;  // where the widest line is drawn, by the text's alignment
};

class ShippedText : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClassState();
    log.SetSink(DebugLog::Sink::CaptureOnly);
    std::string error;
    ASSERT_TRUE(font.Open((kAssets / "fonts" / "DejaVuSans-Bold.ttf").string(), error)) << error;
    RuntimeOptions options;
    options.assetsDir = kAssets;
    rt = std::make_unique<Runtime>(options, store, log);
    ASSERT_EQ(rt->LoadBuildList(), "");
  }
  // The runtime goes first, while the store and log it was given still exist; only then is the
  // class state cleared for the next test.
  void TearDown() override {
    rt.reset();
    ResetClassState();
  }

  const std::vector<std::string>& Scenes() const { return rt->Build().scenes; }

  // Built from the object upwards by putting each parent's name in front: "Title", then
  // "WinPanel/Title", then "Canvas/WinPanel/Title".
  static std::string PathOf(const SceneObject& object) {
    std::string path = object.Name();
    for (const SceneObject* p = object.Parent(); p != nullptr; p = p->Parent())
      path = p->Name() + "/" + path;
    return path;
  }

  // Lays out every active text of the loaded scene as the renderer would draw it.
  std::vector<Laid> LayOut() const {
    std::vector<Laid> out;
    ui_tree::ForEachUiObject(*rt->ActiveScene(), rt->CanvasSize(),
                             [&](const SceneObject& object, const UiRect::Placement& p, Button*) {
                               const Text* text = object.GetComponent<Text>();
                               // Objects with no text or an empty one leave no record, so Find
                               // gives null for them.
                               if (text == nullptr || text->GetText().empty()) return;
                               TextFitRequest r;
                               r.boxWidth = p.rect.w;
                               r.boxHeight = p.rect.h;
                               // The font size follows the object's scale on the canvas: size 50
                               // in a panel at 0.4 is fitted as 20. The absolute value keeps a
                               // mirrored object's size positive.
                               r.fontSize = text->FontSize() * std::abs(p.scale.y);
                               r.minFontSize = text->MinFontSize() * std::abs(p.scale.y);
                               r.wrap = text->Wrap();
                               r.shrink = text->ShrinkToFit();
                               Laid laid{PathOf(object), p.rect, FitText(text->GetText(), r, font)};
                               // The room left beside the widest line. In a box 400 wide, a line
                               // of 300 leaves 100, so it starts at 0, 100 or 50 from the box's
                               // left edge for left, right or centred text. If the line is too
                               // wide this is negative, and centred text sticks out equally on
                               // both sides.
                               const float spare = p.rect.w - laid.fit.width;
                               laid.left = p.rect.x + (text->Align() == frame::TextAlign::Left ? 0
                                                       : text->Align() == frame::TextAlign::Right
                                                           ? spare
                                                           : spare / 2);
                               laid.right = laid.left + laid.fit.width;
                               out.push_back(laid);
                             });
    return out;
  }

  // The pointer leads into `all`, so the vector must outlive it. Null means that no text was laid
  // out at that path.
  const Laid* Find(const std::vector<Laid>& all, const std::string& path) const {
    for (const Laid& l : all)
      if (l.path == path) return &l;
    return nullptr;
  }

  // A failed ASSERT leaves only this helper, not the calling test. The object at `path` must have
  // a Text, as that is not checked.
  void SetText(const std::string& path, const std::string& value) {
    SceneObject* object = rt->ActiveScene()->Find(path);
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<Text>()->SetText(value);
  }

  // Members are destroyed in reverse order, so `store` and `log` stand before the runtime that is
  // built with them.
  SaveStore store;
  DebugLog log;
  std::unique_ptr<Runtime> rt;
  FontMetrics font;
};

// The window's default 540 x 960 draws at half the canvas; hinting differs a little per size.
constexpr float kScales[] = {1.0f, 0.5f};

// Uses EXPECT, so one bad text does not hide the others. A text exactly as large as its box
// passes.
void ExpectInsideBox(const Laid& l, const std::string& where) {
  EXPECT_LE(l.fit.width, l.box.w) << where << " " << l.path << ": \"" << l.fit.lines
                                  << "\" is wider than its box";
  EXPECT_LE(l.fit.height, l.box.h)
      << where << " " << l.path << ": \"" << l.fit.lines << "\" is taller than its box";
}

TEST_F(ShippedText, EveryTextOfEverySceneFitsItsBox) {
  bool sawText = false;
  for (float scale : kScales) {
    font.SetScale(scale);
    for (const std::string& name : Scenes()) {
      ASSERT_EQ(rt->LoadSceneNow(name), "");
      // The texts that start hidden (panels shown at the end of a run) are checked too.
      for (const auto& root : rt->ActiveScene()->Roots()) {
        // Walks the tree with a stack of its own and switches on parents as well as children,
        // before LayOut, which sees active objects only.
        std::vector<SceneObject*> stack{root.get()};
        while (!stack.empty()) {
          SceneObject* o = stack.back();
          stack.pop_back();
          o->SetActive(true);
          for (const auto& child : o->Children()) stack.push_back(child.get());
        }
      }
      const std::vector<Laid> all = LayOut();
      sawText = sawText || !all.empty();
      for (const Laid& l : all) ExpectInsideBox(l, name + " at scale " + std::to_string(scale));
    }
  }
  // Without this the test would pass even if no scene had given a single text to check.
  EXPECT_TRUE(sawText) << "the walk found no text at all";
}

// The win panel grows in from 0.4 of its size and overshoots to 1.1; its title stays inside
// it all the way.
TEST_F(ShippedText, TheWinTitleStaysInsideItsGrowingPanel) {
  font.SetScale(0.5f);
  // Level scenes come first in the build list, so the level's index is also its scene's; messages
  // count from 1.
  for (int level = 0; level < rt->Build().levelCount; ++level) {
    ASSERT_EQ(rt->LoadSceneNow(level), "");
    SceneObject* panel = rt->ActiveScene()->Find("Canvas/WinPanel");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    for (float scale : {0.4f, 0.55f, 0.7f, 0.85f, 1.0f, 1.1f}) {
      panel->GetTransform().SetLocalScale({scale, scale, 1});
      // Laid out again at each scale, since the panel's scale changes both the title's box and its
      // font size.
      const std::vector<Laid> all = LayOut();
      const Laid* title = Find(all, "Canvas/WinPanel/Title");
      ASSERT_NE(title, nullptr);
      // The panel's own rectangle, not the title's box: the title is held to the panel's edges at
      // the same scale.
      frame::CanvasRect box;
      ASSERT_TRUE(UiRect::WorldRect(*panel, rt->CanvasSize(), box));
      const std::string where = "level " + std::to_string(level + 1) + " at panel scale " +
                                std::to_string(scale);
      EXPECT_GE(title->left, box.x) << where;
      EXPECT_LE(title->right, box.x + box.w) << where;
      EXPECT_LE(title->fit.height, box.h) << where;
    }
  }
}

// The coin label shows the balance as the wallet writes it: plain digits, a minus sign.
TEST_F(ShippedText, EveryBalanceFitsBesideTheTitle) {
  // The two int limits give the longest strings, "-2147483648" with 11 characters and "2147483647"
  // with 10.
  const std::string balances[] = {std::to_string(INT_MIN), std::to_string(INT_MAX), "0", "10000"};
  const BuildList& build = rt->Build();
  // Must hold before `levelCount - 1` is used as an index below.
  ASSERT_GT(build.levelCount, 0);
  const std::string lastLevel = "LEVEL " + std::to_string(build.levelCount);
  struct Screen {
    std::string scene, title, titleText;
  };
  const Screen screens[] = {{build.scenes.front(), "Canvas/LevelText", "LEVEL 1"},
                            {build.scenes[build.levelCount - 1], "Canvas/LevelText", lastLevel},
                            {"MainMenuScene", "Canvas/Title", "SKINS"}};
  for (float scale : kScales) {
    font.SetScale(scale);
    for (const Screen& s : screens) {
      ASSERT_EQ(rt->LoadSceneNow(s.scene), "");
      SetText(s.title, s.titleText);
      for (const std::string& balance : balances) {
        SetText("Canvas/Coins", balance);
        const std::vector<Laid> all = LayOut();
        const Laid* coins = Find(all, "Canvas/Coins");
        const Laid* title = Find(all, s.title);
        ASSERT_NE(coins, nullptr);
        ASSERT_NE(title, nullptr);
        const std::string where = s.scene + " " + balance + " at scale " + std::to_string(scale);
        // A line break put in by wrapping would change `lines`, so this allows the balance to
        // shrink but not to be split.
        EXPECT_EQ(coins->fit.lines, balance) << where << ": only the size may change";
        ExpectInsideBox(*coins, where);
        ExpectInsideBox(*title, where);
        // Measures between the drawn edges, not the boxes: with the title ending at 500, the
        // balance may start at 520 at the earliest.
        EXPECT_GE(coins->left - title->right, 20.0f) << where << ": the balance touches the title";
      }
    }
  }
}

}  // namespace
}  // namespace tj
