// The translator: lookup by the English source, formats with numbers in them, the texts that
// read the same everywhere, and tables it refuses.
#include "platform/texts/translator.h"

#include <gtest/gtest.h>

#include <string>

namespace tj {
namespace {

const char* const kGerman = R"({"language": "de",
  "texts": {"SKINS": "FIGUREN", "TAP TO JUMP": "TIPPEN ZUM SPRINGEN", "Owned": "Gekauft",
            "LEVEL 3": "STUFE 3", "LEVEL": "LEVEL-AUSWAHL"},
  "formats": {"Language: %s": "Sprache: %s", "%d COINS": "%d M\u00dcNZEN",
              "BEST %s IN %d": "%2$d: BESTZEIT %1$s",
              "NEXT SKIN  {coins} / {price}": "N\u00c4CHSTER SKIN  {coins} / {price}",
              "NEXT SKIN  {price}  READY!": "N\u00c4CHSTER SKIN  {price}  BEREIT!",
              "{stars} STARS   RUNS {runs}": "L\u00c4UFE {runs}   STERNE {stars}"}})";

TEST(Translator, ShowsTheTableOrTheEnglish) {
  Translator t;
  EXPECT_TRUE(t.IsEnglish());
  EXPECT_EQ(t.Translate("SKINS"), "SKINS") << "with no table everything is English";
  ASSERT_EQ(t.LoadTable(kGerman, "de.json"), "");
  EXPECT_EQ(t.Language(), "de");
  struct Case {
    std::string english, shown;
  } cases[] = {
      {"SKINS", "FIGUREN"},
      {"TAP TO JUMP", "TIPPEN ZUM SPRINGEN"},
      {"NOT IN THE TABLE", "NOT IN THE TABLE"},
      {"skins", "skins"},  // the source is matched exactly
      // The texts every language keeps, whatever a table says.
      {"Owned", "Owned"},
      {"LEVEL 3", "LEVEL 3"},
      {"500", "500"},
      {"-12", "-12"},
      // Not the level label: the shop's button.
      {"LEVEL", "LEVEL-AUSWAHL"},
      // Formats.
      {"Language: Deutsch", "Sprache: Deutsch"},
      {"Language: ", "Language: "},  // a placeholder takes at least one character
      {"50 COINS", "50 M\u00dcNZEN"},
      {"-7 COINS", "-7 M\u00dcNZEN"},
      {"many COINS", "many COINS"},  // %d is a whole number only
      {"5.5 COINS", "5.5 COINS"},
      {"BEST 12.3 s IN 4", "4: BESTZEIT 12.3 s"},  // numbered placeholders reorder
      // Named placeholders, reordered by name; the format with more words of its own first.
      {"NEXT SKIN  1200 / 1500", "N\u00c4CHSTER SKIN  1200 / 1500"},
      {"NEXT SKIN  1500  READY!", "N\u00c4CHSTER SKIN  1500  BEREIT!"},
      {"12 STARS   RUNS 40", "L\u00c4UFE 40   STERNE 12"},
      // Symbols are no words.
      {"\xE2\x98\x85", "\xE2\x98\x85"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Translate(c.english), c.shown) << c.english;
  t.Clear();
  EXPECT_EQ(t.Translate("SKINS"), "SKINS");
  EXPECT_EQ(t.Language(), "en");
}

TEST(Translator, AFormatMadeAgainAndAgainStaysRight) {
  Translator t;
  ASSERT_EQ(t.LoadTable(kGerman, "de.json"), "");
  // Far more values than it keeps made: each is made again once it has been let go.
  for (int coins = 0; coins < 1000; ++coins) {
    const std::string english = std::to_string(coins) + " COINS";
    ASSERT_EQ(t.Translate(english), std::to_string(coins) + " M\u00dcNZEN");
  }
}

TEST(Translator, RefusesABadTableAndKeepsTheOneInUse) {
  struct Case {
    const char* what;
    const char* json;
  } cases[] = {
      {"not JSON", "{"},
      {"no language", R"({"texts": {}})"},
      {"a text that is not a string", R"({"language": "fr", "texts": {"SKINS": 3}})"},
      {"a format with no placeholder", R"({"language": "fr", "formats": {"SKINS": "PERSOS"}})"},
      {"a placeholder the translation lacks",
       R"({"language": "fr", "formats": {"%d COINS": "PI\u00c8CES"}})"},
      {"a placeholder of another kind",
       R"({"language": "fr", "formats": {"%d COINS": "%s PI\u00c8CES"}})"},
      {"a placeholder number past the source's",
       R"({"language": "fr", "formats": {"%d COINS": "%2$d PI\u00c8CES"}})"},
      {"an unknown placeholder", R"({"language": "fr", "formats": {"%d COINS": "%x"}})"},
      {"two placeholders side by side", R"({"language": "fr", "formats": {"%s%s": "%s%s"}})"},
      {"a name the source lacks",
       R"({"language": "fr", "formats": {"TIME {time}": "TEMPS {temps}"}})"},
      {"a name twice", R"({"language": "fr", "formats": {"{a} AND {b}": "{a} ET {a}"}})"},
  };
  for (const Case& c : cases) {
    Translator t;
    ASSERT_EQ(t.LoadTable(kGerman, "de.json"), "");
    const std::string error = t.LoadTable(c.json, "fr.json");
    EXPECT_NE(error.find("fr.json"), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(t.Language(), "de") << c.what;
    EXPECT_EQ(t.Translate("SKINS"), "FIGUREN") << c.what;
  }
}

TEST(Translator, UseReadsATableFromItsFolderAndEnglishNeedsNone) {
  Translator t;
  EXPECT_EQ(t.Use("/nonexistent", "en"), "");
  EXPECT_TRUE(t.IsEnglish());
  const std::string error = t.Use("/nonexistent", "de");
  EXPECT_NE(error.find("/nonexistent/de.json"), std::string::npos) << error;
  EXPECT_TRUE(t.IsEnglish());
}

TEST(StaysAsWritten, TheFixedTexts) {
  struct Case {
    const char* text;
    bool fixed;
  } cases[] = {
      {"LEVEL 1", true},   {"LEVEL 30", true},   {"LEVEL 1000", true}, {"Owned", true},
      {"OWNED", true},     {"4000", true},       {"0", true},          {"+500", true},
      {"", true},          {"LEVEL", false},     {"LEVEL ", false},    {"LEVEL COMPLETE!", false},
      {"LEVEL 1 OF 30", false}, {"owned", false}, {"FREE", false},     {"+500 COINS", false},
      {"\xE2\x98\x85\xE2\x98\x86", true}, {"12.5 s", false}, {"\xD0\x9E\xD0\x99!", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StaysAsWritten(c.text), c.fixed) << c.text;
}

}  // namespace
}  // namespace tj
