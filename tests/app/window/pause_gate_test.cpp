// When the window's game pauses and resumes: focus, background and foreground, and when the
// save file is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/pause_gate.h"

namespace tj::app {
namespace {

// Scripted window events are fed to a PauseGate one poll at a time, and both the state it settles
// in and the change it reports are checked. Focus, being out of sight and the open overlay each
// hold the game paused on their own, so it runs again only when the last of them clears. The gate
// carries its state from poll to poll, which makes the order of the polls part of each case.
// Writing the save file is reported apart from pausing, since either can happen without the other.
struct Poll {
  bool focusLost = false, focusGained = false, background = false, foreground = false;
  bool minimized = false, restored = false;
  // Matters only when focusLost and focusGained are both set, because the two flags don't tell
  // which came last. Rows with a lone focusGained leave it false and still expect a resume.
  bool focusNow = false;  // what the platform says of the focus, read for a mixed poll
};

// running is the state after the poll; the other three tell what that poll itself changed. A
// second focus loss therefore expects {false, false, false, false}: still paused, but nothing new
// to report.
struct Expect {
  bool running, paused, resumed, flush;
};

// The loop walks polls and indexes after with the same i, so a row needs an Expect for every Poll.
struct Case {
  const char* what;
  std::vector<Poll> polls;
  std::vector<Expect> after;  // one per poll
};

TEST(PauseGate, PausesOnFocusLossOrBackgroundAndResumesOnlyWhenBothAreBack) {
  // Minimising or entering the background writes the save file even when the game is already
  // paused: after a focus loss, minimising expects {false, false, false, true}. Minimised and
  // restored in one poll nets out to no pause, yet still writes.
  const Case cases[] = {
      {"focus lost writes the save file; regained runs again",
       {{.focusLost = true}, {.focusGained = true}},
       {{false, true, false, true}, {true, false, true, false}}},
      {"focus lost twice pauses and writes once",
       {{.focusLost = true}, {.focusLost = true}},
       {{false, true, false, true}, {false, false, false, false}}},
      {"minimised writes the save file and pauses; restored runs again",
       {{.minimized = true}, {.restored = true}},
       {{false, true, false, true}, {true, false, true, false}}},
      {"minimised while unfocused writes again, restored but unfocused stays paused",
       {{.focusLost = true}, {.minimized = true}, {.restored = true}, {.focusGained = true}},
       {{false, true, false, true},
        {false, false, false, true},
        {false, false, false, false},
        {true, false, true, false}}},
      {"minimised and restored in one poll still writes",
       {{.minimized = true, .restored = true}},
       {{true, false, false, true}}},
      {"background writes the save file and pauses",
       {{.background = true}, {.foreground = true}},
       {{false, true, false, true}, {true, false, true, false}}},
      {"back to the foreground but still unfocused stays paused",
       {{.focusLost = true}, {.background = true}, {.foreground = true}, {.focusGained = true}},
       {{false, true, false, true},
        {false, false, false, true},
        {false, false, false, false},
        {true, false, true, false}}},
      {"focus regained while in the background stays paused",
       {{.background = true}, {.focusGained = true}},
       {{false, true, false, true}, {false, false, false, false}}},
      {"lost and regained in one poll, focused now: no pause at all",
       {{.focusLost = true, .focusGained = true, .focusNow = true}},
       {{true, false, false, false}}},
      {"lost and regained in one poll, unfocused now",
       {{.focusLost = true, .focusGained = true, .focusNow = false}},
       {{false, true, false, true}}},
      {"a poll with nothing in it changes nothing, whatever the focus flag says",
       {{.focusNow = false}},
       {{true, false, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new gate for each row, so that a pause left by one row can't leak into the next.
    PauseGate gate;
    ASSERT_TRUE(gate.Running()) << "a fresh window runs";
    for (std::size_t i = 0; i < c.polls.size(); ++i) {
      SCOPED_TRACE("poll " + std::to_string(i));
      frame::WindowEvents e;
      e.focusLost = c.polls[i].focusLost;
      e.focusGained = c.polls[i].focusGained;
      e.enteringBackground = c.polls[i].background;
      e.enteredForeground = c.polls[i].foreground;
      e.minimized = c.polls[i].minimized;
      e.restored = c.polls[i].restored;
      const PauseGate::Change change = gate.Apply(e, c.polls[i].focusNow);
      EXPECT_EQ(gate.Running(), c.after[i].running);
      EXPECT_EQ(change.paused, c.after[i].paused);
      EXPECT_EQ(change.resumed, c.after[i].resumed);
      EXPECT_EQ(change.flush, c.after[i].flush);
    }
  }
}

// The overlay pauses without a write, but a focus loss under it still sets flush although paused
// stays false.
TEST(PauseGate, ThePauseOverlayStopsTheGameUntilClosedAndWritesNothing) {
  PauseGate gate;
  PauseGate::Change c = gate.SetMenuOpen(true);
  EXPECT_FALSE(gate.Running());
  EXPECT_TRUE(c.paused);
  EXPECT_FALSE(c.flush);

  // Focus coming and going under the overlay does not run the game.
  frame::WindowEvents e;
  e.focusLost = true;
  c = gate.Apply(e, false);
  EXPECT_FALSE(c.paused) << "already paused";
  EXPECT_TRUE(c.flush);
  // Without this reset focusLost would still be set, and the next poll would count as a mixed one
  // instead of a plain regain.
  e = {};
  e.focusGained = true;
  c = gate.Apply(e, true);
  EXPECT_FALSE(c.resumed);
  EXPECT_FALSE(gate.Running()) << "the overlay is still open";
  // OutOfSight is narrower than not Running: a game paused by its overlay must still be drawn.
  EXPECT_FALSE(gate.OutOfSight()) << "the overlay is drawn";

  // Focus came back earlier, so the overlay is the last thing holding the pause and closing it
  // reports the resume.
  c = gate.SetMenuOpen(false);
  EXPECT_TRUE(c.resumed);
  EXPECT_TRUE(gate.Running());
}

// The reverse order of the test above: the overlay goes first, and being minimised alone must keep
// the game paused.
TEST(PauseGate, ClosingTheOverlayWhileMinimisedDoesNotRunTheGame) {
  PauseGate gate;
  gate.SetMenuOpen(true);
  frame::WindowEvents e;
  e.minimized = true;
  gate.Apply(e, true);
  EXPECT_TRUE(gate.OutOfSight());
  EXPECT_FALSE(gate.SetMenuOpen(false).resumed);
  EXPECT_FALSE(gate.Running());
}

}  // namespace
}  // namespace tj::app
