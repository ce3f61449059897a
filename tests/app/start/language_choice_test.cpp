// The language of the game: the command line, the saved choice, the system, English; the
// language button's turn through the list; and the shipped game shown in one.
#include "app/start/language_choice.h"

#include <gtest/gtest.h>

#include "game/names.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

// Tests how the game's language is chosen, first through the functions of app and then through the
// built game. ChooseLanguage gets a flag, a saved number and the system's locales; NextLanguage is
// turned through a whole round, with one SaveStore holding the number of the last step;
// TextTablesFolder is asked again as a temporary assets folder fills up. The runner's test, built
// only with TAPJUMP_BINARY, starts the game twice per case on one save folder: the first run
// writes a choice, the second must not be swayed by it.
TEST(LanguageChoice, TheFlagThenTheSavedChoiceThenTheSystem) {
  struct Case {
    const char* what;
    std::string flag;
    int saved;  // -1: no saved choice
    std::vector<std::string> system;
    const char* chosen;
  } cases[] = {
      {"nothing asks", "", -1, {}, "en"},
      {"the system", "", -1, {"pl_PL.UTF-8"}, "pl"},
      {"the system's first that we have", "", -1, {"ja_JP", "it_IT"}, "it"},
      {"the saved choice beats the system", "", 9, {"pl_PL.UTF-8"}, "ru"},
      {"a saved 0 follows the system", "", 0, {"pl_PL.UTF-8"}, "pl"},
      {"an unknown saved number follows the system", "", 77, {"tr_TR"}, "tr"},
      {"the flag beats both", "de", 9, {"pl_PL.UTF-8"}, "de"},
      {"the flag as a locale tag", "pt-BR", -1, {}, "pt_BR"},
      {"English by flag over a saved choice", "en", 9, {}, "en"},
  };
  for (const Case& c : cases) {
    SaveStore store;
    // From 0 up the key is really written, so a saved 0 is tested apart from a store with no key
    // at all.
    if (c.saved >= 0) store.SetInt(game::names::kLanguageKey, c.saved);
    EXPECT_EQ(std::string(app::ChooseLanguage(c.flag, store, c.system).code), c.chosen) << c.what;
  }
  // Neither an unknown name nor an empty one falls back to English here: both give null, so a
  // caller has to test the result before using it.
  EXPECT_EQ(app::ParseLanguageFlag("klingon"), nullptr);
  EXPECT_EQ(app::ParseLanguageFlag(""), nullptr);
}

TEST(LanguageChoice, TheButtonGoesRoundTheListAndSavesEachStep) {
  SaveStore store;
  std::string current = "en";
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < Languages().size(); ++i) {
    const LanguageInfo& next = app::NextLanguage(current, store);
    // Nothing else in this test writes to the store, so the number read back can only come from
    // NextLanguage.
    EXPECT_EQ(store.GetInt(game::names::kLanguageKey, 0), next.saved);
    current = next.code;
    seen.push_back(current);
  }
  EXPECT_EQ(seen.back(), "en") << "after the last comes the first again";
  EXPECT_EQ(seen.front(), "de");
  EXPECT_EQ(seen.size(), Languages().size());
}

TEST(LanguageChoice, TablesBesideTheAssetsComeFirst) {
  TempDir assets;
  EXPECT_EQ(app::TextTablesFolder(assets.Path()), std::filesystem::path(TAPJUMP_BUILD_TEXTS))
      << "a source tree holds only the translators' files: the build's tables";
  // The order matters, as both files land in one folder: the .po alone must be judged before the
  // .json turns the answer.
  assets.Write("texts/de.po", "");
  EXPECT_EQ(app::TextTablesFolder(assets.Path()), std::filesystem::path(TAPJUMP_BUILD_TEXTS));
  assets.Write("texts/ru.json", "{}");
  EXPECT_EQ(app::TextTablesFolder(assets.Path()), assets.Path() / "texts");
}

#ifdef TAPJUMP_BINARY
// The headless runner shows the texts in the language asked for, and in English otherwise,
// whatever the system and the save say; the scene's own texts stay English either way.
TEST(LanguageChoice, TheHeadlessRunnerIsEnglishUnlessAsked) {
  // TapHint is asked for both as shown and as text, which tells a translated display from a
  // changed scene.
  const std::string script =
      "print Canvas/TapHint shown\nprint Canvas/TapHint text\nprint Canvas/LevelText shown\n"
      "print Canvas/Nothing shown\n";
  struct Case {
    const char* what;
    std::vector<std::string> flags;
    std::vector<std::string> env;
    int status;
    std::string out;
  } cases[] = {
      {"English by default", {}, {"LANG=de_DE.UTF-8", "LANGUAGE=de"}, 0,
       "Canvas/TapHint shown = TAP TO JUMP\nCanvas/TapHint text = TAP TO JUMP\n"
       "Canvas/LevelText shown = LEVEL 1\nCanvas/Nothing shown = <missing>\n"},
      {"German", {"--language", "de"}, {}, 0,
       "Canvas/TapHint shown = TIPPEN ZUM SPRINGEN\nCanvas/TapHint text = TAP TO JUMP\n"
       "Canvas/LevelText shown = LEVEL 1\nCanvas/Nothing shown = <missing>\n"},
      {"Russian by locale tag", {"--language", "ru_RU.UTF-8"}, {}, 0,
       "Canvas/TapHint shown = \xD0\x9D\xD0\x90\xD0\x96\xD0\x9C\xD0\x98 \xD0\x94\xD0\x9B\xD0\xAF "
       "\xD0\x9F\xD0\xA0\xD0\xAB\xD0\x96\xD0\x9A\xD0\x90\nCanvas/TapHint text = TAP TO JUMP\n"
       "Canvas/LevelText shown = LEVEL 1\nCanvas/Nothing shown = <missing>\n"},
      {"none of ours", {"--language", "ja"}, {}, 2, ""},
  };
  for (const Case& c : cases) {
    TempDir save, work;
    // A choice saved by the window does not reach the runner.
    ASSERT_EQ(RunGame({"--headless", "--save-dir", save.Path().string(), "--script", "-"},
                      work.Path(), "prefs set Language 9\nquit\n")
                  .status,
              0);
    std::vector<std::string> args = {"--headless", "--level", "1", "--save-dir",
                                     save.Path().string(), "--script", "-"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const GameRun run = RunGame(args, work.Path(), script, c.env);
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.what;
    if (c.status == 2) {
      EXPECT_NE(run.err.find("pt_BR"), std::string::npos) << "the message lists ours: " << run.err;
    }
  }
}
#endif

}  // namespace
}  // namespace tj::test
