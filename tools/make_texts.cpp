// make_texts: the template of the player's texts from the sources, the translators' PO
// files brought up to it with what each language still lacks, and the tables the game reads.
//
//   make_texts update [--root DIR]       regenerate assets/texts/tapjump.pot, merge it into
//                                        every PO file, list what is untranslated
//   make_texts check [--root DIR]        the same list, changing nothing; exit 1 when the
//                                        template or a PO file is behind the sources
//   make_texts compile FILE.po OUT.json  one language's table for the game (the build runs it)
//   make_texts page SHELL OUT TABLE.json...
//                                        the web page with the translations of the texts its
//                                        script marks put in at /*TAPJUMP_TEXT_TABLES*/{}
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/texts/languages.h"
#include "platform/texts/translator.h"
#include "tools/texts/compile_table.h"
#include "tools/texts/extract.h"
#include "tools/texts/po_file.h"

namespace fs = std::filesystem;
using namespace tj::texts;

namespace {

bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

bool WriteFile(const fs::path& path, const std::string& text) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  return !ec;
}

int Usage() {
  std::cerr << "usage: make_texts update [--root DIR]\n"
               "       make_texts check [--root DIR]\n"
               "       make_texts compile FILE.po OUT.json\n"
               "       make_texts page SHELL.html OUT.html TABLE.json...\n";
  return 2;
}

int Compile(const fs::path& input, const fs::path& output) {
  std::string text;
  if (!ReadFile(input, text)) {
    std::cerr << "make_texts: " << input.string() << ": cannot be read\n";
    return 1;
  }
  PoFile po;
  if (std::string error = ParsePo(text, input.string(), po); !error.empty()) {
    std::cerr << "make_texts: " << error << "\n";
    return 1;
  }
  std::string json;
  if (std::string error = CompileTable(po, input.stem().string(), input.string(), json);
      !error.empty()) {
    std::cerr << "make_texts: " << error << "\n";
    return 1;
  }
  std::error_code ec;
  if (output.has_parent_path()) fs::create_directories(output.parent_path(), ec);
  std::string old;
  if (ReadFile(output, old) && old == json) return 0;  // nothing to rebuild after it
  if (!WriteFile(output, json)) {
    std::cerr << "make_texts: " << output.string() << ": cannot be written\n";
    return 1;
  }
  return 0;
}

// The page's own words: the texts its script marks with N_, looked up in each table, put into
// the page as one JSON object by language ({"de": {"Loading…": "Wird geladen…"}}).
int Page(const fs::path& shell, const fs::path& output, const std::vector<std::string>& tables) {
  // The shell reads as a page with no translations until the build fills it in.
  constexpr std::string_view kToken = "/*TAPJUMP_TEXT_TABLES*/{}";
  std::string page;
  if (!ReadFile(shell, page)) {
    std::cerr << "make_texts: " << shell.string() << ": cannot be read\n";
    return 1;
  }
  const std::size_t at = page.find(kToken);
  if (at == std::string::npos || page.find(kToken, at + 1) != std::string::npos) {
    std::cerr << "make_texts: " << shell.string() << ": expected " << kToken << " once\n";
    return 1;
  }
  std::vector<std::string> problems;
  std::vector<std::string> marked;
  for (const MarkedText& m : FindMarkedTexts(page, shell.string(), problems)) marked.push_back(m.text);
  for (const std::string& p : problems) std::cerr << "make_texts: " << p << "\n";
  if (!problems.empty()) return 1;
  nlohmann::json all = nlohmann::json::object();
  for (const std::string& file : tables) {
    std::string text;
    tj::Translator t;
    if (!ReadFile(file, text)) {
      std::cerr << "make_texts: " << file << ": cannot be read\n";
      return 1;
    }
    if (std::string error = t.LoadTable(text, file); !error.empty()) {
      std::cerr << "make_texts: " << error << "\n";
      return 1;
    }
    nlohmann::json words = nlohmann::json::object();
    for (const std::string& english : marked) {
      if (const std::string& shown = t.Translate(english); shown != english) words[english] = shown;
    }
    all[t.Language()] = words;
  }
  // Inside a <script>: "</" could end it, so it is written as "<\/".
  std::string json = all.dump();
  for (std::size_t i = 0; (i = json.find("</", i)) != std::string::npos; i += 3) json.replace(i, 2, "<\\/");
  page.replace(at, kToken.size(), json);
  std::string old;
  if (ReadFile(output, old) && old == page) return 0;
  if (!WriteFile(output, page)) {
    std::cerr << "make_texts: " << output.string() << ": cannot be written\n";
    return 1;
  }
  return 0;
}

// `update` writes; `check` only says. Both list every language's untranslated texts.
int Update(const fs::path& root, bool write) {
  std::vector<std::string> problems;
  const std::vector<PoEntry> found = ExtractTexts(root, problems);
  for (const std::string& p : problems) std::cerr << "make_texts: " << p << "\n";
  if (!problems.empty()) return 1;
  const fs::path folder = root / "assets" / "texts";
  const fs::path potPath = folder / "tapjump.pot";
  const PoFile pot = MakeTemplate(found);
  const std::string potText = WritePo(pot);
  bool behind = false;
  std::string old;
  const bool same = ReadFile(potPath, old) && old == potText;
  if (!same) {
    if (write) {
      std::error_code ec;
      fs::create_directories(folder, ec);
      if (!WriteFile(potPath, potText)) {
        std::cerr << "make_texts: " << potPath.string() << ": cannot be written\n";
        return 1;
      }
    } else {
      behind = true;
    }
  }
  std::cout << "template " << fs::relative(potPath, root).generic_string() << ": "
            << found.size() << " texts"
            << (same ? "" : write ? ", written" : ", BEHIND the sources (run make_texts update)")
            << "\n";

  int missing = 0;
  for (const tj::LanguageInfo& language : tj::Languages()) {
    if (&language == &tj::English()) continue;
    const fs::path poPath = folder / (std::string(language.code) + ".po");
    PoFile po;
    std::string text;
    if (ReadFile(poPath, text)) {
      if (std::string error = ParsePo(text, poPath.string(), po); !error.empty()) {
        std::cerr << "make_texts: " << error << "\n";
        return 1;
      }
    } else {
      ++missing;
      if (!write) {
        std::cout << language.code << ": no " << poPath.filename().string() << "\n";
        continue;
      }
    }
    PoFile merged = MergeIntoPo(po, pot);
    if (po.Header() == nullptr) {
      // A new file: the template's header, with the language filled in.
      std::string& header = merged.entries.front().msgstr;
      const std::string key = "Language: \n";
      if (const auto at = header.find(key); at != std::string::npos)
        header.replace(at, key.size(), "Language: " + std::string(language.code) + "\n");
      merged.entries.front().translatorComments = {std::string(language.name) +
                                                   " texts of tapjump."};
    }
    const std::string mergedText = WritePo(merged);
    if (mergedText != text) {
      if (write) {
        if (!WriteFile(poPath, mergedText)) {
          std::cerr << "make_texts: " << poPath.string() << ": cannot be written\n";
          return 1;
        }
      } else {
        behind = true;
      }
    }
    std::vector<const PoEntry*> untranslated, fuzzy;
    int done = 0, total = 0;
    for (const PoEntry& e : merged.entries) {
      if (e.IsHeader() || e.obsolete) continue;
      ++total;
      if (e.Translated()) ++done;
      else if (!e.msgstr.empty()) fuzzy.push_back(&e);
      else untranslated.push_back(&e);
    }
    std::cout << language.code << ": " << done << " of " << total << " translated";
    if (mergedText != text && !write) std::cout << ", BEHIND the template";
    std::cout << "\n";
    for (const PoEntry* e : untranslated) std::cout << "  untranslated: \"" << Escape(e->msgid) << "\"\n";
    for (const PoEntry* e : fuzzy) std::cout << "  fuzzy: \"" << Escape(e->msgid) << "\"\n";
  }
  if (missing > 0 && !write) behind = true;
  return behind ? 1 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string command = args[0];
  if (command == "compile") {
    if (args.size() != 3) return Usage();
    return Compile(args[1], args[2]);
  }
  if (command == "page") {
    if (args.size() < 3) return Usage();
    return Page(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
  }
  if (command != "update" && command != "check") return Usage();
  fs::path root = fs::path(TAPJUMP_SOURCE_ASSETS).parent_path();
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--root" && i + 1 < args.size()) {
      root = args[++i];
    } else {
      return Usage();
    }
  }
  return Update(root, command == "update");
}
