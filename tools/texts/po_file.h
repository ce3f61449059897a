// PO files, the translators' own format: read with line numbers for errors, and written back
// the way gettext's tools write them, so a merge changes only what changed.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tj::texts {

struct PoEntry {
  std::vector<std::string> translatorComments;  // "# ..."
  std::vector<std::string> extractedComments;   // "#. ..."
  std::vector<std::string> references;          // "#: file:line" tokens
  std::set<std::string> flags;                  // "#, fuzzy, c-format"
  bool hasContext = false;
  std::string context;  // msgctxt
  std::string msgid;
  bool plural = false;  // msgid_plural / msgstr[n]: not used by the game
  std::string msgstr;
  bool obsolete = false;  // "#~": kept for the translator, never compiled
  int line = 0;           // of its msgid, for messages

  bool IsHeader() const { return msgid.empty() && !hasContext; }
  bool Translated() const { return !msgstr.empty() && !flags.count("fuzzy") && !obsolete; }
};

struct PoFile {
  std::vector<PoEntry> entries;  // the header (msgid "") first when there is one
  const PoEntry* Header() const;
  // A header field such as "Language", empty when absent.
  std::string HeaderField(std::string_view name) const;
};

// Parses `text`; on a malformed line returns "LABEL:LINE: reason" and leaves `out` partial.
std::string ParsePo(std::string_view text, const std::string& label, PoFile& out);
std::string WritePo(const PoFile& file);

// A C string literal's body with its escapes undone, as gettext reads them.
bool Unescape(std::string_view body, std::string& out);
std::string Escape(std::string_view text);

}  // namespace tj::texts
