// PO files: the reader, the writer and the escapes of their strings.
#include "tools/texts/po_file.h"

#include <cstdint>

namespace tj::texts {

namespace {

// Gives 0 to 15, or -1 for any other character, which Unescape uses as its sign to stop reading
// digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The result is a view into the same characters, so it lives no longer than they do. Stripping
// '\r' is what lets ParsePo, which splits at '\n' only, read files with CRLF line ends.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// `"..."` at the start of `s` (after spaces), its body unescaped into `out`.
bool QuotedString(std::string_view s, std::string& out) {
  s = Trim(s);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  std::string_view body = s.substr(1, s.size() - 2);
  // An unescaped quote inside would end the string early.
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\') {
      // Skips the escaped character, so \" does not count as the closing quote. If the last quote
      // is itself escaped, the body ends in a lone backslash, and Unescape then rejects it.
      ++i;
    } else if (body[i] == '"') {
      return false;
    }
  }
  return Unescape(body, out);
}

// Writes one keyword with its string. The prefix goes on the continuation lines too, since each
// line of an obsolete entry needs its own "#~ ".
void WriteString(std::string& out, std::string_view keyword, std::string_view value,
                 std::string_view prefix) {
  out += prefix;
  out += keyword;
  out += ' ';
  // Like gettext: a text with line breaks is written one line after each break.
  const std::size_t firstBreak = value.find('\n');
  // One line is enough when there is no break or the only break is the last character: "Hello\n"
  // stays on the keyword's line, while "a\nb" becomes an empty string followed by "a\n" and "b" on
  // lines of their own.
  if (firstBreak == std::string_view::npos || firstBreak + 1 == value.size()) {
    out += '"' + Escape(value) + "\"\n";
    return;
  }
  out += "\"\"\n";
  std::size_t start = 0;
  while (start < value.size()) {
    std::size_t end = value.find('\n', start);
    // The break belongs to the piece before it, so joining the pieces gives back the value
    // exactly, and a text that ends in a break leaves no empty piece.
    end = end == std::string_view::npos ? value.size() : end + 1;
    out += prefix;
    out += '"' + Escape(value.substr(start, end - start)) + "\"\n";
    start = end;
  }
}

}  // namespace

// Returns false on a backslash at the end, \x without a digit or an unknown escape; `out` then
// holds what was decoded up to there.
bool Unescape(std::string_view body, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= body.size()) return false;
    switch (body[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case '\'': out += '\''; break;
      case '?': out += '?'; break;
      case 'x': {
        int value = 0, digits = 0;
        // Takes two digits at most, so \x414 gives the byte 0x41 and then a plain 4.
        while (i + 1 < body.size() && HexValue(body[i + 1]) >= 0 && digits < 2) {
          value = value * 16 + HexValue(body[++i]);
          ++digits;
        }
        if (digits == 0) return false;
        out += static_cast<char>(value);
        break;
      }
      default: {
        if (body[i] < '0' || body[i] > '7') return false;
        int value = 0, digits = 0;
        // Steps back to the backslash so that the loop can look ahead at body[i + 1] for the first
        // digit as well. It ends with i on the last digit used, and the outer loop moves past it.
        --i;
        while (i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7' && digits < 3) {
          value = value * 8 + (body[++i] - '0');
          ++digits;
        }
        // Three octal digits can exceed a byte: \777 is 511, and the mask keeps 255.
        out += static_cast<char>(value & 0xFF);
      }
    }
  }
  return true;
}

// Escapes just what would break a quoted line or be misread; Unescape turns the result back into
// the same text. Other bytes, UTF-8 included, pass through as they are.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

// The pointer leads into `entries` and is valid only until that vector changes. It is null when
// there is no live header.
const PoEntry* PoFile::Header() const {
  for (const PoEntry& e : entries) {
    if (e.IsHeader() && !e.obsolete) return &e;
  }
  return nullptr;
}

std::string PoFile::HeaderField(std::string_view name) const {
  const PoEntry* h = Header();
  if (h == nullptr) return "";
  std::string_view rest = h->msgstr;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The colon must follow the name directly, so "Language" does not match a "Language-Team:"
    // line. The size test comes first to keep that index in range. Case matters.
    if (line.size() > name.size() && line.substr(0, name.size()) == name &&
        line[name.size()] == ':') {
      return std::string(Trim(line.substr(name.size() + 1)));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return "";
}

// Goes line by line and gathers one entry at a time; `last` holds the latest keyword and decides
// what may follow. An empty result means success.
std::string ParsePo(std::string_view text, const std::string& label, PoFile& out) {
  out.entries.clear();
  PoEntry entry;
  bool started = false;  // the entry has a keyword line
  bool any = false;      // the entry has anything at all
  // The string that a bare "..." line extends, always a member of `entry`, or null where such a
  // line is an error.
  std::string* continued = nullptr;
  enum class Last { None, Context, Id, IdPlural, Str } last = Last::None;
  int number = 0;
  auto fail = [&](const std::string& why) {
    return label + ":" + std::to_string(number) + ": " + why;
  };
  // Closes the current entry and resets the state for the next. With nothing gathered it does no
  // harm, so several blank lines in a row are fine. An error carries the line where the entry
  // ended, not that of its msgid.
  auto finish = [&]() -> std::string {
    if (any && !started) return fail("comments with no msgid after them");
    if (started) {
      if (last == Last::Context || last == Last::Id || last == Last::IdPlural)
        return fail("msgid with no msgstr");
      out.entries.push_back(std::move(entry));
    }
    entry = PoEntry{};
    started = any = false;
    continued = nullptr;
    last = Last::None;
    return "";
  };

  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? text.npos : end - pos);
    // One past the size marks the end, so a last line without a break is still read.
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++number;
    line = Trim(line);
    // Drops a UTF-8 byte order mark, which would otherwise stick to the first comment sign or
    // keyword.
    if (number == 1 && line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (line.empty()) {
      if (std::string error = finish(); !error.empty()) return error;
      continue;
    }
    bool obsolete = false;
    if (line.substr(0, 2) == "#~") {
      obsolete = true;
      line = Trim(line.substr(2));
      // A bare "#~" does not end an entry, unlike a blank line.
      if (line.empty()) continue;
    }
    if (line[0] == '#') {
      // A comment after msgstr begins the next entry.
      if (last == Last::Str) {
        if (std::string error = finish(); !error.empty()) return error;
      }
      any = true;
      const char kind = line.size() > 1 ? line[1] : ' ';
      std::string_view value = line.size() > 2 ? Trim(line.substr(2)) : std::string_view{};
      if (kind == '.') {
        entry.extractedComments.emplace_back(value);
      } else if (kind == ':') {
        while (!value.empty()) {
          const std::size_t space = value.find(' ');
          entry.references.emplace_back(value.substr(0, space));
          if (space == std::string_view::npos) break;
          value = Trim(value.substr(space));
        }
      } else if (kind == ',') {
        while (!value.empty()) {
          const std::size_t comma = value.find(',');
          std::string_view flag = Trim(value.substr(0, comma));
          if (!flag.empty()) entry.flags.emplace(flag);
          if (comma == std::string_view::npos) break;
          value = value.substr(comma + 1);
        }
      } else if (kind == '|') {
        // The previous msgid of a fuzzy entry: a hint only.
      } else {
        entry.translatorComments.emplace_back(Trim(line.substr(1)));
      }
      continue;
    }
    if (line[0] == '"') {
      if (continued == nullptr) return fail("a string with no keyword before it");
      std::string more;
      if (!QuotedString(line, more)) return fail("a malformed string");
      *continued += more;
      continue;
    }
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space);
    std::string value;
    if (!QuotedString(rest, value)) return fail("expected a quoted string after " + std::string(keyword));
    // A msgid right after msgctxt belongs to the same entry; otherwise either keyword opens a new
    // one, even without a blank line between. Comments alone do not set `started`, so those read
    // before the keyword stay with the entry it opens.
    if (keyword == "msgctxt" || (keyword == "msgid" && last != Last::Context)) {
      if (last == Last::Str || started) {
        if (std::string error = finish(); !error.empty()) return error;
      }
    }
    // One "#~" keyword line makes the whole entry obsolete.
    entry.obsolete = entry.obsolete || obsolete;
    if (keyword == "msgctxt") {
      entry.hasContext = true;
      entry.context = value;
      continued = &entry.context;
      last = Last::Context;
    } else if (keyword == "msgid") {
      entry.msgid = value;
      entry.line = number;
      continued = &entry.msgid;
      last = Last::Id;
    } else if (keyword == "msgid_plural") {
      if (last != Last::Id) return fail("msgid_plural not after a msgid");
      entry.plural = true;
      continued = nullptr;
      last = Last::IdPlural;
    } else if (keyword == "msgstr") {
      if (last != Last::Id) return fail("msgstr not after a msgid");
      entry.msgstr = value;
      continued = &entry.msgstr;
      last = Last::Str;
    } else if (keyword.substr(0, 7) == "msgstr[") {
      if (last != Last::IdPlural && last != Last::Str) return fail(std::string(keyword) + " not after msgid_plural");
      if (keyword == "msgstr[0]") entry.msgstr = value;
      continued = nullptr;
      last = Last::Str;
    } else {
      return fail("unknown keyword " + std::string(keyword));
    }
    started = any = true;
  }
  // The last entry may have no blank line after it, so it is stored or rejected here.
  return finish();
}

std::string WritePo(const PoFile& file) {
  std::string out;
  bool first = true;
  for (const PoEntry& e : file.entries) {
    if (!first) out += '\n';
    first = false;
    for (const std::string& c : e.translatorComments) out += c.empty() ? "#\n" : "# " + c + "\n";
    for (const std::string& c : e.extractedComments) out += "#. " + c + "\n";
    // References wrapped at 79 columns, as gettext wraps them.
    std::string line;
    for (const std::string& r : e.references) {
      // The 1 is the space between: a line of 70 characters takes a reference of 8 (79 in all),
      // but one of 9 starts a new line. A reference too long for any line stands alone, unbroken.
      if (!line.empty() && line.size() + 1 + r.size() > 79) {
        out += line + "\n";
        line.clear();
      }
      line += line.empty() ? "#: " + r : " " + r;
    }
    if (!line.empty()) out += line + "\n";
    if (!e.flags.empty()) {
      out += "#";
      // Each flag brings its own ", ", which gives "#, c-format, fuzzy". The set keeps them
      // sorted, so the order in the source file does not matter.
      for (const std::string& f : e.flags) out += ", " + f;
      out += "\n";
    }
    const std::string_view prefix = e.obsolete ? "#~ " : "";
    if (e.hasContext) WriteString(out, "msgctxt", e.context, prefix);
    WriteString(out, "msgid", e.msgid, prefix);
    WriteString(out, "msgstr", e.msgstr, prefix);
  }
  return out;
}

}  // namespace tj::texts
