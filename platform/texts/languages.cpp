// The language table, and locale tags matched against it.
#include "platform/texts/languages.h"

#include <cctype>

namespace tj {

std::span<const LanguageInfo> Languages() {
  return kLanguages;
}

const LanguageInfo& English() {
  // Relies on English staying the first row of the table.
  return kLanguages[0];
}

const LanguageInfo* LanguageByCode(std::string_view code) {
  for (const LanguageInfo& l : kLanguages) {
    if (code == l.code) return &l;
  }
  return nullptr;
}

const LanguageInfo* LanguageBySaved(std::int32_t saved) {
  for (const LanguageInfo& l : kLanguages) {
    if (saved == l.saved) return &l;
  }
  return nullptr;
}

const LanguageInfo* MatchLocale(std::string_view tag) {
  // The language is what comes before the territory, the codeset and the modifier.
  const std::size_t end = tag.find_first_of("_-.@");
  // With no separator `end` is npos, so the whole tag is kept: "de_AT.UTF-8" and "de" both give
  // "de".
  std::string language(tag.substr(0, end));
  // tolower is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // "C.UTF-8" ends up here too, already cut down to "c".
  if (language.empty() || language == "c" || language == "posix") return nullptr;
  // The table has no "pt" row, so the lookup below would miss it.
  if (language == "pt") return LanguageByCode("pt_BR");
  const LanguageInfo* found = LanguageByCode(language);
  return found != nullptr && found->code == std::string_view(language) ? found : nullptr;
}

std::vector<std::string> LocalesFromEnvironment(
    const std::function<const char*(const char*)>& getenv) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable set to nothing counts as unset, and the next one is tried.
    if (const char* v = getenv(name); v != nullptr && *v != '\0') {
      locale = v;
      break;
    }
  }
  std::vector<std::string> out;
  // Compared whole: "C.UTF-8" is not plain, so LANGUAGE still counts under it.
  const bool plain = locale.empty() || locale == "C" || locale == "POSIX";
  if (const char* list = getenv("LANGUAGE"); list != nullptr && *list != '\0' && !plain) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      // Skips empty entries: "de::fr" gives "de" and "fr".
      if (colon != 0) out.emplace_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  if (!locale.empty()) out.push_back(locale);
  return out;
}

// An unmatched tag is passed over, so {"ja", "de_AT"} picks German. The reference is into the
// static table and outlives `wanted`.
const LanguageInfo& PickLanguage(const std::vector<std::string>& wanted) {
  for (const std::string& tag : wanted) {
    if (const LanguageInfo* l = MatchLocale(tag)) return *l;
  }
  return English();
}

}  // namespace tj
