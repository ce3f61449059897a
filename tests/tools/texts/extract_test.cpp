// The template's extractor: the texts code marks, the scene labels with their boxes, and the
// merge of a new template into a translator's file.
#include "tools/texts/extract.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace tj::texts {
namespace {

// Feeds the extractor code, a small source tree and a pair of PO files, and checks what would
// reach the translators. Marked literals are first found in single snippets, then with their lines
// and notes. After that a temporary tree of scenes, adverts, code and a web page is turned into
// one list of template entries. Last, a template is merged into a translator's file, where the
// wording comes from the translator and the set of live texts from the template.
TEST(FindMarkedTexts, TakesMarkedLiteralsOnly) {
  struct Case {
    const char* what;
    const char* code;
    // The expected texts in the order they stand in the code; an empty list means that nothing may
    // be taken.
    std::vector<std::string> texts;
  } cases[] = {
      {"a literal", R"x(label.text = N_("Paused");)x", {"Paused"}},
      {"escapes undone", R"x(x = N_("Test ad \xC2\xB7 video\n");)x", {"Test ad \xC2\xB7 video\n"}},
      {"adjacent literals joined", "x = N_(\"Two \"\n    \"lines\");", {"Two lines"}},
      {"JavaScript's quotes and +", "s = N_('Tap to ' + 'play');", {"Tap to play"}},
      {"two on a line", R"x(a(N_("Yes"), N_("No"));)x", {"Yes", "No"}},
      {"in a comment", "// N_(\"Not this\")\n/* N_(\"Nor this\") */ N_(\"This\")x", {"This"}},
      {"in a string", R"x(s = "N_(\"No\")"; t = N_("Yes");)x", {"Yes"}},
      {"in a raw string", "s = R\"(N_(\"No\"))\"; N_(\"Yes\");", {"Yes"}},
      {"another name ending in N_", R"x(MAKE_N_("No"); N_("Yes");)x", {"Yes"}},
      {"the marker's own definition", "constexpr const char* N_(const char* english) {", {}},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a problem reported by one snippet is not blamed on the next.
    std::vector<std::string> problems;
    std::vector<std::string> texts;
    for (const MarkedText& m : FindMarkedTexts(c.code, "code.cpp", problems)) texts.push_back(m.text);
    EXPECT_EQ(texts, c.texts) << c.what;
    EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems[0]);
  }
}

TEST(FindMarkedTexts, KeepsLinesAndTranslatorsNotes) {
  const std::string code =
      "int a;\n"
      "// TRANSLATORS: the button that ends the game,\n"
      "// at most ten letters.\n"
      "const char* quit = N_(\"Quit\");\n"
      "\n"
      "const char* resume = N_(\"Resume\");\n"
      "const char* odd = N_(name);\n";
  std::vector<std::string> problems;
  const std::vector<MarkedText> found = FindMarkedTexts(code, "menu.h", problems);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].line, 4);
  // The TRANSLATORS: mark is dropped and the comment's two lines are joined with one space.
  EXPECT_EQ(found[0].note, "the button that ends the game, at most ten letters.");
  EXPECT_EQ(found[1].line, 6);
  EXPECT_EQ(found[1].note, "") << "a note belongs to the text just below it";
  EXPECT_TRUE(problems.empty()) << "a name is not a literal, yet not a mistake of the marker";
  // A literal joined to a name is only half a text, so it is reported instead of extracted.
  // `problems` is still empty from the check above, so the one entry counted below comes from this
  // call.
  const std::vector<MarkedText> bad =
      FindMarkedTexts("x = N_(\"a\" + name);", "bad.cpp", problems);
  EXPECT_TRUE(bad.empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("bad.cpp:1:", 0), 0u) << problems[0];
}

TEST(ExtractTexts, ScenesAdvertsAndCodeInOneTemplate) {
  // The folder copies the layout of the source tree, since the extractor is given only the root
  // and finds scenes, adverts and code by their places under it.
  test::TempDir root;
  root.Write("assets/scenes/build.json", R"({"levels": ["A"]})");
  root.Write("assets/scenes/A.json", R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Title", "components": [{"type": "UiRect", "size": [400, 100]},
        {"type": "Text", "text": "HELLO", "fontSize": 60, "shrinkToFit": true, "minFontSize": 30}]},
      {"name": "Level", "components": [{"type": "Text", "text": "LEVEL 7"}]},
      {"name": "Coins", "components": [{"type": "Text", "text": "1500"}]},
      {"name": "Price", "components": [{"type": "Text", "text": "OWNED"}]},
      {"name": "Star", "components": [{"type": "Text", "text": "\u2605"}]}]}]})");
  // Of these fields only timeFormat and allOwnedText hold words to translate. The object path, the
  // sound's file name and "+{coins}", which has no word around its number, must stay out.
  root.Write("assets/extras/Extra.json", R"({"objects": [{"name": "Run", "components": [
      {"type": "RunRecord", "timeText": "Canvas/Run/Time", "timeFormat": "TIME {time}",
       "coinsFormat": "+{coins}", "tapCue": "tap.wav", "allOwnedText": "EVERY SKIN OWNED"}]}]})");
  // The same label in the same box as in scene A. The two become one entry whose comment says "in
  // 2 scenes", while its references name only A.json.
  root.Write("assets/scenes/B.json", R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Title", "components": [{"type": "UiRect", "size": [400, 100]},
        {"type": "Text", "text": "HELLO", "fontSize": 60, "shrinkToFit": true, "minFontSize": 30}]}]}]})");
  root.Write("assets/ads.json", R"({"titles": {"video": "Video advert"}})");
  root.Write("app/menu.h", "x = N_(\"HELLO\"); y = N_(\"Language: %s\");\n");
  root.Write("tests/menu_test.cpp", "x = N_(\"Only a test\");\n");
  // Only the script's contents count as code. The paragraph's marked text must be passed over, and
  // its lone apostrophe must not be taken for the start of a string that hides the script.
  root.Write("app/web/page.html",
             "<p>Don't read me: N_('No')</p>\n<script>\nshow(N_('Thanks'));\n</script>\n");
  std::vector<std::string> problems;
  const std::vector<PoEntry> entries = ExtractTexts(root.Path(), problems);
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
  std::vector<std::string> ids;
  for (const PoEntry& e : entries) ids.push_back(e.msgid);
  // The order matters, as the checks below go by index: 0 is HELLO, 2 the time format, 4 the
  // language format and 5 the page's text. The all-owned text comes before the time format
  // although the scene lists it after.
  EXPECT_EQ(ids, (std::vector<std::string>{"HELLO", "EVERY SKIN OWNED", "TIME {time}",
                                            "Video advert", "Language: %s", "Thanks"}))
      << "the level label, a balance, a star, the shop's OWNED, an object path and a format of "
         "a number alone stay out; tests are not read";
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].extractedComments,
            std::vector<std::string>{"Canvas/Title (in 2 scenes): box 400 x 100, size 60, shrinks to 30"});
  EXPECT_EQ(entries[0].references,
            (std::vector<std::string>{"assets/scenes/A.json", "app/menu.h"}));
  EXPECT_TRUE(entries[2].flags.count("python-brace-format"));
  EXPECT_TRUE(entries[4].flags.count("c-format"));
  EXPECT_TRUE(entries[0].flags.empty());
  EXPECT_EQ(entries[5].references, std::vector<std::string>{"app/web/page.html"});
}

TEST(MergeIntoPo, KeepsTranslationsAddsNewTextsAndSetsGoneOnesAside) {
  PoFile pot, po;
  // The template has no translations and an empty Language field, so any wording or language in
  // the merged file must come from the translator's side.
  ASSERT_EQ(ParsePo("msgid \"\"\nmsgstr \"Language: \\n\"\n\n#: a.json\nmsgid \"KEPT\"\nmsgstr \"\"\n\n"
                    "msgid \"NEW\"\nmsgstr \"\"\n\nmsgid \"FUZZY\"\nmsgstr \"\"\n\n"
                    "msgid \"BACK\"\nmsgstr \"\"\n",
                    "t.pot", pot),
            "");
  // Each entry meets the template in its own way: KEPT and FUZZY are still wanted, GONE and EMPTY
  // no longer are, and BACK was set aside earlier but is wanted again.
  ASSERT_EQ(ParsePo("msgid \"\"\nmsgstr \"Language: de\\n\"\n\n# mine\nmsgid \"KEPT\"\nmsgstr \"BEHALTEN\"\n\n"
                    "#, fuzzy\nmsgid \"FUZZY\"\nmsgstr \"UNSICHER\"\n\n"
                    "msgid \"GONE\"\nmsgstr \"WEG\"\n\nmsgid \"EMPTY\"\nmsgstr \"\"\n\n"
                    "#~ msgid \"BACK\"\n#~ msgstr \"ZURÜCK\"\n",
                    "de.po", po),
            "");
  const PoFile merged = MergeIntoPo(po, pot);
  // The header, the template's four texts and GONE make six. EMPTY is dropped, because it has no
  // translation worth setting aside.
  ASSERT_EQ(merged.entries.size(), 6u);
  EXPECT_EQ(merged.HeaderField("Language"), "de") << "the translator's header stays";
  struct Want {
    const char* msgid;
    const char* msgstr;
    bool fuzzy, obsolete;
  } want[] = {{"KEPT", "BEHALTEN", false, false}, {"NEW", "", false, false},
              {"FUZZY", "UNSICHER", true, false}, {"BACK", "ZURÜCK", false, false},
              {"GONE", "WEG", false, true}};
  // Entry 0 is the header, hence i + 1. The live texts follow in the template's order, and the one
  // set aside comes last.
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const PoEntry& e = merged.entries[i + 1];
    EXPECT_EQ(e.msgid, want[i].msgid);
    EXPECT_EQ(e.msgstr, want[i].msgstr) << want[i].msgid;
    EXPECT_EQ(e.flags.count("fuzzy") == 1, want[i].fuzzy) << want[i].msgid;
    EXPECT_EQ(e.obsolete, want[i].obsolete) << want[i].msgid;
  }
  EXPECT_EQ(merged.entries[1].references, std::vector<std::string>{"a.json"})
      << "references come from the template";
  // The translator's own remark survives even though the template's entry has none.
  EXPECT_EQ(merged.entries[1].translatorComments, std::vector<std::string>{"mine"});
}

}  // namespace
}  // namespace tj::texts
