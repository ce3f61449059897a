// The template's extractor: scene labels, advert titles and marked texts of the code.
#include "tools/texts/extract.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/texts/translator.h"

namespace tj::texts {

namespace fs = std::filesystem;

namespace {

bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The flag gettext's tools check a format's translation by: printf's, or Python's {name}.
const char* FormatFlag(const std::string& text) {
  if (!IsFormatText(text)) return nullptr;
  // Looks for a % that starts a conversion. A doubled %% is a literal percent sign and is stepped
  // over as a pair, so its second half is not taken for a start: "%d%%" gives c-format at once,
  // while "{n}%%" runs to the end and gets the brace flag.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && text[i + 1] != '%') return "c-format";
    if (text[i] == '%') ++i;
  }
  return "python-brace-format";
}

// The words of a text outside its {name} placeholders: "+{coins}" has none of its own.
std::string OwnWords(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Collects entries by msgid, in the order first met.
class Entries {
 public:
  // The filter looks at the words outside the placeholders, but the entry is stored under the full
  // msgid. A text met again adds its reference and note to the first entry unless they are already
  // there, so a repeat from the same file with the same note changes nothing.
  void Add(const std::string& msgid, const std::string& reference, const std::string& note) {
    if (msgid.empty() || StaysAsWritten(OwnWords(msgid))) return;
    auto [it, added] = index_.emplace(msgid, list_.size());
    if (added) {
      PoEntry e;
      e.msgid = msgid;
      if (const char* flag = FormatFlag(msgid)) e.flags.insert(flag);
      list_.push_back(std::move(e));
    }
    PoEntry& e = list_[it->second];
    if (std::find(e.references.begin(), e.references.end(), reference) == e.references.end())
      e.references.push_back(reference);
    if (!note.empty() &&
        std::find(e.extractedComments.begin(), e.extractedComments.end(), note) ==
            e.extractedComments.end())
      e.extractedComments.push_back(note);
  }
  // Empties list_ but not index_, so it must be the last call: a later Add could find a position
  // that no longer exists.
  std::vector<PoEntry> Take() { return std::move(list_); }

 private:
  std::map<std::string, std::size_t> index_;
  std::vector<PoEntry> list_;
};

// What a translator needs to keep a label short: where it is and the box it must fit.
std::string LabelNote(const std::string& path, const nlohmann::json& object,
                      const nlohmann::json& text) {
  // Builds, for example, "Canvas/Play: box 300 x 90, size 48, shrinks to 30, one line". The box
  // comes from the object's UiRect, the rest from its Text component. A size that is missing or
  // not a number is left out, and a label without a wrap field counts as wrapping.
  std::string note = path;
  for (const auto& c : object.value("components", nlohmann::json::array())) {
    if (c.value("type", "") == "UiRect" && c.contains("size") && c["size"].is_array() &&
        c["size"].size() == 2 && c["size"][0].is_number() && c["size"][1].is_number()) {
      note += ": box " + Number(c["size"][0].get<double>()) + " x " +
              Number(c["size"][1].get<double>());
    }
  }
  if (text.contains("fontSize") && text["fontSize"].is_number())
    note += ", size " + Number(text["fontSize"].get<double>());
  if (text.value("shrinkToFit", false) && text.contains("minFontSize") &&
      text["minFontSize"].is_number())
    note += ", shrinks to " + Number(text["minFontSize"].get<double>());
  if (!text.value("wrap", true)) note += ", one line";
  return note;
}

bool IsTextField(const std::string& field);

// The labels of the scenes: one note per label and box, with the first scene that has it
// and how many do (thirty levels share their HUD).
class SceneLabels {
 public:
  // The key joins the text and its note with a control character, so the same words in a different
  // box stay a separate label with a note of their own.
  void Add(const std::string& msgid, const std::string& file, const std::string& note) {
    auto [it, added] = index_.emplace(msgid + '\x1f' + note, list_.size());
    if (added) list_.push_back({msgid, note, file, "", 0});
    Label& l = list_[it->second];
    // Counts files, not labels: two equal labels in one scene count once. This relies on a file's
    // labels arriving together; files in the order A, B, A would count as three.
    if (l.lastFile != file) ++l.scenes;
    l.lastFile = file;
  }
  void Into(Entries& out) const {
    for (const Label& l : list_) {
      const std::string more =
          l.scenes > 1 ? " (in " + std::to_string(l.scenes) + " scenes)" : std::string();
      // The count goes right after the object's path: "Canvas/Coins: box 300 x 60" becomes
      // "Canvas/Coins (in 30 scenes): box 300 x 60". A note with no colon gets it at the end.
      const std::size_t colon = l.note.find(':');
      std::string note = l.note;
      note.insert(colon == std::string::npos ? note.size() : colon, more);
      out.Add(l.msgid, l.firstFile, note);
    }
  }

 private:
  struct Label {
    std::string msgid, note, firstFile, lastFile;
    int scenes = 0;
  };
  std::map<std::string, std::size_t> index_;
  std::vector<Label> list_;
};

void WalkObjects(const nlohmann::json& objects, const std::string& parent,
                 const std::string& reference, SceneLabels& out) {
  if (!objects.is_array()) return;
  for (const auto& o : objects) {
    if (!o.is_object()) continue;
    const std::string path = (parent.empty() ? "" : parent + "/") + o.value("name", "");
    for (const auto& c : o.value("components", nlohmann::json::array())) {
      if (!c.is_object()) continue;
      const std::string type = c.value("type", "");
      if (type == "Text") {
        const auto text = c.find("text");
        if (text == c.end() || !text->is_string()) continue;
        out.Add(text->get<std::string>(), reference, LabelNote(path, o, c));
        continue;
      }
      // A component's own texts, which it writes into its labels: fields named ...Format or
      // ...Text whose value is words (an object path, "Canvas/Stats", has no space).
      for (const auto& [field, value] : c.items()) {
        if (!value.is_string() || !IsTextField(field)) continue;
        const std::string text = value.get<std::string>();
        // A slash without a space is taken for a path, so "Canvas/Stats" is dropped while "Coins /
        // best" is kept. A lone "On/Off" would be dropped too.
        if (text.find('/') != std::string::npos && text.find(' ') == std::string::npos) continue;
        out.Add(text, reference, path + ": " + type + "." + field);
      }
    }
    if (o.contains("children")) WalkObjects(o["children"], path, reference, out);
  }
}

// Folders of the tree that hold no code a player sees.
const std::set<std::string> kNotCode = {"assets", "bench", "cmake",  "dist", "docs",
                                        "scripts", "tests", "tools", ".git", ".ci"};

bool EndsWith(const std::string& s, std::string_view end) {
  // The strict > asks for something before the ending: "statsFormat" passes, a field named just
  // "Format" does not.
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool IsTextField(const std::string& field) {
  return EndsWith(field, "Format") || EndsWith(field, "Text");
}

bool IsIdentifierChar(char c) {
  // The dollar sign counts because JavaScript allows it in names. The scanner tests the character
  // before a marker with this, so MAIN_( is not read as N_(.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

// A page with everything outside its <script> elements blanked (line breaks kept), so that
// the words of the page itself are not read as code.
std::string ScriptsOnly(const std::string& page) {
  // The result keeps the page's length and line breaks, so a line number found in it is also the
  // page's. A <script tag with no > leaves the rest blank.
  std::string out(page.size(), ' ');
  bool inScript = false;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (!inScript && page.compare(i, 7, "<script") == 0) {
      const std::size_t close = page.find('>', i);
      if (close == std::string::npos) break;
      for (; i <= close; ++i) out[i] = page[i] == '\n' ? '\n' : ' ';
      // The inner loop ends one past the >, and the outer ++i would otherwise skip the script's
      // first character.
      --i;
      inScript = true;
      continue;
    }
    if (inScript && page.compare(i, 9, "</script>") == 0) inScript = false;
    out[i] = inScript || page[i] == '\n' ? page[i] : ' ';
  }
  return out;
}

}  // namespace

// One pass that steps over comments, strings and raw strings whole, so that a marker inside them
// is not taken for a real one, and reads the literals where it meets N_(. The running line number
// serves both the messages and the pairing of a note with its marker.
std::vector<MarkedText> FindMarkedTexts(const std::string& code, const std::string& label,
                                        std::vector<std::string>& problems) {
  std::vector<MarkedText> out;
  int line = 1;
  std::string note;
  int noteEnd = -10;  // the line the last TRANSLATORS comment ended on
  const std::size_t n = code.size();
  std::size_t i = 0;
  // An unterminated string leaves i greater than n, which readLiteral tests for and which also
  // ends the main loop.
  auto skipString = [&](char quote) {  // i at the opening quote; leaves i after the closing one
    for (++i; i < n && code[i] != quote; ++i) {
      if (code[i] == '\\') ++i;
      else if (code[i] == '\n') ++line;
    }
    ++i;
  };
  // A literal at i ("..." or '...'): its body unescaped into `body`.
  auto readLiteral = [&](std::string& body) {
    const char quote = code[i];
    const std::size_t start = i + 1;
    skipString(quote);
    std::string part;
    if (i > n || !Unescape(std::string_view(code).substr(start, i - 1 - start), part)) return false;
    body += part;
    return true;
  };
  auto skipSpace = [&] {
    while (i < n) {
      if (code[i] == '\n') {
        ++line;
        ++i;
      } else if (code[i] == ' ' || code[i] == '\t' || code[i] == '\r') {
        ++i;
      } else if (code.compare(i, 2, "//") == 0) {
        while (i < n && code[i] != '\n') ++i;
      } else {
        break;
      }
    }
  };
  while (i < n) {
    const char c = code[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (code.compare(i, 2, "//") == 0) {
      const std::size_t end = std::min(code.find('\n', i), n);
      std::string comment = code.substr(i + 2, end - i - 2);
      const std::size_t at = comment.find("TRANSLATORS:");
      if (at != std::string::npos) {
        note = comment.substr(at + 12);
        note.erase(0, note.find_first_not_of(' '));
        noteEnd = line;
      } else if (noteEnd == line - 1 && !note.empty()) {
        // A note carried on over the next comment lines.
        std::string more = comment;
        more.erase(0, more.find_first_not_of(' '));
        note += " " + more;
        noteEnd = line;
      }
      i = end;
    } else if (code.compare(i, 2, "/*") == 0) {
      const std::size_t end = code.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? n : end + 2;
      line += static_cast<int>(std::count(code.begin() + static_cast<long>(i),
                                          code.begin() + static_cast<long>(stop), '\n'));
      i = stop;
    } else if (c == 'R' && i + 1 < n && code[i + 1] == '"' && (i == 0 || !IsIdentifierChar(code[i - 1]))) {
      // A raw string: R"delim( ... )delim".
      const std::size_t open = code.find('(', i + 2);
      if (open == std::string::npos) break;
      // The delimiter stands between the quote and the parenthesis: R"x(a"b)x" ends at )x", so the
      // quote inside it does not end the string.
      const std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = code.find(close, open);
      const std::size_t stop = end == std::string::npos ? n : end + close.size();
      line += static_cast<int>(std::count(code.begin() + static_cast<long>(i),
                                          code.begin() + static_cast<long>(stop), '\n'));
      i = stop;
    } else if (c == '"' || c == '\'' || c == '`') {
      skipString(c);
    } else if (c == 'N' && code.compare(i, 3, "N_(") == 0 && (i == 0 || !IsIdentifierChar(code[i - 1]))) {
      const int at = line;
      i += 3;
      skipSpace();
      if (i >= n || (code[i] != '"' && code[i] != '\'')) continue;  // the marker's own definition
      std::string text;
      bool ok = true;
      // Literals side by side are joined, with or without a +: "Tap " "here" and 'Tap ' + 'here'
      // both give "Tap here".
      while (ok && i < n && (code[i] == '"' || code[i] == '\'')) {
        ok = readLiteral(text);
        skipSpace();
        if (i < n && code[i] == '+') {  // JavaScript joins its literals with +
          ++i;
          skipSpace();
        }
      }
      // A variable among the literals ends up here: in N_("Level " + name) neither a quote nor the
      // closing parenthesis follows the +. The problem names the line where N_ started, and the
      // scan goes on from where it stopped.
      if (!ok || i >= n || code[i] != ')') {
        problems.push_back(label + ":" + std::to_string(at) +
                           ": N_ takes one text made of string literals only");
        continue;
      }
      ++i;
      MarkedText m{text, at, noteEnd >= at - 1 ? note : ""};
      out.push_back(std::move(m));
    } else {
      ++i;
    }
  }
  return out;
}

// Takes scene labels first, then advert titles, then the marked texts of the code; entries keep
// the order in which they were first met. Problems are collected instead of ending the run, so one
// run can report several, and Update stops before writing if there are some.
std::vector<PoEntry> ExtractTexts(const fs::path& root, std::vector<std::string>& problems) {
  Entries entries;
  SceneLabels labels;
  std::error_code ec;

  // The scene files, and the extras' additions to them (objects in the same form).
  std::vector<fs::path> scenes;
  for (const char* folder : {"scenes", "extras"}) {
    const fs::path dir = root / "assets" / folder;
    if (!fs::is_directory(dir, ec)) continue;
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      if (e.path().extension() == ".json" && e.path().filename() != "build.json")
        found.push_back(e.path());
    }
    if (ec) problems.push_back(dir.string() + ": " + ec.message());
    // Directory iteration has no fixed order. Sorting keeps the template the same from run to run,
    // which matters because Update compares it with the file on disk byte for byte.
    std::sort(found.begin(), found.end());
    scenes.insert(scenes.end(), found.begin(), found.end());
  }
  for (const fs::path& file : scenes) {
    const std::string reference = fs::relative(file, root).generic_string();
    std::string text;
    if (!ReadFile(file, text)) {
      problems.push_back(reference + ": cannot be read");
      continue;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      problems.push_back(reference + ": not a scene file");
      continue;
    }
    if (doc.contains("objects")) WalkObjects(doc["objects"], "", reference, labels);
  }
  // Waits until the scenes have all been walked, as the counts in the notes are not final before
  // that.
  labels.Into(entries);

  const fs::path ads = root / "assets" / "ads.json";
  // A missing ads.json is accepted and adds no titles. One that does not parse gives a discarded
  // value, which is no object, and so the problem below.
  if (std::string text; ReadFile(ads, text)) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_object() && doc.contains("titles") && doc["titles"].is_object()) {
      for (const auto& [placement, title] : doc["titles"].items()) {
        if (title.is_string())
          entries.Add(title.get<std::string>(), "assets/ads.json",
                      "the title of the \"" + placement + "\" advert: one line, 1080 wide, size 60");
      }
    } else {
      problems.push_back("assets/ads.json: no \"titles\" object");
    }
  }

  std::vector<fs::path> code;
  for (const auto& top : fs::directory_iterator(root, ec)) {
    const std::string name = top.path().filename().string();
    // These names are tested on top-level folders only, and files directly in the root are not
    // read. The prefix test also leaves out folders such as build-web.
    if (!top.is_directory() || kNotCode.count(name) || name.rfind("build", 0) == 0 || name[0] == '.')
      continue;
    for (const auto& e : fs::recursive_directory_iterator(top.path(), ec)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".js" || ext == ".html"))
        code.push_back(e.path());
    }
  }
  std::sort(code.begin(), code.end());
  for (const fs::path& file : code) {
    const std::string reference = fs::relative(file, root).generic_string();
    std::string text;
    if (!ReadFile(file, text)) {
      problems.push_back(reference + ": cannot be read");
      continue;
    }
    if (file.extension() == ".html") text = ScriptsOnly(text);
    // Files without lines, as gettext's --add-location=file: an edit elsewhere in a file
    // leaves the template as it was.
    for (const MarkedText& m : FindMarkedTexts(text, reference, problems))
      entries.Add(m.text, reference, m.note);
  }
  return entries.Take();
}

// The header goes in first because Update fills in the language of a new PO file through
// entries.front().
PoFile MakeTemplate(const std::vector<PoEntry>& entries) {
  PoFile pot;
  PoEntry header;
  header.translatorComments = {
      "Every text a player of tapjump reads, in English: the template of the translations.",
      "Made from the sources by tools/make_texts; regenerate it with `build/make_texts update`.",
      "Texts that read the same in every language (the level label, \"Owned\" and \"OWNED\",",
      "prices and balances) are left out. Notes (#.) give each label's box and font size in",
      "canvas units (1080 wide): a translation must fit it, at most shrunk to the size given."};
  // Update searches for the exact line "Language: " with its trailing space to fill in a new
  // file's language, and CompileTable refuses a Content-Type without charset=UTF-8, so both lines
  // must keep this form.
  header.msgstr =
      "Project-Id-Version: tapjump\n"
      "Language: \n"
      "MIME-Version: 1.0\n"
      "Content-Type: text/plain; charset=UTF-8\n"
      "Content-Transfer-Encoding: 8bit\n";
  pot.entries.push_back(std::move(header));
  for (const PoEntry& e : entries) pot.entries.push_back(e);
  return pot;
}

// Matches entries by exact msgid. Order, references, notes and format flags come from the
// template; the translation, the translator's comments and the fuzzy mark come from the PO file.
// English changed by one letter counts as a new, untranslated text, and the old translation moves
// to the obsolete entries at the end.
PoFile MergeIntoPo(const PoFile& po, const PoFile& pot) {
  PoFile out;
  std::map<std::string, const PoEntry*> old;
  for (const PoEntry& e : po.entries) {
    // emplace keeps the first of two entries with the same msgid. Obsolete ones are included,
    // which lets a returning text find its old translation.
    if (!e.IsHeader()) old.emplace(e.msgid, &e);
  }
  if (const PoEntry* header = po.Header()) {
    out.entries.push_back(*header);
  } else if (const PoEntry* header = pot.Header()) {
    out.entries.push_back(*header);
  }
  std::set<std::string> used;
  for (const PoEntry& t : pot.entries) {
    if (t.IsHeader()) continue;
    PoEntry e = t;
    if (auto it = old.find(t.msgid); it != old.end()) {
      const PoEntry& was = *it->second;
      e.msgstr = was.msgstr;
      e.translatorComments = was.translatorComments;
      // A translation set aside when its text left the sources comes back as it was when the
      // very same text returns, as msgmerge brings it back.
      if (was.flags.count("fuzzy")) e.flags.insert("fuzzy");
      used.insert(t.msgid);
    }
    out.entries.push_back(std::move(e));
  }
  for (const PoEntry& e : po.entries) {
    // An unused entry with no translation has nothing worth keeping and is dropped.
    if (e.IsHeader() || used.count(e.msgid) || e.msgstr.empty()) continue;
    PoEntry gone = e;
    gone.obsolete = true;
    gone.references.clear();
    gone.extractedComments.clear();
    out.entries.push_back(std::move(gone));
  }
  return out;
}

}  // namespace tj::texts
