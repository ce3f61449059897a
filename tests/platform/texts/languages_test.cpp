// Which of the game's languages a locale or a browser's language tag asks for.
#include "platform/texts/languages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tj {
namespace {

// Adding a language must keep both its code and its saved number unique: a set's insert reports
// false for a value it already holds, so a duplicate fails here with its code.
TEST(Languages, EachHasItsOwnCodeAndSavedNumber) {
  std::set<std::string> codes;
  std::set<int> saved;
  for (const LanguageInfo& l : Languages()) {
    EXPECT_TRUE(codes.insert(l.code).second) << l.code;
    EXPECT_TRUE(saved.insert(l.saved).second) << l.code;
    EXPECT_GT(l.saved, 0) << "0 is the saved value for the system's language";
    // Addresses are compared, not contents, so both lookups must return the table's own entry
    // rather than a copy.
    EXPECT_EQ(LanguageByCode(l.code), &l);
    EXPECT_EQ(LanguageBySaved(l.saved), &l);
  }
  EXPECT_EQ(std::string(English().code), "en");
  EXPECT_EQ(LanguageBySaved(0), nullptr);
  // 99 stands for an unknown saved number, so this fails if a language is ever given it.
  EXPECT_EQ(LanguageBySaved(99), nullptr);
}

// The language part must match whole: "de_AT.UTF-8@euro" gives de, while "deu" gives none. Any
// Portuguese tag here, even "pt-PT", lands on pt_BR.
TEST(Languages, MatchesLocalesAndBrowserTags) {
  struct Case {
    const char* tag;
    const char* code;  // nullptr: none of ours
  } cases[] = {
      {"de_DE.UTF-8", "de"},    {"de_AT.UTF-8@euro", "de"}, {"de", "de"},
      {"DE-ch", "de"},          {"fr_CA", "fr"},            {"es-419", "es"},
      {"pt_BR.UTF-8", "pt_BR"}, {"pt-PT", "pt_BR"},         {"pt", "pt_BR"},
      {"it_IT", "it"},          {"pl_PL.UTF-8", "pl"},      {"tr_TR", "tr"},
      {"ru-RU", "ru"},          {"en_GB.UTF-8", "en"},      {"en-US", "en"},
      {"C", nullptr},           {"C.UTF-8", nullptr},       {"POSIX", nullptr},
      {"", nullptr},            {"ja_JP.UTF-8", nullptr},   {"pt_BR_extra", "pt_BR"},
      {"deu", nullptr},
  };
  for (const Case& c : cases) {
    const LanguageInfo* found = MatchLocale(c.tag);
    if (c.code == nullptr) {
      EXPECT_EQ(found, nullptr) << c.tag;
    } else {
      // Stops before the null pointer would be read on the next line.
      ASSERT_NE(found, nullptr) << c.tag;
      EXPECT_EQ(std::string(found->code), c.code) << c.tag;
    }
  }
}

TEST(Languages, ReadsTheEnvironmentAsGettextDoes) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::vector<std::string> locales;
    const char* picked;
  } cases[] = {
      {"nothing set", {}, {}, "en"},
      {"LANG", {{"LANG", "ru_RU.UTF-8"}}, {"ru_RU.UTF-8"}, "ru"},
      {"LC_MESSAGES before LANG", {{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "pl_PL.UTF-8"}},
       {"pl_PL.UTF-8"}, "pl"},
      {"LC_ALL before both", {{"LANG", "ru_RU"}, {"LC_MESSAGES", "pl_PL"}, {"LC_ALL", "tr_TR"}},
       {"tr_TR"}, "tr"},
      {"an empty variable counts as unset", {{"LC_ALL", ""}, {"LANG", "it_IT"}}, {"it_IT"}, "it"},
      {"LANGUAGE's list first", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ja:fr::es"}},
       {"ja", "fr", "es", "de_DE.UTF-8"}, "fr"},
      {"LANGUAGE is not read under the C locale", {{"LANG", "C"}, {"LANGUAGE", "fr"}}, {"C"},
       "en"},
      {"LANGUAGE is not read with no locale", {{"LANGUAGE", "fr"}}, {}, "en"},
      {"none of ours", {{"LANG", "ja_JP.UTF-8"}}, {"ja_JP.UTF-8"}, "en"},
  };
  for (const Case& c : cases) {
    // Stands in for getenv: null for an unset name, but a pointer to "" for an empty one, so the
    // two stay distinct. The pointers live as long as the case's map.
    const auto get = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    // With LANGUAGE "ja:fr::es" and LANG "de_DE.UTF-8", the empty entry is dropped and LANG's
    // locale comes last.
    const std::vector<std::string> locales = LocalesFromEnvironment(get);
    EXPECT_EQ(locales, c.locales) << c.what;
    // The first locale that matches wins, so ja is passed over for fr; an empty list gives en.
    EXPECT_EQ(std::string(PickLanguage(locales).code), c.picked) << c.what;
  }
}

}  // namespace
}  // namespace tj
