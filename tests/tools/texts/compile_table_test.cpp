// A translator's file compiled into the game's table: what goes in, what is left to English,
// and the files the build refuses.
#include "tools/texts/compile_table.h"

#include <gtest/gtest.h>

#include "platform/texts/translator.h"

namespace tj::texts {
namespace {

// Runs small translator's files through the PO reader and the table compiler, then checks the
// outcome where the game would meet it. Accepted JSON is loaded into a Translator and looked up
// text by text. Refused bodies must give an error naming the file and leave the output string
// alone. The bodies all follow this one French UTF-8 header, so a case can clash with the header
// just by asking for another language code.
const std::string kHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// A parse error comes back before the compiler runs, so a refusal can come from either step. On
// success the result is empty and `json` holds the table.
std::string Compile(const std::string& body, std::string& json, const std::string& code = "fr") {
  PoFile po;
  const std::string parsed = ParsePo(kHeader + body, "fr.po", po);
  if (!parsed.empty()) return parsed;
  return CompileTable(po, code, "fr.po", json);
}

TEST(CompileTable, TranslatedTextsGoInTheRestStaysEnglish) {
  std::string json;
  ASSERT_EQ(Compile("msgid \"SKINS\"\nmsgstr \"PERSOS\"\n\n"
                    "msgid \"PLAY\"\nmsgstr \"\"\n\n"
                    "#, fuzzy\nmsgid \"RETRY\"\nmsgstr \"ENCORE\"\n\n"
                    "#, c-format\nmsgid \"Language: %s\"\nmsgstr \"Langue\xC2\xA0: %s\"\n\n"
                    "#~ msgid \"OLD\"\n#~ msgstr \"VIEUX\"\n",
                    json),
            "");
  Translator t;
  ASSERT_EQ(t.LoadTable(json, "fr.json"), "");
  EXPECT_EQ(t.Language(), "fr");
  // Only SKINS and the Language format count. The empty, the fuzzy and the obsolete entry are left
  // out, and looking them up gives the English back.
  EXPECT_EQ(t.Size(), 2u);
  EXPECT_EQ(t.Translate("SKINS"), "PERSOS");
  EXPECT_EQ(t.Translate("PLAY"), "PLAY");
  EXPECT_EQ(t.Translate("RETRY"), "RETRY") << "fuzzy: not yet";
  EXPECT_EQ(t.Translate("OLD"), "OLD");
  // The lookup gets the finished text, not the format: the language name stands where %s was and
  // is carried into the translation. The literal is split after \xA7 because a hex escape would
  // swallow the "a" of "ais" as another digit.
  EXPECT_EQ(t.Translate("Language: Fran\xC3\xA7" "ais"), "Langue\xC2\xA0: Fran\xC3\xA7" "ais");
}

TEST(CompileTable, RefusesWhatTheGameCouldNotShowAsMeant) {
  struct Case {
    const char* what;
    std::string body;
    std::string code;
  } cases[] = {
      {"a text every language keeps", "msgid \"Owned\"\nmsgstr \"Poss\xC3\xA9" "d\xC3\xA9\"\n", "fr"},
      {"the level label", "msgid \"LEVEL 3\"\nmsgstr \"NIVEAU 3\"\n", "fr"},
      {"plural forms", "msgid \"coin\"\nmsgid_plural \"coins\"\nmsgstr[0] \"pi\xC3\xA8" "ce\"\n", "fr"},
      {"a context", "msgctxt \"menu\"\nmsgid \"PLAY\"\nmsgstr \"JOUER\"\n", "fr"},
      {"not UTF-8", "msgid \"PLAY\"\nmsgstr \"J\\351UER\"\n", "fr"},
      {"a format's placeholder lost", "#, c-format\nmsgid \"%d COINS\"\nmsgstr \"PI\xC3\x88" "CES\"\n", "fr"},
      {"a language the game lacks", "msgid \"PLAY\"\nmsgstr \"JOUER\"\n", "ja"},
      {"English itself", "msgid \"PLAY\"\nmsgstr \"GO\"\n", "en"},
      {"a header of another language", "msgid \"PLAY\"\nmsgstr \"JOUER\"\n", "de"},
  };
  for (const Case& c : cases) {
    // A marker value, so a refusal that had already written part of a table would show.
    std::string json = "untouched";
    const std::string error = Compile(c.body, json, c.code);
    EXPECT_NE(error.find("fr.po"), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(json, "untouched") << c.what;
  }
  // The reader accepts this header; it is the compiler that insists on UTF-8, and its error names
  // the charset it wants.
  PoFile latin1;
  ASSERT_EQ(ParsePo("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
                    "fr.po", latin1),
            "");
  std::string json;
  EXPECT_NE(CompileTable(latin1, "fr", "fr.po", json).find("charset=UTF-8"), std::string::npos);
}

TEST(IsUtf8, WellFormedOnly) {
  EXPECT_TRUE(IsUtf8("ASCII"));
  EXPECT_TRUE(IsUtf8("\xD0\xA0\xD1\x83\xD1\x81"));
  EXPECT_TRUE(IsUtf8("\xE2\x9C\x93"));
  EXPECT_FALSE(IsUtf8("\xE9"));            // Latin-1
  EXPECT_FALSE(IsUtf8("\xD0"));            // cut short
  EXPECT_FALSE(IsUtf8("\xE2\x9C"));        // cut short
  EXPECT_FALSE(IsUtf8("\xC0\x80"));        // overlong
  EXPECT_FALSE(IsUtf8("\xD0\x41"));        // not a continuation
}

}  // namespace
}  // namespace tj::texts
