// Which language the game is shown in, and where its compiled text tables lie.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/save_store.h"
#include "platform/texts/languages.h"

namespace tj::app {

// The folder of the compiled tables (<code>.json): the assets' texts/ when they hold them
// (an installed game, the web page), else the build's own (a game run from its build).
std::filesystem::path TextTablesFolder(const std::filesystem::path& assetsDir);

// The window's language: --language when given, else the player's choice saved under
// "Language", else the first of the system's locales that the game has, else English.
const LanguageInfo& ChooseLanguage(const std::string& flag, const SaveStore& store,
                                   const std::vector<std::string>& systemLocales);

// --language's value: a code of ours ("de", "pt_BR") or any locale tag for one ("pt-BR",
// "ru_RU.UTF-8"). nullptr when it names none; LanguageCodes() lists them for the message.
const LanguageInfo* ParseLanguageFlag(const std::string& value);
std::string LanguageCodes();

// The choice the language button makes: the language after `current` in the list, and back
// to the first after the last; saved for the next start.
const LanguageInfo& NextLanguage(const std::string& current, SaveStore& store);

}  // namespace tj::app
