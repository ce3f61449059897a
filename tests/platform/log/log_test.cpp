// The debug log's record of its lines: every line in order, whether it is read between the
// writes or only at the end, and nothing of what came before a clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"

namespace tj {
namespace {

using Lines = std::vector<std::string>;

TEST(DebugLogTest, KeepsEveryLineInOrderHoweverItIsRead) {
  const std::string longLine(5000, 'x');  // more than the room taken up front
  struct Case {
    const char* name;
    Lines writes;
    bool readAfterEach;
  };
  const Case cases[] = {
      {"nothing written", {}, false},
      {"read at the end", {"Hit floor", "", "Hit Finish Line"}, false},
      {"read after each line", {"one", "", "three", "four"}, true},
      {"a line longer than the room", {"before", longLine, "after"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugLog log;
    log.SetSink(DebugLog::Sink::CaptureOnly);
    Lines expected;
    for (const std::string& line : c.writes) {
      log.Write(line);
      expected.push_back(line);
      if (c.readAfterEach) {
        EXPECT_EQ(log.Lines(), expected);
      }
    }
    EXPECT_EQ(log.Lines(), expected);
  }
}

TEST(DebugLogTest, AClearForgetsTheLinesBeforeIt) {
  DebugLog log;
  log.SetSink(DebugLog::Sink::CaptureOnly);
  log.Write("first");
  log.Write("second");
  EXPECT_EQ(log.Lines(), (Lines{"first", "second"}));
  log.Write("unread");
  log.Clear();
  EXPECT_TRUE(log.Lines().empty());
  log.Write("third");
  EXPECT_EQ(log.Lines(), Lines{"third"});
}

TEST(DebugLogTest, AForwardedLineIsKeptToo) {
  DebugLog log;
  Lines forwarded;
  log.SetForward([&forwarded](std::string_view line) { forwarded.emplace_back(line); });
  log.Write("to the runner");
  EXPECT_EQ(forwarded, Lines{"to the runner"});
  EXPECT_EQ(log.Lines(), Lines{"to the runner"});
}

}  // namespace
}  // namespace tj
