// Scenario scripts: one idea of whitespace, bounded input, and the executable's refusals of
// script sources and flags it cannot use.
#include "app/headless/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/save_lock.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

using headless::Op;
using headless::ParseScript;

// The parsed commands in a form two scripts can be compared by.
std::string Summary(const headless::ParseResult& r) {
  std::ostringstream s;
  // The error comes first, so the summary of a script that parsed starts with a bar.
  s << r.error;
  for (const auto& c : r.commands) {
    // The line number is left out: scripts are compared by what they do, not by where each command
    // stands.
    s << "|" << static_cast<int>(c.op) << " " << c.count << " " << c.seconds << " " << c.path
      << " " << c.property << " " << c.value << " " << c.position.x << "," << c.position.y;
  }
  return s.str();
}

TEST(ScriptWhitespace, LinesOfOnlyWhitespaceAreBlankWhateverTheirCharacters) {
  for (const char* blank : {"\v", "\f", "\r", "\r\r", " \t\v\f\r ", "\v# comment", "\f\f\f\f"}) {
    // Printed with escapes, since the raw control characters would be invisible in a failure
    // message.
    SCOPED_TRACE(testing::PrintToString(std::string(blank)));
    headless::ParseResult r = ParseScript(std::string(blank) + "\nframes 2\n", "s");
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(r.commands.size(), 1u);
    // The blank line yields no command but still counts, so errors in later lines point to the
    // right place.
    EXPECT_EQ(r.commands[0].line, 2);
  }
}

TEST(ScriptWhitespace, AnyWhitespaceSeparatesWordsAndACrlfScriptIsTheSameScript) {
  const std::string lf =
      "frames 3\nwait 0.5\ntap 10 20\ntouch 1 5 6 began\nprint Player position\n"
      "prefs set CoinAmount -4\nads error no fill  here\nads finish video skipped\nquit\n";
  std::string crlf, odd;
  // Two rewrites of the same script: one changes only the line ends, the other also turns each
  // space into a tab and a vertical tab and puts a form feed before the line end.
  for (char ch : lf) {
    crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    odd += ch == ' ' ? std::string("\t\v") : ch == '\n' ? std::string("\f\r\n") : std::string(1, ch);
  }
  const std::string expected = Summary(ParseScript(lf, "s"));
  // Without this check, two scripts that failed in the same way would compare as equal.
  EXPECT_EQ(expected.find('|'), 0u) << "the script parses: " << expected;
  EXPECT_EQ(Summary(ParseScript(crlf, "s")), expected);
  EXPECT_EQ(ParseScript(crlf, "s").commands[6].path, "no fill  here")
      << "an advert error message keeps its inner spaces, not the line's end";
  // Inner runs of whitespace in the message come out as written, so only compare the rest.
  headless::ParseResult r = ParseScript(odd, "s");
  ASSERT_EQ(r.error, "");
  // The two spaces inside the advert message become four other characters here, so the summaries
  // would differ; the count and a few fields are compared instead.
  ASSERT_EQ(r.commands.size(), 9u);
  EXPECT_EQ(r.commands[3].op, Op::Touch);
  EXPECT_EQ(r.commands[3].property, "began");
  EXPECT_EQ(r.commands[5].value, -4);
}

TEST(ScriptBounds, OverlongLinesAndScriptsAreRefusedWithAClearMessage) {
  // The second line is 4104 characters: 6 for the command, 4096 letters and 2 at the end.
  headless::ParseResult longLine =
      ParseScript("frames 1\nprint " + std::string(headless::kMaxLineBytes, 'a') + " x\n", "s");
  EXPECT_NE(longLine.error.find("s:2: a line is at most 4096 characters"), std::string::npos)
      << longLine.error;
  // The first line was good, yet nothing of it is handed over: a refused script gives no commands
  // at all.
  EXPECT_TRUE(longLine.commands.empty());

  // Each line is valid and short, so only the total size can be the reason for the refusal.
  std::string huge;
  while (huge.size() <= headless::kMaxScriptBytes) huge += "frames 0\n";
  headless::ParseResult big = ParseScript(huge, "s");
  EXPECT_NE(big.error.find("s: a script is at most 4 MiB"), std::string::npos) << big.error;
  EXPECT_TRUE(big.commands.empty());

  // 4095 spaces and one letter make exactly 4096, the line break not counted. The complaint must
  // be about the word, not the length.
  headless::ParseResult edge = ParseScript(std::string(headless::kMaxLineBytes - 1, ' ') + "x\n", "s");
  EXPECT_NE(edge.error.find("unknown command \"x\""), std::string::npos)
      << "a line of exactly the limit is parsed: " << edge.error;
}

TEST(ScriptBounds, ControlCharactersInARefusedLineAreSpelledOut) {
  // Printed raw, the escape sequence in this line would clear the user's terminal. The message
  // must show the codes as text, without the carriage return that belongs to the line end.
  headless::ParseResult r = ParseScript(std::string("jump\x01\x1b[2J\r\n"), "s");
  EXPECT_NE(r.error.find("(in \"jump\\x01\\x1b[2J\")"), std::string::npos) << r.error;
}

// googletest builds this anew for each test, so every test gets its own empty folder.
struct ScriptSourceTest : ::testing::Test {
  TempDir dir;
  // Passed along with file names, where standard input should play no part.
  std::istringstream noInput;
  std::string text;
};

TEST_F(ScriptSourceTest, ARegularFileAndStandardInputAreRead) {
  dir.Write("s.txt", "frames 1\r\nquit\r\n");
  EXPECT_EQ(headless::ReadScriptSource((dir.Path() / "s.txt").string(), noInput, text), "");
  // Reading leaves the line ends as they are; making sense of them is the parser's work.
  EXPECT_EQ(text, "frames 1\r\nquit\r\n");
  std::istringstream in("scene\n");
  EXPECT_EQ(headless::ReadScriptSource("-", in, text), "");
  EXPECT_EQ(text, "scene\n");
}

TEST_F(ScriptSourceTest, FoldersDevicesPipesMissingAndOversizedFilesAreRefused) {
  // Nobody opens the other end of this pipe, so a plain blocking open for reading would hang the
  // test. The kind of file has to be checked first.
  ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);
  {
    // The inner block closes the file, so all its bytes are written out before the size is
    // checked.
    std::ofstream big(dir.Path() / "big.txt");
    big << std::string(headless::kMaxScriptBytes + 1, '#');
  }
  // /dev/zero never ends, so reading it until the end of the file would not return.
  struct Case {
    std::string source;
    const char* fault;
  } cases[] = {
      {dir.Path().string(), "is a folder, not a file"},
      {"/dev/zero", "is not a regular file"},
      {(dir.Path() / "pipe").string(), "is not a regular file"},  // and returns at once
      {(dir.Path() / "absent.txt").string(), "cannot read the script"},
      {(dir.Path() / "big.txt").string(), "is over 4 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string err = headless::ReadScriptSource(c.source, noInput, text);
    EXPECT_NE(err.find(c.source), std::string::npos) << err;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
    // A refused source leaves no partial text behind for a caller to run.
    EXPECT_EQ(text, "");
  }
  // A stream does not tell its size beforehand, so the limit is checked here apart from the file
  // case, with one byte too many.
  std::istringstream flood(std::string(headless::kMaxScriptBytes + 1, '#'));
  EXPECT_NE(headless::ReadScriptSource("-", flood, text).find("on standard input is over 4 MiB"),
            std::string::npos);
}

#ifdef TAPJUMP_BINARY
TEST(GameCommandLine, ScriptsAndFlagsItCannotUseAreUsageErrorsInOneLine) {
  TempDir dir;
  const std::string save = (dir.Path() / "save").string();
  struct Case {
    std::vector<std::string> args;
    const char* fault;
  } cases[] = {
      {{"--headless", "--script", dir.Path().string()}, "is a folder, not a file"},
      {{"--headless", "--script", "/dev/zero"}, "is not a regular file"},
      {{"--headless", "--level", "0x2"}, "decimal digits"},
      {{"--headless", "--level", "2.0"}, "decimal digits"},
      {{"--headless", "--level", "0100"}, "--level 100: the game has"},  // decimal, not octal
      {{"--headless", "--scene", ""}, "a scene name cannot be empty"},
  };
  for (Case& c : cases) {
    // Added last, so each case keeps its flag and value in places 1 and 2 for the trace below, and
    // no run touches a real save.
    c.args.insert(c.args.end(), {"--save-dir", save});
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    GameRun o = RunGame(c.args, dir.Path());
    // Status 2 marks a usage error, and the empty output shows that nothing was played.
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find(c.fault), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
  }
  // Whitespace-only lines of any kind, on standard input.
  GameRun o = RunGame({"--headless", "--script", "-", "--save-dir", save}, dir.Path(),
                      "\v\n\r\r\n\f\nscene\r\n");
  EXPECT_EQ(o.status, 0) << o.err;
  // Only the last line is a command; the three before it must neither fail nor print.
  EXPECT_EQ(o.out, "scene Level01 0\n");
}

TEST(GameCommandLine, ASecondCopyOnALockedSaveFolderSaysSoAndRunsWithoutSaving) {
  TempDir dir;
  const std::filesystem::path folder = dir.Path() / "save";
  GameRun first = RunGame({"--headless", "--script", "-", "--save-dir", folder.string()},
                          dir.Path(), "prefs set CoinAmount 7\nquit\n");
  // The first copy has to finish before the lock is taken below, otherwise it could not have
  // written the 7.
  ASSERT_EQ(first.status, 0) << first.err;
  // Held by the test process until the end of the test, so both game runs below meet it.
  SaveFolderLock other(folder);  // another copy of the game, running
  ASSERT_EQ(other.GetState(), SaveFolderLock::State::Held);
  GameRun second = RunGame({"--headless", "--script", "-", "--save-dir", folder.string()},
                           dir.Path(), "prefs\nprefs set CoinAmount 99\nquit\n");
  EXPECT_EQ(second.status, 0);
  // The value is printed before the script changes it to 99, so it can only come from the save on
  // disk.
  EXPECT_EQ(second.out, "prefs CoinAmount = 7\n") << "it still reads the save";
  EXPECT_NE(second.err.find("is in use by another copy of the game; this copy runs without saving"),
            std::string::npos)
      << second.err;
  // One line break means one warning, with no further complaint when the coin amount is set.
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
  GameRun reset = RunGame({"--headless", "--reset-progress", "--save-dir", folder.string()},
                          dir.Path());
  // Playing on without saving is acceptable, but a reset that cannot write has failed, hence a
  // status other than 0.
  EXPECT_EQ(reset.status, 1);
  EXPECT_NE(reset.err.find("not resetting"), std::string::npos) << reset.err;
  // The default is 0, so 7 shows that the save is still there and that neither the 99 nor the
  // reset reached it.
  EXPECT_EQ(SaveStore(folder).GetInt("CoinAmount", 0), 7) << "the save is as the first copy left it";
}

TEST(GameCommandLine, WithNoFolderForTheSaveTheHeadlessGameSaysOnceItIsKeptInMemory) {
  TempDir dir;
  const std::string save = (dir.Path() / "save").string();
  struct Case {
    const char* name;
    std::vector<std::string> env;
    bool inMemory;
  } cases[] = {
      {"no HOME and an empty TAPJUMP_SAVE_DIR", {"HOME=", "XDG_DATA_HOME=", "TAPJUMP_SAVE_DIR="}, true},
      {"a TAPJUMP_SAVE_DIR", {"HOME=", "XDG_DATA_HOME=", "TAPJUMP_SAVE_DIR=" + save}, false},
  };
  // The cases share one folder and their order matters: the run kept in memory comes first, while
  // the save folder does not exist yet. After the second case the check for its absence would
  // fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No --save-dir here, so the environment alone decides. The script changes the save twice,
    // with frames in between, to show that the notice is not repeated.
    GameRun o = RunGame({"--headless", "--script", "-"}, dir.Path(),
                        "prefs set CoinAmount 7\nframes 3\nprefs set CoinAmount 8\nquit\n", c.env);
    EXPECT_EQ(o.status, 0) << o.err;
    const std::size_t said = o.err.find("the save is kept in memory for this run only");
    EXPECT_EQ(said != std::string::npos, c.inMemory) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), c.inMemory ? 1 : 0) << o.err;
    // The folder appears only when the environment names it.
    EXPECT_EQ(std::filesystem::exists(save), !c.inMemory);
  }
}

TEST(GameCommandLine, ALockFileThatCannotBeALockMeansRunningWithoutSavingAndNoReset) {
  TempDir dir;
  const std::filesystem::path folder = dir.Path() / "save";
  GameRun first = RunGame({"--headless", "--script", "-", "--save-dir", folder.string()},
                          dir.Path(), "prefs set CoinAmount 7\nquit\n");
  ASSERT_EQ(first.status, 0) << first.err;
  // The name must be free before a folder can take it. The save beside it stays, so the runs below
  // still have something to protect.
  std::filesystem::remove(folder / SaveFolderLock::kFileName);
  std::filesystem::create_directory(folder / SaveFolderLock::kFileName);
  GameRun second = RunGame({"--headless", "--script", "-", "--save-dir", folder.string()},
                           dir.Path(), "prefs set CoinAmount 99\nquit\n");
  EXPECT_EQ(second.status, 0);
  EXPECT_NE(second.err.find("progress.lock is a folder"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("this copy runs without saving"), std::string::npos) << second.err;
  // The cause and its consequence are told together in a single line.
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
  GameRun reset = RunGame({"--headless", "--reset-progress", "--save-dir", folder.string()},
                          dir.Path());
  EXPECT_EQ(reset.status, 1);
  EXPECT_NE(reset.err.find("not resetting"), std::string::npos) << reset.err;
  // The 99 was never written and the reset changed nothing, although no other copy was running.
  EXPECT_EQ(SaveStore(folder).GetInt("CoinAmount", 0), 7);
}
#endif

}  // namespace
}  // namespace tj::test
