// Every text a player reads fits its box in every language, laid out with the shipped font at
// the shipped sizes: the labels of every scene with the extras added (the hidden panels too),
// the texts the extras compose, the win title as its panel grows, the pause overlay and the
// advert overlay. A text that overflows its box, or
// would have to shrink below its smallest size, fails with its language, place and words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/window/pause_menu.h"
#include "extras/extras_install.h"
#include "flow/game_scene_manager.h"
#include "platform/ads/ad_network_config.h"
#include "platform/frame/ad_overlay.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "platform/text/font_metrics.h"
#include "platform/texts/languages.h"
#include "platform/texts/translator.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_tree.h"

namespace tj {
namespace {

const std::filesystem::path kAssets = TAPJUMP_SOURCE_ASSETS;
const std::filesystem::path kTables = TAPJUMP_BUILD_TEXTS;
// The window's default 540 x 960 draws at half the canvas, a phone at about its whole;
// hinting differs a little per size.
constexpr float kScales[] = {1.0f, 0.5f};

// How far a label on a button keeps from the button's sides: it may fill the button, never
// run off it (the level's MAP button is filled by its English word).
constexpr float kButtonMargin = 0.0f;

// One text as it is drawn: its box and the fit of the words shown.
struct Shown {
  std::string where;
  std::string words;
  frame::CanvasRect box;
  TextFit fit;
};

class EveryLanguage : public ::testing::Test {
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
    ASSERT_EQ(extras.Install(*rt, {}), "");
    game::GameSceneManager::loaded = true;  // a level opened is the level, not a boot
    for (const LanguageInfo& l : Languages()) {
      Translator& t = tables.emplace_back();
      ASSERT_EQ(t.Use(kTables, l.code), "") << "the build makes every language's table";
      if (&l != &English()) {
        EXPECT_GT(t.Size(), 0u) << l.code << ": an empty table";
      }
    }
  }
  void TearDown() override {
    rt.reset();
    ResetClassState();
  }

  Shown Lay(const Translator& t, const std::string& where, const std::string& english,
            const frame::CanvasRect& box, const TextFitRequest& style) const {
    TextFitRequest r = style;
    r.boxWidth = box.w;
    r.boxHeight = box.h;
    const std::string& words = t.Translate(english);
    return {where, words, box, FitText(words, r, font)};
  }

  static std::string PathOf(const SceneObject& object) {
    std::string path = object.Name();
    for (const SceneObject* p = object.Parent(); p != nullptr; p = p->Parent())
      path = p->Name() + "/" + path;
    return path;
  }

  // Every text of the loaded scene, active or not, as the frame would draw it. A label on a
  // button must also stay on the button.
  std::vector<Shown> LayOutScene(const Translator& t) const {
    std::vector<Shown> out;
    ui_tree::ForEachUiObject(
        *rt->ActiveScene(), rt->CanvasSize(),
        [&](const SceneObject& object, const UiRect::Placement& p, Button* enclosing) {
          const Text* text = object.GetComponent<Text>();
          if (text == nullptr || text->GetText().empty()) return;
          TextFitRequest r;
          r.fontSize = text->FontSize() * std::abs(p.scale.y);
          r.minFontSize = text->MinFontSize() * std::abs(p.scale.y);
          r.wrap = text->Wrap();
          r.shrink = text->ShrinkToFit();
          Shown shown = Lay(t, PathOf(object), text->GetText(), p.rect, r);
          frame::CanvasRect button;
          if (enclosing != nullptr &&
              UiRect::WorldRect(enclosing->Object(), rt->CanvasSize(), button)) {
            // Where the text is drawn, by its alignment in its own box, lies on the button.
            const float spare = p.rect.w - shown.fit.width;
            const float left = p.rect.x + (text->Align() == frame::TextAlign::Left    ? 0
                                           : text->Align() == frame::TextAlign::Right ? spare
                                                                                      : spare / 2);
            EXPECT_GE(left + 0.01f, button.x + kButtonMargin) << t.Language() << " " << shown.where << ": \""
                                              << shown.words << "\" runs off its button";
            EXPECT_LE(left + shown.fit.width, button.x + button.w - kButtonMargin + 0.01f)
                << t.Language() << " " << shown.where << ": \"" << shown.words
                << "\" runs off its button";
          }
          out.push_back(std::move(shown));
        });
    return out;
  }

  void ActivateEverything() {
    for (const auto& root : rt->ActiveScene()->Roots()) {
      std::vector<SceneObject*> stack{root.get()};
      while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->SetActive(true);
        for (const auto& child : o->Children()) stack.push_back(child.get());
      }
    }
  }

  SaveStore store;
  DebugLog log;
  std::unique_ptr<Runtime> rt;
  FontMetrics font;
  std::vector<Translator> tables;  // in the order of Languages()
  extras::Extras extras;
};

// Counts what it checked, so that a walk that finds nothing fails instead of passing.
int ExpectFits(const std::vector<Shown>& all, const std::string& context) {
  for (const Shown& s : all) {
    EXPECT_LE(s.fit.width, s.box.w + 0.01f)
        << context << " " << s.where << ": \"" << s.fit.lines << "\" is " << s.fit.width
        << " wide in a box of " << s.box.w << " (drawn at " << s.fit.fontSize << ")";
    EXPECT_LE(s.fit.height, s.box.h + 0.01f)
        << context << " " << s.where << ": \"" << s.fit.lines << "\" is " << s.fit.height
        << " high in a box of " << s.box.h << " (drawn at " << s.fit.fontSize << ")";
  }
  return static_cast<int>(all.size());
}

TEST_F(EveryLanguage, EveryTextOfEverySceneFitsItsBox) {
  int checked = 0;
  for (const std::string& name : rt->Build().scenes) {
    ASSERT_EQ(rt->LoadSceneNow(name), "");
    ActivateEverything();
    for (float scale : kScales) {
      font.SetScale(scale);
      for (std::size_t i = 0; i < tables.size(); ++i) {
        checked += ExpectFits(LayOutScene(tables[i]), std::string(Languages()[i].code) + " " +
                                                          name + " at scale " +
                                                          std::to_string(scale));
      }
    }
  }
  EXPECT_GT(checked, 0) << "the walk found no text at all";
}

// The texts the extras write into their labels from their formats, with wide values.
TEST_F(EveryLanguage, TheExtrasComposedTextsFit) {
  struct Case {
    const char* scene;
    const char* path;
    const char* english;
  } cases[] = {
      {"Level01", "Canvas/ExtrasRun/RunResult/Time", "TIME 12:59.99"},
      {"Level01", "Canvas/ExtrasRun/RunResult/Best", "BEST 12:59.99"},
      {"Level01", "Canvas/ExtrasRun/RunResult/NextSkin/Label", "NEXT SKIN  3999 / 4000"},
      {"Level01", "Canvas/ExtrasRun/RunResult/NextSkin/Label", "NEXT SKIN  4000  READY!"},
      {"Level01", "Canvas/ExtrasRun/RunResult/NextSkin/Label", "EVERY SKIN OWNED"},
      {"Level01", "Canvas/ExtrasDaily/Panel/Streak", "DAY 999 IN A ROW"},
      {"MainMenuScene", "Canvas/ExtrasNextSkin/Label", "NEXT SKIN  3999 / 4000"},
      {"MainMenuScene", "Canvas/ExtrasNextSkin/Label", "NEXT SKIN  4000  READY!"},
      {"MainMenuScene", "Canvas/ExtrasNextSkin/Label", "EVERY SKIN OWNED"},
      {"WorldMap", "Canvas/Stats",
       "90 STARS   RUNS 9999   WINS 9999   FALLS 9999\nTAPS 99999   PLAYED 99:59.99"},
  };
  int checked = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(rt->LoadSceneNow(c.scene), "");
    ActivateEverything();
    SceneObject* object = rt->ActiveScene()->Find(c.path);
    ASSERT_NE(object, nullptr) << c.scene << " " << c.path;
    object->GetComponent<Text>()->SetText(c.english);
    for (float scale : kScales) {
      font.SetScale(scale);
      for (std::size_t i = 0; i < tables.size(); ++i) {
        std::vector<Shown> all;
        for (Shown& s : LayOutScene(tables[i])) {
          if (s.where == c.path) all.push_back(std::move(s));
        }
        ASSERT_EQ(all.size(), 1u) << c.path;
        if (i > 0) {
          EXPECT_NE(all[0].words, c.english) << Languages()[i].code << ": no format took it";
        }
        checked += ExpectFits(all, std::string(Languages()[i].code) + " " + c.scene);
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// The win panel grows in from 0.4 of its size and overshoots to 1.1: its title stays inside
// it all the way, in every language.
TEST_F(EveryLanguage, TheWinTitleStaysInsideItsGrowingPanel) {
  font.SetScale(0.5f);
  ASSERT_EQ(rt->LoadSceneNow(0), "");
  SceneObject* panel = rt->ActiveScene()->Find("Canvas/WinPanel");
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    for (float scale : {0.4f, 0.7f, 1.0f, 1.1f}) {
      panel->GetTransform().SetLocalScale({scale, scale, 1});
      frame::CanvasRect box;
      ASSERT_TRUE(UiRect::WorldRect(*panel, rt->CanvasSize(), box));
      for (const Shown& s : LayOutScene(tables[i])) {
        if (s.where != "Canvas/WinPanel/Title") continue;
        const std::string where = std::string(Languages()[i].code) + " at panel scale " +
                                  std::to_string(scale) + ": \"" + s.words + "\"";
        EXPECT_LE(s.fit.width, box.w) << where;
        EXPECT_LE(s.fit.height, box.h) << where;
      }
    }
  }
}

// The pause overlay in each language, its language button naming each language.
TEST_F(EveryLanguage, ThePauseOverlayFits) {
  const glm::vec2 canvas{frame::kReferenceCanvasWidth, frame::kReferenceCanvasHeight};
  int checked = 0;
  for (float scale : kScales) {
    font.SetScale(scale);
    for (std::size_t i = 0; i < tables.size(); ++i) {
      for (const LanguageInfo& named : Languages()) {
        app::PauseMenu menu;
        menu.SetLanguageName(named.name);
        menu.Open();
        std::vector<frame::UiItem> items;
        menu.Collect(canvas, items);
        std::vector<Shown> all;
        for (const frame::UiItem& item : items) {
          if (item.kind != frame::UiItem::Kind::Text) continue;
          TextFitRequest r;
          r.fontSize = item.fontSize;
          r.minFontSize = item.minFontSize;
          r.wrap = item.wrap;
          r.shrink = item.shrink;
          all.push_back(Lay(tables[i], "pause overlay", item.text,
                            {item.x, item.y, item.w, item.h}, r));
        }
        checked += ExpectFits(all, std::string(Languages()[i].code) + " naming " + named.code +
                                       " at scale " + std::to_string(scale));
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// The advert overlay of every placement, rewarded or not, test or not, counting or done.
TEST_F(EveryLanguage, TheAdvertOverlayFits) {
  const ads::AdSettings settings = ads::LoadShippedAdSettings(kAssets);
  ASSERT_FALSE(settings.network.titles.empty());
  int checked = 0;
  for (float scale : kScales) {
    font.SetScale(scale);
    for (std::size_t i = 0; i < tables.size(); ++i) {
      for (const auto& [placement, title] : settings.network.titles) {
        for (bool rewarded : {false, true}) {
          for (bool testMode : {false, true}) {
            for (float secondsLeft : {5.0f, 0.0f}) {
              frame::AdView ad;
              ad.visible = true;
              ad.placement = placement;
              ad.title = title;
              ad.rewarded = rewarded;
              ad.testMode = testMode;
              ad.secondsLeft = secondsLeft;
              std::vector<frame::AdOverlayText> texts;
              frame::AdOverlayTexts(ad, frame::kReferenceCanvasWidth,
                                    frame::kReferenceCanvasHeight, texts);
              std::vector<Shown> all;
              for (const frame::AdOverlayText& t : texts) {
                TextFitRequest r;
                r.fontSize = t.fontSize;
                r.minFontSize = t.minFontSize;
                r.wrap = false;
                r.shrink = true;
                all.push_back(Lay(tables[i], "advert " + placement, t.text, t.box, r));
              }
              checked += ExpectFits(all, std::string(Languages()[i].code) + " at scale " +
                                             std::to_string(scale));
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tj
