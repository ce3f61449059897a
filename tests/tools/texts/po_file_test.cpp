// PO files: what the reader takes from a translator's file, what it refuses with the line, and
// the writer's output read back the same.
#include "tools/texts/po_file.h"

#include <gtest/gtest.h>

namespace tj::texts {
namespace {

const char* const kFile = R"(# German texts.
msgid ""
msgstr ""
"Language: de\n"
"Content-Type: text/plain; charset=UTF-8\n"

# checked by Anna
#. Canvas/TapHint: box 900 x 120
#: assets/scenes/Level01.json
#: app/window/pause_menu.h:40 app/window/pause_menu.h:41
msgid "TAP TO JUMP"
msgstr "TIPPEN ZUM SPRINGEN"

#, fuzzy, c-format
#| msgid "Language %s"
msgid "Language: %s"
msgstr "Sprache %s"

msgid ""
"+500 COINS\n"
"NEXT LEVEL"
msgstr "+500 M\303\234NZEN\n"
"N\303\204CHSTES LEVEL"
msgid "SAY \"HI\"\t\\"
msgstr ""

#~ msgid "OLD"
#~ msgstr "ALT"
)";

TEST(PoFile, ReadsEntriesCommentsFlagsAndEscapes) {
  PoFile po;
  ASSERT_EQ(ParsePo(kFile, "de.po", po), "");
  // The header, four live entries and the obsolete one, in file order; the indices below rely on
  // it.
  ASSERT_EQ(po.entries.size(), 6u);
  EXPECT_EQ(po.HeaderField("Language"), "de");
  EXPECT_EQ(po.HeaderField("Content-Type"), "text/plain; charset=UTF-8");
  EXPECT_EQ(po.HeaderField("Plural-Forms"), "");

  const PoEntry& tap = po.entries[1];
  EXPECT_EQ(tap.msgid, "TAP TO JUMP");
  EXPECT_EQ(tap.msgstr, "TIPPEN ZUM SPRINGEN");
  EXPECT_EQ(tap.translatorComments, std::vector<std::string>{"checked by Anna"});
  EXPECT_EQ(tap.extractedComments, std::vector<std::string>{"Canvas/TapHint: box 900 x 120"});
  // One place from the first reference line and two from the second, which are split at the space.
  EXPECT_EQ(tap.references.size(), 3u);
  // The line of the entry's msgid, not of the comments above it.
  EXPECT_EQ(tap.line, 11);
  EXPECT_TRUE(tap.Translated());

  const PoEntry& language = po.entries[2];
  EXPECT_TRUE(language.flags.count("fuzzy"));
  EXPECT_TRUE(language.flags.count("c-format"));
  EXPECT_FALSE(language.Translated()) << "a fuzzy translation waits for its translator";

  EXPECT_EQ(po.entries[3].msgid, "+500 COINS\nNEXT LEVEL");
  // Octal 303 234 is C3 9C in hex, the two UTF-8 bytes of one letter. The expected literal is
  // split before CHSTES because C would be read as a further hex digit.
  EXPECT_EQ(po.entries[3].msgstr, "+500 M\xC3\x9CNZEN\nN\xC3\x84" "CHSTES LEVEL")
      << "octal escapes are bytes";
  EXPECT_EQ(po.entries[4].msgid, "SAY \"HI\"\t\\") << "an entry with no blank line before it";
  EXPECT_FALSE(po.entries[4].Translated());
  EXPECT_TRUE(po.entries[5].obsolete);
  // It has a translation, but an obsolete entry does not count as translated.
  EXPECT_FALSE(po.entries[5].Translated());
}

TEST(PoFile, WritesWhatItReadsBack) {
  PoFile po;
  ASSERT_EQ(ParsePo(kFile, "de.po", po), "");
  const std::string written = WritePo(po);
  PoFile again;
  ASSERT_EQ(ParsePo(written, "again.po", again), "") << written;
  ASSERT_EQ(again.entries.size(), po.entries.size());
  for (std::size_t i = 0; i < po.entries.size(); ++i) {
    // `line` is not compared, since it tells where an entry stood in its own file.
    const PoEntry &a = po.entries[i], &b = again.entries[i];
    EXPECT_EQ(a.msgid, b.msgid);
    EXPECT_EQ(a.msgstr, b.msgstr);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.references, b.references);
    EXPECT_EQ(a.extractedComments, b.extractedComments);
    EXPECT_EQ(a.translatorComments, b.translatorComments);
    EXPECT_EQ(a.obsolete, b.obsolete);
  }
  EXPECT_EQ(WritePo(again), written) << "writing is stable";
}

TEST(PoFile, RefusesMalformedLinesWithTheirNumber) {
  struct Case {
    const char* what;
    const char* text;
    const char* where;
  } cases[] = {
      {"a msgid with no msgstr", "msgid \"A\"\n\nmsgid \"B\"\nmsgstr \"\"\n", "de.po:2:"},
      {"an unknown keyword", "msgid \"A\"\nmsgtxt \"B\"\n", "de.po:2:"},
      {"an unquoted string", "msgid A\nmsgstr \"\"\n", "de.po:1:"},
      {"a quote left open", "msgid \"A\nmsgstr \"\"\n", "de.po:1:"},
      {"a quote inside", "msgid \"A\"B\"\nmsgstr \"\"\n", "de.po:1:"},
      {"a string with nothing before it", "\"A\"\n", "de.po:1:"},
      {"a bad escape", "msgid \"A\\q\"\nmsgstr \"\"\n", "de.po:1:"},
      {"msgstr first", "msgstr \"A\"\n", "de.po:1:"},
  };
  for (const Case& c : cases) {
    PoFile po;
    const std::string error = ParsePo(c.text, "de.po", po);
    // rfind from position 0 matches only a prefix, so an empty error, meaning the text was
    // accepted, fails here too.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace tj::texts
