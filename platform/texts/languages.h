// The languages the game is translated into, and which one a player's system asks for.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tj {

struct LanguageInfo {
  const char* code;    // the PO file's name: assets/texts/<code>.po
  const char* name;    // in the language itself, as a player looks for it in a list
  std::int32_t saved;  // the number a saved choice holds; never reused for another language
};

// English first: the source, and what a system that asks for none of these gets.
inline constexpr LanguageInfo kLanguages[] = {
    {"en", "English", 1},
    {"de", "Deutsch", 2},
    {"fr", "Fran\xC3\xA7" "ais", 3},
    {"es", "Espa\xC3\xB1ol", 4},
    {"pt_BR", "Portugu\xC3\xAAs (Brasil)", 5},
    {"it", "Italiano", 6},
    {"pl", "Polski", 7},
    {"tr", "T\xC3\xBCrk\xC3\xA7" "e", 8},
    {"ru", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9", 9},
};

std::span<const LanguageInfo> Languages();
const LanguageInfo& English();
// The language of a code as its PO file names it ("de", "pt_BR"); nullptr for none of ours.
const LanguageInfo* LanguageByCode(std::string_view code);
// The language a saved choice names; nullptr for 0 (follow the system) or an unknown number.
const LanguageInfo* LanguageBySaved(std::int32_t saved);

// Ours for a locale or language tag: POSIX ("de_AT.UTF-8@euro") or a browser's BCP 47
// ("pt-BR", "de"). Portuguese of anywhere gets the Brazilian table, the one we have.
// nullptr for "C", "POSIX", an empty tag, or a language we do not have.
const LanguageInfo* MatchLocale(std::string_view tag);

// The locales the environment asks for, in order, as gettext reads them: LANGUAGE (a list
// split at ':', and only when the locale is not "C"), then the first set of LC_ALL,
// LC_MESSAGES and LANG.
std::vector<std::string> LocalesFromEnvironment(
    const std::function<const char*(const char*)>& getenv);

// The first of `wanted` that we have; English when none is.
const LanguageInfo& PickLanguage(const std::vector<std::string>& wanted);

}  // namespace tj
