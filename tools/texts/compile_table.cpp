// PO to the game's table: the checks a translation passes before the game may show it.
#include "tools/texts/compile_table.h"

#include <nlohmann/json.hpp>

#include "platform/texts/languages.h"
#include "platform/texts/translator.h"

namespace tj::texts {

// The lead byte fixes how many continuation bytes follow, and each of those must have the form
// 10xxxxxx. 0xC3 0xA9 passes as one step of two bytes; a lone 0xA9 fails, as do 0xC0 and 0xC1,
// which could start only overlong forms. Empty text passes.
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int more = 0;
    if (c < 0x80) more = 0;
    else if (c >= 0xC2 && c <= 0xDF) more = 1;
    else if (c >= 0xE0 && c <= 0xEF) more = 2;
    else if (c >= 0xF0 && c <= 0xF4) more = 3;
    else return false;
    // A sequence cut off by the end of the text fails here, which also keeps the reads below in
    // bounds: with 0xC3 as the last byte, i + 1 equals size().
    if (i + static_cast<std::size_t>(more) >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
    }
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// Stops at the first fault and returns it as text. json is assigned only after the finished table
// has loaded, so a failed call leaves the caller's string as it was.
std::string CompileTable(const PoFile& po, const std::string& code, const std::string& label,
                         std::string& json) {
  const LanguageInfo* language = LanguageByCode(code);
  if (language == nullptr || language == &English())
    return label + ": \"" + code + "\" is not one of the game's languages (platform/texts/languages.h)";
  if (po.Header() == nullptr) return label + ": no header (the entry of msgid \"\")";
  const std::string type = po.HeaderField("Content-Type");
  if (type.find("charset=UTF-8") == std::string::npos)
    return label + ": the header's Content-Type must say charset=UTF-8 (it says \"" + type + "\")";
  if (const std::string said = po.HeaderField("Language"); !said.empty() && said != code)
    return label + ": the header says Language: " + said + ", the file's name " + code;

  nlohmann::json texts = nlohmann::json::object(), formats = nlohmann::json::object();
  for (const PoEntry& e : po.entries) {
    if (e.IsHeader() || e.obsolete) continue;
    const std::string where = label + ":" + std::to_string(e.line) + ": ";
    if (e.hasContext) return where + "msgctxt is not used: the game looks a text up by its English alone";
    if (e.plural) return where + "plural forms are not used: write the text so that one form fits every number";
    // Comes before the skip of untranslated entries, so bad bytes fail the build even there, and
    // before dump(), which throws on strings that are not UTF-8.
    if (!IsUtf8(e.msgid) || !IsUtf8(e.msgstr)) return where + "not UTF-8";
    if (!e.Translated()) continue;
    if (StaysAsWritten(e.msgid))
      return where + "\"" + e.msgid + "\" reads the same in every language; remove its entry";
    if (IsFormatText(e.msgid)) {
      formats[e.msgid] = e.msgstr;
    } else {
      texts[e.msgid] = e.msgstr;
    }
  }
  nlohmann::json doc = {{"language", code}, {"name", language->name}, {"texts", texts},
                        {"formats", formats}};
  std::string out = doc.dump(1);
  out += '\n';
  // The game's own reader decides: what it refuses, the build refuses.
  Translator check;
  if (std::string error = check.LoadTable(out, label); !error.empty()) return error;
  json = std::move(out);
  return "";
}

}  // namespace tj::texts
