// Translator: what a player reads, looked up by its English source in the table of the
// language in use; English, and any text the table does not hold, is shown as it is.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tj {

// Marks an English text in code as one a player reads, for the template's extractor
// (tools/make_texts), and gives it back unchanged: the lookup happens where it is shown.
constexpr const char* N_(const char* english) {
  return english;
}

// Texts that read the same in every language: the level label ("LEVEL " and the number),
// the shop's "Owned" and "OWNED", and anything with no letter in it (prices, balances). No
// table translates them, and the template never lists them.
bool StaysAsWritten(std::string_view english);

// Whether `text` is a format: it holds %s, %d, %N$s, %N$d or {name}. A table translates a
// format through every text it makes ("TIME {time}" makes "TIME 12.5 s").
bool IsFormatText(const std::string& text);

class Translator {
 public:
  // Loads a compiled table (the JSON that tools/make_texts writes from a PO file). An error
  // text, empty when fine; on an error the table in use stays as it was.
  std::string LoadTable(std::string_view json, const std::string& label);
  // The table of `code` from `folder`/`code`.json; "en" needs none and empties the table.
  std::string Use(const std::filesystem::path& folder, const std::string& code);
  // Back to English.
  void Clear();

  // The language in use, e.g. "de" or "pt_BR"; "en" with no table.
  const std::string& Language() const { return language_; }
  bool IsEnglish() const { return exact_.empty() && formats_.empty(); }
  std::size_t Size() const { return exact_.size() + formats_.size(); }

  // The text to show for `english`: its translation, or `english` itself. A text built from
  // a format ("Language: %s" with a name in it) is translated through the format's
  // translation. The reference stays valid until the next call or table change.
  const std::string& Translate(const std::string& english) const;

 private:
  // A format split at its placeholders: literals[0] p0 literals[1] p1 ... literals[n]; its
  // translation the same way, each placeholder naming the source's it shows.
  struct Format {
    std::vector<std::string> literals;
    std::string kinds;  // 's' any text, 'd' a whole number, one per placeholder
    std::vector<std::string> shownLiterals;
    std::vector<int> shownPositions;
    std::size_t specificity = 0;  // the length of its literals
  };
  // An error text when `translation` cannot show what `english` holds; empty when fine.
  static std::string MakeFormat(const std::string& english, const std::string& translation,
                                Format& out);
  static bool Match(const Format& f, std::string_view text, std::vector<std::string_view>& parts);
  static void Fill(const Format& f, const std::vector<std::string_view>& parts, std::string& out);

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::string language_ = "en";
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> exact_;
  std::vector<Format> formats_;
  // Texts made through a format, kept so that a text shown every frame is made once; emptied
  // when it grows past kMaxMade (a counter shown as it counts makes a new one each step).
  static constexpr std::size_t kMaxMade = 256;
  mutable std::unordered_map<std::string, std::string, Hash, std::equal_to<>> made_;
  mutable std::vector<std::string_view> parts_;
};

}  // namespace tj
