// Translator: the compiled table, its formats, and the lookup at display time.
#include "platform/texts/translator.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tj {

namespace {

// Whether a code point past ASCII is a letter of some script; the signs, punctuation,
// arrows, shapes and symbols (★, ✓, «, ·, °, emoji) are not.
bool IsLetterBeyondAscii(std::uint32_t c) {
  if (c >= 0xA0 && c <= 0xBF) return false;
  // The signs × and ÷ sit among the accented letters, so they are picked out one by one.
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  if (c >= 0x1F000) return false;
  return true;
}

bool HasLetter(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
      ++i;
      continue;
    }
    // The lead byte tells how many continuation bytes follow, and the masks below keep its payload
    // bits. "é" is C3 A9: one more byte, 0x03 shifted by six and joined with 0x29 gives 0xE9, a
    // letter.
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    std::uint32_t code = more == 3 ? c & 0x07u : more == 2 ? c & 0x0Fu : c & 0x1Fu;
    std::size_t k = 1;
    // A sequence cut off by the end of the text stops here; k counts the bytes taken, so the outer
    // loop still moves on.
    for (; k <= static_cast<std::size_t>(more) && i + k < s.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    if (more == 0 || IsLetterBeyondAscii(code)) return true;  // a stray byte: take it as a word
    i += k;
  }
  return false;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A digit cannot come first, so "{0}" is literal text and not a placeholder.
bool IsNameChar(char c, bool first) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (!first && IsDigit(c));
}

// A placeholder of a format: %s (any text), %d (a whole number), %N$s and %N$d (numbered,
// for a translation that reorders), {name} (any text, by name: the extras' formats).
struct Placeholder {
  char kind = 's';   // 's', 'd', or 'b' for {name}
  int position = -1;  // the number written, 0-based; -1: the next one
  std::string name;  // of {name}
};

// Splits `text` at its placeholders: literals[0] p[0] literals[1] ... literals[n]. False on a
// '%' that begins no placeholder; a '{' that begins no {name} is a literal.
bool ParsePlaceholders(const std::string& text, std::vector<Placeholder>& out,
                       std::vector<std::string>& literals) {
  out.clear();
  // Starting with one empty literal, and adding another after each placeholder, keeps the literals
  // one longer than the placeholders. Match and Fill index by that.
  literals.assign(1, std::string());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{') {
      std::size_t j = i + 1;
      while (j < text.size() && IsNameChar(text[j], j == i + 1)) ++j;
      if (j > i + 1 && j < text.size() && text[j] == '}') {
        out.push_back({'b', -1, text.substr(i + 1, j - i - 1)});
        literals.emplace_back();
        // Leaves i on the closing brace; the loop's own increment steps past it.
        i = j;
        continue;
      }
    }
    if (c != '%') {
      literals.back() += c;
      continue;
    }
    // "%%" stands for one literal percent sign, so "100%%" gives the literal "100%".
    if (i + 1 < text.size() && text[i + 1] == '%') {
      literals.back() += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int position = -1;
    // Written numbers count from 1, so a leading 0 is not read as a number and fails the letter
    // check below.
    if (j < text.size() && IsDigit(text[j]) && text[j] != '0') {
      std::size_t k = j;
      // Reading stops once n reaches 100, so n never passes 999 and cannot overflow. A fourth
      // digit is then found where the '$' must be, and the text is refused.
      int n = 0;
      while (k < text.size() && IsDigit(text[k]) && n < 100) n = n * 10 + (text[k++] - '0');
      // Digits are a position and nothing else: a width such as "%5d" is refused.
      if (k >= text.size() || text[k] != '$') return false;
      position = n - 1;
      j = k + 1;
    }
    if (j >= text.size() || (text[j] != 's' && text[j] != 'd')) return false;
    out.push_back({text[j], position, ""});
    literals.emplace_back();
    i = j;
  }
  return true;
}

}  // namespace

bool StaysAsWritten(std::string_view english) {
  if (!HasLetter(english) || english == "Owned" || english == "OWNED") return true;
  constexpr std::string_view kLevel = "LEVEL ";
  // At least one character must follow the prefix: "LEVEL 1-2" stays as written, while "LEVEL UP"
  // and a bare "LEVEL " go to the table.
  if (english.size() <= kLevel.size() || english.substr(0, kLevel.size()) != kLevel) return false;
  for (char c : english.substr(kLevel.size())) {
    if (!IsDigit(c) && c != '-') return false;
  }
  return true;
}

// "100%%" parses but holds no placeholder, and "50% off" does not parse, so neither is a format.
bool IsFormatText(const std::string& text) {
  std::vector<Placeholder> placeholders;
  std::vector<std::string> literals;
  return ParsePlaceholders(text, placeholders, literals) && !placeholders.empty();
}

// Checks that source and translation hold the same placeholders and records which source
// placeholder each shown one takes. On an error `out` may be half filled, so the caller must drop
// it.
std::string Translator::MakeFormat(const std::string& english, const std::string& translation,
                                   Format& out) {
  out = {};
  std::vector<Placeholder> source, shown;
  std::vector<std::string> shownLiterals;
  if (!ParsePlaceholders(english, source, out.literals) || source.empty())
    return "not a format of %s, %d or {name}";
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Match numbers its parts by their order in the source, so a written position is accepted only
    // where it agrees with that order.
    if (source[i].position >= 0 && source[i].position != static_cast<int>(i))
      return "a source takes its placeholders in order";
    out.kinds += source[i].kind == 'd' ? 'd' : 's';
  }
  // Two placeholders side by side could split their text anywhere.
  for (std::size_t i = 1; i + 1 < out.literals.size(); ++i) {
    // Only the inner literals are checked. The first and last may be empty, because the ends of
    // the text bound those placeholders.
    if (out.literals[i].empty()) return "two placeholders side by side";
  }
  if (!ParsePlaceholders(translation, shown, shownLiterals))
    return "the translation has a % that begins no placeholder";
  if (shown.size() != source.size()) return "the translation's placeholders differ";
  // With equal counts and no source placeholder used twice, each one is shown exactly once.
  std::vector<bool> used(source.size(), false);
  int next = 0;
  for (const Placeholder& p : shown) {
    int at = -1;
    if (p.kind == 'b') {
      for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i].kind == 'b' && source[i].name == p.name) at = static_cast<int>(i);
      }
    } else {
      at = p.position >= 0 ? p.position : next;
      ++next;
      // The range is tested before the index is used. For "%s of %d", the translation "%2$d /
      // %1$s" records positions 1 and 0.
      if (at >= static_cast<int>(source.size()) || source[static_cast<std::size_t>(at)].kind != p.kind)
        at = -1;
    }
    if (at < 0 || used[static_cast<std::size_t>(at)]) return "the translation's placeholders differ";
    used[static_cast<std::size_t>(at)] = true;
    out.shownPositions.push_back(at);
  }
  out.shownLiterals = std::move(shownLiterals);
  out.specificity = 0;
  // "NEXT SKIN {price} READY!" scores 10 + 7 = 17, against 10 for "NEXT SKIN {coins}".
  for (const std::string& l : out.literals) out.specificity += l.size();
  return "";
}

// The parts are views into `text`, in source order, and are good only while it lives. After a
// false return they may hold a partial match.
bool Translator::Match(const Format& f, std::string_view text,
                       std::vector<std::string_view>& parts) {
  parts.clear();
  const std::string& head = f.literals.front();
  const std::string& tail = f.literals.back();
  // The length test comes first, so head and tail cannot overlap and the subtractions below cannot
  // wrap.
  if (text.size() < head.size() + tail.size() || text.substr(0, head.size()) != head ||
      text.substr(text.size() - tail.size()) != tail) {
    return false;
  }
  std::string_view rest = text.substr(head.size(), text.size() - head.size() - tail.size());
  for (std::size_t i = 0; i < f.kinds.size(); ++i) {
    std::string_view part = rest;
    if (i + 1 < f.kinds.size()) {
      const std::string& between = f.literals[i + 1];
      // Searching from 1 leaves at least one character for the part. The first hit is taken and
      // never retried: "%s: %s" splits "A: B: C" into "A" and "B: C".
      const std::size_t at = rest.find(between, 1);
      if (at == std::string_view::npos) return false;
      part = rest.substr(0, at);
      rest.remove_prefix(at + between.size());
    }
    if (part.empty()) return false;
    if (f.kinds[i] == 'd') {
      // A minus sign needs a digit after it, and separators are refused, so "-5" is a whole number
      // but "-" and "1,000" are not.
      std::size_t k = part[0] == '-' ? 1 : 0;
      if (k == part.size()) return false;
      for (; k < part.size(); ++k) {
        if (!IsDigit(part[k])) return false;
      }
    }
    parts.push_back(part);
  }
  return true;
}

// Walks the translation's order, not the source's: "Anna of 3" through "%2$d / %1$s" becomes "3 /
// Anna".
void Translator::Fill(const Format& f, const std::vector<std::string_view>& parts, std::string& out) {
  out = f.shownLiterals.front();
  for (std::size_t i = 0; i < f.shownPositions.size(); ++i) {
    out += parts[static_cast<std::size_t>(f.shownPositions[i])];
    out += f.shownLiterals[i + 1];
  }
}

std::string Translator::LoadTable(std::string_view json, const std::string& label) {
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return label + ": not a JSON object";
  const auto language = doc.find("language");
  if (language == doc.end() || !language->is_string() || language->get<std::string>().empty())
    return label + ": no \"language\"";
  // Everything is built in locals, so one bad entry refuses the whole table without touching the
  // one in use.
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> exact;
  std::vector<Format> formats;
  for (const char* section : {"texts", "formats"}) {
    const auto it = doc.find(section);
    if (it == doc.end()) continue;
    if (!it->is_object()) return label + ": \"" + section + "\" is not an object";
    for (const auto& [english, value] : it->items()) {
      if (!value.is_string() || english.empty())
        return label + ": /" + section + "/" + english + ": expected a text";
      std::string shown = value.get<std::string>();
      if (std::string_view(section) == "texts") {
        exact.emplace(english, std::move(shown));
        continue;
      }
      Format f;
      if (std::string why = MakeFormat(english, shown, f); !why.empty())
        return label + ": /formats/" + english + ": " + why;
      formats.push_back(std::move(f));
    }
  }
  // The format with more words of its own is tried first: "NEXT SKIN {price} READY!" before
  // a "NEXT SKIN {coins}" that would take the same text.
  std::stable_sort(formats.begin(), formats.end(),
                   [](const Format& a, const Format& b) { return a.specificity > b.specificity; });
  // No error is returned from here on. The made texts must go too, since they came from the old
  // formats.
  language_ = language->get<std::string>();
  exact_ = std::move(exact);
  formats_ = std::move(formats);
  made_.clear();
  parts_.reserve(8);
  return "";
}

std::string Translator::Use(const std::filesystem::path& folder, const std::string& code) {
  if (code == "en") {
    Clear();
    return "";
  }
  const std::filesystem::path file = folder / (code + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) return file.string() + ": cannot be read";
  std::ostringstream text;
  // An empty file yields an empty string, which LoadTable reports as not a JSON object.
  text << in.rdbuf();
  return LoadTable(text.str(), file.string());
}

void Translator::Clear() {
  language_ = "en";
  exact_.clear();
  formats_.clear();
  made_.clear();
}

// Tries the exact texts, then the texts already made, then the formats. Though const, it writes
// made_ and parts_, so two threads must not call it on one translator at once.
const std::string& Translator::Translate(const std::string& english) const {
  if (IsEnglish() || StaysAsWritten(english)) return english;
  if (const auto it = exact_.find(std::string_view(english)); it != exact_.end())
    return it->second;
  if (formats_.empty()) return english;
  if (const auto it = made_.find(std::string_view(english)); it != made_.end()) return it->second;
  // The formats are sorted by specificity, so the first match is the one with the longest
  // literals.
  for (const Format& f : formats_) {
    if (!Match(f, english, parts_)) continue;
    std::string shown;
    Fill(f, parts_, shown);
    // Emptied before the insertion, so the reference returned below survives; references to texts
    // made earlier do not.
    if (made_.size() >= kMaxMade) made_.clear();
    return made_.emplace(english, std::move(shown)).first->second;
  }
  return english;
}

}  // namespace tj
