// A language's PO file compiled into the table the game reads (JSON, see Translator).
#pragma once

#include <string>

#include "tools/texts/po_file.h"

namespace tj::texts {

// The table of `po` for the language `code` (the file's name). Untranslated, fuzzy and
// obsolete entries are left out: the game shows their English. An error text when the file
// cannot make a table the game would use as the translator meant it; empty when fine.
std::string CompileTable(const PoFile& po, const std::string& code, const std::string& label,
                         std::string& json);

// Whether `text` is well-formed UTF-8.
bool IsUtf8(const std::string& text);

}  // namespace tj::texts
