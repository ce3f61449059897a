// The language of the game: the command line, the saved choice, the system, English.
#include "app/start/language_choice.h"

#include "game/names.h"

namespace tj::app {

// Picks the game's language and finds its text tables. A flag beats the saved choice, which beats
// the system's locales, while NextLanguage stores the choice that a later start reads back.
// English is left out of the search for tables, so an English file alone does not select the
// assets' folder.
std::filesystem::path TextTablesFolder(const std::filesystem::path& assetsDir) {
  const std::filesystem::path own = assetsDir / "texts";
  std::error_code ec;
  for (const LanguageInfo& l : Languages()) {
    if (&l != &English() && std::filesystem::exists(own / (std::string(l.code) + ".json"), ec))
      return own;
  }
#ifdef TAPJUMP_BUILD_TEXTS
  return TAPJUMP_BUILD_TEXTS;
#else
  return own;
#endif
}

const LanguageInfo* ParseLanguageFlag(const std::string& value) {
  if (const LanguageInfo* exact = LanguageByCode(value)) return exact;
  return MatchLocale(value);
}

std::string LanguageCodes() {
  std::string out;
  for (const LanguageInfo& l : Languages()) out += (out.empty() ? "" : ", ") + std::string(l.code);
  return out;
}

const LanguageInfo& ChooseLanguage(const std::string& flag, const SaveStore& store,
                                   const std::vector<std::string>& systemLocales) {
  if (!flag.empty()) {
    // A flag that names no language is not an error here; the choice falls through to the saved
    // one.
    if (const LanguageInfo* asked = ParseLanguageFlag(flag)) return *asked;
  }
  if (const LanguageInfo* saved = LanguageBySaved(store.GetInt(game::names::kLanguageKey, 0)))
    return *saved;
  return PickLanguage(systemLocales);
}

const LanguageInfo& NextLanguage(const std::string& current, SaveStore& store) {
  const auto all = Languages();
  // An unknown `current` counts as the first language, so the second comes next.
  std::size_t at = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (current == all[i].code) at = i;
  }
  // The remainder wraps round: with three languages, index 2 leads to (2 + 1) % 3 = 0.
  const LanguageInfo& next = all[(at + 1) % all.size()];
  store.SetInt(game::names::kLanguageKey, next.saved);
  return next;
}

}  // namespace tj::app
