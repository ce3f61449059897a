// Translator: the compiled table, its formats, and the lookup at display time.
#include "platform/texts/translator.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tj {

namespace {

bool HasLetter(std::string_view s) {
  for (unsigned char c : s) {
    // Any byte of a multi-byte UTF-8 sequence counts: digits, signs and spaces are ASCII.
    if (c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Placeholders of a format in order: 's' or 'd' each, and in `positions` the argument each
// one takes (0-based; the next one unless written %N$x). False on anything else after a '%'.
bool Placeholders(const std::string& text, std::string& kinds, std::vector<int>* positions,
                  std::vector<std::string>* literals) {
  std::string literal;
  int next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      literal += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      literal += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int position = -1;
    if (j < text.size() && IsDigit(text[j]) && text[j] != '0') {
      std::size_t k = j;
      int n = 0;
      while (k < text.size() && IsDigit(text[k]) && n < 100) n = n * 10 + (text[k++] - '0');
      if (k >= text.size() || text[k] != '$') return false;
      position = n - 1;
      j = k + 1;
    }
    if (j >= text.size() || (text[j] != 's' && text[j] != 'd')) return false;
    kinds += text[j];
    if (positions) positions->push_back(position >= 0 ? position : next);
    ++next;
    if (literals) {
      literals->push_back(literal);
      literal.clear();
    }
    i = j;
  }
  if (literals) literals->push_back(literal);
  return true;
}

}  // namespace

bool StaysAsWritten(std::string_view english) {
  if (!HasLetter(english) || english == "Owned" || english == "OWNED") return true;
  constexpr std::string_view kLevel = "LEVEL ";
  if (english.size() <= kLevel.size() || english.substr(0, kLevel.size()) != kLevel) return false;
  for (char c : english.substr(kLevel.size())) {
    if (!IsDigit(c) && c != '-') return false;
  }
  return true;
}

bool Translator::SplitFormat(const std::string& format, Format& out) {
  out = {};
  std::vector<int> positions;
  if (!Placeholders(format, out.kinds, &positions, &out.literals)) return false;
  if (out.kinds.empty()) return false;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (positions[i] != static_cast<int>(i)) return false;  // a source takes them in order
  }
  // Two placeholders side by side could split their text anywhere.
  for (std::size_t i = 1; i + 1 < out.literals.size(); ++i) {
    if (out.literals[i].empty()) return false;
  }
  return true;
}

bool Translator::Match(const Format& f, std::string_view text,
                       std::vector<std::string_view>& parts) {
  parts.clear();
  const std::string& head = f.literals.front();
  const std::string& tail = f.literals.back();
  if (text.size() < head.size() + tail.size() || text.substr(0, head.size()) != head ||
      text.substr(text.size() - tail.size()) != tail) {
    return false;
  }
  std::string_view rest = text.substr(head.size(), text.size() - head.size() - tail.size());
  for (std::size_t i = 0; i < f.kinds.size(); ++i) {
    std::string_view part = rest;
    if (i + 1 < f.kinds.size()) {
      const std::string& between = f.literals[i + 1];
      const std::size_t at = rest.find(between, 1);
      if (at == std::string_view::npos) return false;
      part = rest.substr(0, at);
      rest.remove_prefix(at + between.size());
    }
    if (part.empty()) return false;
    if (f.kinds[i] == 'd') {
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

bool Translator::Fill(const std::string& translation, const std::vector<std::string_view>& parts,
                      std::string& out) {
  out.clear();
  int next = 0;
  for (std::size_t i = 0; i < translation.size(); ++i) {
    const char c = translation[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 < translation.size() && translation[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int position = next;
    if (j < translation.size() && IsDigit(translation[j])) {
      int n = 0;
      while (j < translation.size() && IsDigit(translation[j]) && n < 100)
        n = n * 10 + (translation[j++] - '0');
      ++j;  // the '$'
      position = n - 1;
    }
    ++next;
    if (position < 0 || position >= static_cast<int>(parts.size())) return false;
    out += parts[static_cast<std::size_t>(position)];
    i = j;
  }
  return true;
}

std::string Translator::LoadTable(std::string_view json, const std::string& label) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return label + ": not a JSON object";
  const auto language = doc.find("language");
  if (language == doc.end() || !language->is_string() || language->get<std::string>().empty())
    return label + ": no \"language\"";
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
      if (!SplitFormat(english, f))
        return label + ": /formats/" + english + ": not a format of %s and %d";
      std::string kinds;
      std::vector<int> positions;
      if (!Placeholders(shown, kinds, &positions, nullptr) || kinds.size() != f.kinds.size())
        return label + ": /formats/" + english + ": the translation's placeholders differ";
      for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto p = static_cast<std::size_t>(positions[i]);
        if (p >= f.kinds.size() || kinds[i] != f.kinds[p])
          return label + ": /formats/" + english + ": the translation's placeholders differ";
      }
      f.translation = std::move(shown);
      formats.push_back(std::move(f));
    }
  }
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
  text << in.rdbuf();
  return LoadTable(text.str(), file.string());
}

void Translator::Clear() {
  language_ = "en";
  exact_.clear();
  formats_.clear();
  made_.clear();
}

const std::string& Translator::Translate(const std::string& english) const {
  if (IsEnglish() || StaysAsWritten(english)) return english;
  if (const auto it = exact_.find(std::string_view(english)); it != exact_.end())
    return it->second;
  if (formats_.empty()) return english;
  if (const auto it = made_.find(std::string_view(english)); it != made_.end()) return it->second;
  for (const Format& f : formats_) {
    if (!Match(f, english, parts_)) continue;
    std::string shown;
    if (!Fill(f.translation, parts_, shown)) continue;
    if (made_.size() >= kMaxMade) made_.clear();
    return made_.emplace(english, std::move(shown)).first->second;
  }
  return english;
}

}  // namespace tj
