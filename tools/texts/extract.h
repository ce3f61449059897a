// The template of every text a player reads, made from the sources: the Text labels of the
// scene files, the advert titles of assets/ads.json, and the texts code marks with N_(...)
// (C++ of the game, the engine and the app; the web page's scripts).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/texts/po_file.h"

namespace tj::texts {

// Reads the source tree at `root`; the entries in the order they are first met (scenes in
// file-name order, then the advert titles, then code files by path). References name files
// only, so that the template changes only when a text does. Problems (an unreadable
// scene, a marked text that is not a plain literal) go to `problems` as "file:line: reason".
std::vector<PoEntry> ExtractTexts(const std::filesystem::path& root,
                                  std::vector<std::string>& problems);

// The template file: a header, then `entries` with empty translations.
PoFile MakeTemplate(const std::vector<PoEntry>& entries);

// Brings a language's PO file up to the template: every template entry in the template's
// order with its comments and references, the translation and translator's notes of the
// same msgid kept (an obsolete one too: the same text came back); entries the template no
// longer has are kept at the end as obsolete.
PoFile MergeIntoPo(const PoFile& po, const PoFile& pot);

// The texts found in one piece of code: the bodies of N_("...") with adjacent literals
// joined and escapes undone, with their lines. Comments that begin with "TRANSLATORS:" just
// above a text become its note.
struct MarkedText {
  std::string text;
  int line = 0;
  std::string note;
};
std::vector<MarkedText> FindMarkedTexts(const std::string& code, const std::string& label,
                                        std::vector<std::string>& problems);

}  // namespace tj::texts
