// The window's events into the frame's input state: mouse, touches, jump keys, split clicks,
// the advert's close button and the pause; and a click on a real button through the runtime.
#include "app/window/input_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_input.h"
#include "tests/platform/ui/click_recorder.h"

namespace tj::app {
namespace {

using Type = frame::InputEvent::Type;

// Builds a mouse or touch event. The finger id of -1 is for mouse events; touch cases pass an id
// of their own.
frame::InputEvent Ev(Type type, glm::vec2 at = {0, 0}, std::int64_t finger = -1) {
  frame::InputEvent e;
  e.type = type;
  e.canvas = at;
  e.fingerId = finger;
  return e;
}

// A key event carries no position of its own, which is why the router has to decide what pointer
// its frame shows.
frame::InputEvent Key(frame::Control control, bool down = true) {
  frame::InputEvent e;
  e.type = down ? Type::ControlDown : Type::ControlUp;
  e.control = control;
  return e;
}

// The rectangle for a 1080 by 1920 canvas, passed to Route in each frame here though it matters
// only when the target is an advert.
const frame::CanvasRect kClose =
    frame::AdCloseButtonRect(1080, 1920);  // x 890..1040, y 1730..1880

// One frame as the window loop runs it: the state is cleared of the last frame's presses,
// then the router fills it.
class RouterTest : public ::testing::Test {
 protected:
  // New events join whatever earlier frames left waiting, so Frame({}) is how a test lets a
  // deferred press or release come through.
  InputRouter::Outcome Frame(std::vector<frame::InputEvent> events,
                             InputRouter::Target target = InputRouter::Target::Game) {
    in_.BeginFrame();
    router_.Queue(events);
    return router_.Route(in_, target, kClose);
  }

  // Kept across Frame calls, because the waiting events, the held buttons and the finger numbers
  // must carry over from one frame to the next.
  InputRouter router_;
  InputState in_;
};

TEST_F(RouterTest, MouseClickIsDownHeldThenUp) {
  Frame({Ev(Type::MouseMove, {10, 20}), Ev(Type::MouseDown, {100, 200})});
  EXPECT_TRUE(in_.pointerDown);
  EXPECT_TRUE(in_.pointerHeld);
  EXPECT_FALSE(in_.pointerUp);
  EXPECT_TRUE(in_.mousePresent);
  // The press brings its own position, which replaces that of the move before it in the same
  // frame.
  EXPECT_EQ(in_.mousePosition, glm::vec2(100, 200));

  Frame({});
  EXPECT_FALSE(in_.pointerDown) << "a press is reported in one frame only";
  EXPECT_TRUE(in_.pointerHeld);

  Frame({Ev(Type::MouseUp, {110, 210})});
  EXPECT_TRUE(in_.pointerUp);
  EXPECT_FALSE(in_.pointerHeld);
  EXPECT_EQ(in_.mousePosition, glm::vec2(110, 210));
}

// Down and up are separate flags for a frame, so a press and its release in one frame would leave
// nothing held and could be missed. The router lets one through and keeps the rest in order.
TEST_F(RouterTest, PressesAndReleasesOfOnePollAreSpreadOverFramesSoNoTapIsLost) {
  struct Expect {
    bool down, up, held;
  };
  // Two quick clicks that arrived in one poll: four frames, each tap seen down then up.
  Frame({Ev(Type::MouseDown, {1, 1}), Ev(Type::MouseUp, {1, 1}), Ev(Type::MouseDown, {2, 2}),
         Ev(Type::MouseUp, {2, 2})});
  // The first row is the frame already run above, which is why the loop runs a new one only from i
  // = 1. Rows 0 and 1 are the first click, rows 2 and 3 the second, and the last row shows that
  // nothing is repeated.
  const Expect expected[] = {{true, false, true},
                             {false, true, false},
                             {true, false, true},
                             {false, true, false},
                             {false, false, false}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    if (i > 0) Frame({});
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(in_.pointerDown, expected[i].down);
    EXPECT_EQ(in_.pointerUp, expected[i].up);
    EXPECT_EQ(in_.pointerHeld, expected[i].held);
  }
  EXPECT_EQ(in_.mousePosition, glm::vec2(2, 2));
  EXPECT_EQ(router_.PendingCount(), 0u);
}

TEST_F(RouterTest, MovesAfterADeferredReleaseWaitForItToKeepTheOrder) {
  // The release must wait a frame, and the move behind it waits too. Letting the move overtake
  // would show the press at (9, 9) instead of (1, 1). In the next frame both are applied, so the
  // position ends at the later one.
  Frame({Ev(Type::MouseDown, {1, 1}), Ev(Type::MouseUp, {5, 5}), Ev(Type::MouseMove, {9, 9})});
  EXPECT_EQ(in_.mousePosition, glm::vec2(1, 1));
  Frame({});
  EXPECT_TRUE(in_.pointerUp);
  EXPECT_EQ(in_.mousePosition, glm::vec2(9, 9));
}

TEST_F(RouterTest, TouchesReportPhasesWithSmallReusedIdsAndHideTheMouse) {
  Frame({Ev(Type::MouseMove, {5, 5})});
  ASSERT_TRUE(in_.mousePresent);

  // The large id from the system becomes 0, the first free number. The move in the same frame
  // updates the position but must not turn Began into Moved, or the game would miss the start of
  // the touch.
  Frame({Ev(Type::TouchDown, {100, 100}, 7001), Ev(Type::TouchMove, {120, 100}, 7001)});
  ASSERT_EQ(in_.touches.size(), 1u);
  EXPECT_EQ(in_.touches[0].fingerId, 0);
  EXPECT_EQ(in_.touches[0].phase, TouchPhase::Began) << "still its first frame";
  EXPECT_EQ(in_.touches[0].position, glm::vec2(120, 100));
  EXPECT_TRUE(in_.pointerDown) << "a touch that begins presses the pointer, as on a phone";
  EXPECT_TRUE(in_.pointerHeld);
  EXPECT_FALSE(in_.mousePresent) << "a touch frame has no mouse pointer";

  // Finger 7001 sends nothing this frame, yet it stays in the list: a held touch is reported in
  // each frame until it ends.
  Frame({Ev(Type::TouchDown, {300, 300}, 42)});
  ASSERT_EQ(in_.touches.size(), 2u);
  EXPECT_EQ(in_.touches[0].phase, TouchPhase::Stationary) << "held, not moved";
  EXPECT_EQ(in_.touches[1].fingerId, 1);
  EXPECT_EQ(in_.touches[1].phase, TouchPhase::Began);

  // An ended touch stays in the list for the frame of its release, so the game can see the Ended
  // phase and the last position.
  Frame({Ev(Type::TouchUp, {130, 100}, 7001), Ev(Type::TouchMove, {310, 300}, 42)});
  ASSERT_EQ(in_.touches.size(), 2u);
  EXPECT_EQ(in_.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(in_.touches[0].position, glm::vec2(130, 100));
  EXPECT_EQ(in_.touches[1].phase, TouchPhase::Moved);
  EXPECT_TRUE(in_.pointerUp);
  EXPECT_TRUE(in_.pointerHeld) << "the second finger is still down";

  // Finger 7001 is now gone and its number 0 is free. The list keeps the order of arrival, so
  // finger 42 with number 1 comes before the new finger with number 0; code must look up fingerId
  // and not trust the index.
  Frame({Ev(Type::TouchDown, {50, 50}, 9)});
  ASSERT_EQ(in_.touches.size(), 2u);
  EXPECT_EQ(in_.touches[0].fingerId, 1);
  EXPECT_EQ(in_.touches[1].fingerId, 0) << "the lowest free number goes to a new finger";

  // Both releases fit in one frame because neither finger was pressed in it.
  Frame({Ev(Type::TouchUp, {310, 300}, 42), Ev(Type::TouchUp, {50, 50}, 9)});
  EXPECT_FALSE(in_.pointerHeld);
  Frame({});
  EXPECT_TRUE(in_.touches.empty());
  EXPECT_TRUE(in_.mousePresent) << "with no finger down the mouse counts again";
  // The mouse position from the first frame is remembered through all the touch frames.
  EXPECT_EQ(in_.mousePosition, glm::vec2(5, 5));
}

TEST_F(RouterTest, JumpKeysAreATapOnFreeSpaceWhereverTheMouseIs) {
  using frame::Control;
  for (Control key : {Control::Space, Control::Enter, Control::Up, Control::PadSouth}) {
    SCOPED_TRACE(static_cast<int>(key));
    InputRouter router;
    InputState in;
    // The mouse is moved first so that there is a position to hide. If the key press showed it, a
    // jump with the mouse resting on a button would also click that button.
    router.Queue({Ev(Type::MouseMove, {400, 500}), Key(key)});
    router.Route(in, InputRouter::Target::Game, kClose);
    EXPECT_TRUE(in.pointerDown);
    EXPECT_TRUE(in.pointerHeld);
    EXPECT_FALSE(in.mousePresent) << "the key's frame has no pointer to hit a button with";

    in.BeginFrame();
    // The release frame hides the mouse as well, since a click is finished on release.
    router.Queue({Key(key, false)});
    router.Route(in, InputRouter::Target::Game, kClose);
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_FALSE(in.mousePresent);

    // No event arrives here, so the mouse must come back from the remembered position without a
    // new move.
    in.BeginFrame();
    router.Route(in, InputRouter::Target::Game, kClose);
    EXPECT_TRUE(in.mousePresent) << "the mouse is back once the key's frames are over";
    EXPECT_EQ(in.mousePosition, glm::vec2(400, 500));
  }
}

TEST_F(RouterTest, KeysThatDoNotJumpAreNothingToTheGame) {
  using frame::Control;
  for (Control key : {Control::Escape, Control::Down, Control::Left, Control::Right,
                      Control::PadStart, Control::PadEast, Control::PadUp}) {
    SCOPED_TRACE(static_cast<int>(key));
    InputRouter router;
    InputState in;
    // Press and release come in one poll and neither sets a flag, so keys of this kind leave no
    // trace in the pointer state.
    router.Queue({Key(key), Key(key, false)});
    router.Route(in, InputRouter::Target::Game, kClose);
    EXPECT_FALSE(in.pointerDown);
    EXPECT_FALSE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
  }
}

TEST_F(RouterTest, SeveralJumpKeysHeldAreOneButtonDownUntilTheLastComesUp) {
  using frame::Control;
  // Two key presses may share a frame, unlike a key and a mouse press, because they act as one
  // button: the first to go down presses it and the last to come up releases it.
  Frame({Key(Control::Space), Key(Control::Up)});
  EXPECT_TRUE(in_.pointerDown);
  Frame({Key(Control::Space, false)});
  EXPECT_FALSE(in_.pointerUp) << "Up is still down";
  EXPECT_TRUE(in_.pointerHeld);
  Frame({Key(Control::Up, false)});
  EXPECT_TRUE(in_.pointerUp);
  // Enter was not down, so its release must not count as another key coming up.
  Frame({Key(Control::Enter, false)});
  EXPECT_FALSE(in_.pointerUp) << "a release never pressed is nothing";
}

TEST_F(RouterTest, AKeyPressAndAMousePressNeverShareAFrame) {
  using frame::Control;
  // Either order: the second press waits, so neither borrows the other's pointer.
  Frame({Ev(Type::MouseMove, {100, 100}), Key(Control::Space), Ev(Type::MouseDown, {100, 100})});
  EXPECT_TRUE(in_.pointerDown);
  EXPECT_FALSE(in_.mousePresent);
  Frame({});
  EXPECT_TRUE(in_.pointerDown) << "the mouse press came a frame later";
  EXPECT_TRUE(in_.mousePresent);

  InputRouter router;
  InputState in;
  // The reverse order: the mouse press keeps its frame and its pointer, and the key is the one
  // left in the queue.
  router.Queue({Ev(Type::MouseDown, {100, 100}), Key(Control::Enter)});
  router.Route(in, InputRouter::Target::Game, kClose);
  EXPECT_TRUE(in.mousePresent);
  EXPECT_EQ(router.PendingCount(), 1u) << "the key waits for a frame of its own";
}

TEST_F(RouterTest, AJumpKeyLetGoWhileTheMouseIsHeldLeavesTheMousePressAlone) {
  using frame::Control;
  Frame({Ev(Type::MouseDown, {100, 100})});
  // The pointer is already held by the mouse when the key goes down, so the two overlap. The key's
  // release must not end the hold, because the mouse button still keeps it.
  Frame({Key(Control::Space)});
  Frame({Key(Control::Space, false)});
  EXPECT_FALSE(in_.pointerUp) << "the mouse button is still down";
  EXPECT_TRUE(in_.pointerHeld);
  Frame({Ev(Type::MouseUp, {100, 100})});
  EXPECT_TRUE(in_.pointerUp);
  // The final release belongs to the mouse, so its frame shows the pointer and a button under it
  // can be clicked.
  EXPECT_TRUE(in_.mousePresent);
}

TEST_F(RouterTest, OnlyAPressOnTheCloseButtonReachesTheAdvertAndNothingReachesTheGame) {
  struct Case {
    const char* what;
    std::vector<frame::InputEvent> events;
    bool closes;
  };
  // The edges belong to the button: x 1040, y 1880 is its far corner and closes, while x 889 is
  // one unit left of 890 and does not. Only presses count, so a release or a move over the button
  // leaves the advert open.
  const Case cases[] = {
      {"click inside", {Ev(Type::MouseDown, {900, 1800}), Ev(Type::MouseUp, {900, 1800})}, true},
      {"on the rim", {Ev(Type::MouseDown, {1040, 1880})}, true},
      {"just outside", {Ev(Type::MouseDown, {889, 1800})}, false},
      {"a release alone", {Ev(Type::MouseUp, {900, 1800})}, false},
      {"a move over it", {Ev(Type::MouseMove, {900, 1800})}, false},
      {"a touch inside", {Ev(Type::TouchDown, {1000, 1750}, 3)}, true},
      {"a touch elsewhere", {Ev(Type::TouchDown, {540, 960}, 3)}, false},
      {"Space with the mouse over it: no key reaches an advert",
       {Ev(Type::MouseMove, {950, 1800}), Key(frame::Control::Space)},
       false},
      {"Enter with the mouse over it",
       {Ev(Type::MouseMove, {950, 1800}), Key(frame::Control::Enter)},
       false},
      {"a controller's south button", {Key(frame::Control::PadSouth)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh router for each case, so a button left down by one row cannot affect the next.
    InputRouter router;
    InputState in;
    router.Queue(c.events);
    // The close request is returned from Route and not written into the input state, so the game's
    // input stays empty even when the advert is closed.
    EXPECT_EQ(router.Route(in, InputRouter::Target::Advert, kClose).closeAdvert, c.closes);
    EXPECT_FALSE(in.pointerDown);
    EXPECT_FALSE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_FALSE(in.mousePresent);
    EXPECT_TRUE(in.touches.empty());
    EXPECT_EQ(router.PendingCount(), 0u) << "an advert takes the whole poll";
  }
}

TEST_F(RouterTest, APressHeldWhenAnAdvertOrPauseCameEndsWithNoReleaseForTheGame) {
  for (InputRouter::Target away : {InputRouter::Target::Advert, InputRouter::Target::Nobody}) {
    SCOPED_TRACE(away == InputRouter::Target::Advert ? "advert" : "paused");
    InputRouter router;
    InputState in;
    // One mouse press and one touch, so that the ending of both kinds is tested together.
    router.Queue({Ev(Type::MouseDown, {10, 10}), Ev(Type::TouchDown, {20, 20}, 1)});
    router.Route(in, InputRouter::Target::Game, kClose);
    ASSERT_TRUE(in.pointerHeld);

    in.BeginFrame();
    // No event comes in, yet the hold ends: the change of target alone is enough. Otherwise the
    // game would still see a held press after the advert or the pause.
    router.Route(in, away, kClose);
    EXPECT_FALSE(in.pointerHeld);

    in.BeginFrame();
    // The player lets go only after the game is back. These releases have lost their presses, and
    // passing them on would finish a click that the game no longer knows about.
    router.Queue({Ev(Type::MouseUp, {10, 10}), Ev(Type::TouchUp, {20, 20}, 1)});
    router.Route(in, InputRouter::Target::Game, kClose);
    EXPECT_FALSE(in.pointerUp) << "the game never saw these presses go on";
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_TRUE(in.touches.empty());

    in.BeginFrame();
    // Dropping the old presses must not leave the mouse marked as down, or this new press would be
    // ignored.
    router.Queue({Ev(Type::MouseDown, {30, 30})});
    router.Route(in, InputRouter::Target::Game, kClose);
    EXPECT_TRUE(in.pointerDown) << "the next press is the game's again";
  }
}

TEST_F(RouterTest, APressWhilePausedIsNoTapAfterwards) {
  // The press is consumed while nobody listens and is not kept for later, so neither the following
  // frame nor its late release gives the game anything.
  Frame({Ev(Type::MouseDown, {10, 10})}, InputRouter::Target::Nobody);
  Frame({});
  EXPECT_FALSE(in_.pointerDown);
  EXPECT_FALSE(in_.pointerHeld);
  Frame({Ev(Type::MouseUp, {10, 10})});
  EXPECT_FALSE(in_.pointerUp);
}

TEST_F(RouterTest, AFloodOfEventsIsCappedNotQueuedWithoutEnd) {
  std::vector<frame::InputEvent> burst;
  // Even numbers press and odd ones release, so the burst is 200 complete clicks from a single
  // poll.
  for (int i = 0; i < 400; ++i) {
    burst.push_back(Ev(i % 2 == 0 ? Type::MouseDown : Type::MouseUp, {1, 1}));
  }
  router_.Queue(burst);
  // Each press or release takes a frame of its own, so an unlimited queue would go on playing old
  // clicks long after the player stopped.
  EXPECT_EQ(router_.PendingCount(), InputRouter::kMaxPending);
  int taps = 0;
  // At one event a frame even all 400 would be through before 600 frames; the bound only stops the
  // test from running for ever if the queue fails to drain.
  for (int frame = 0; frame < 600 && router_.PendingCount() > 0; ++frame) {
    in_.BeginFrame();
    router_.Route(in_, InputRouter::Target::Game, kClose);
    taps += in_.pointerDown ? 1 : 0;
  }
  // Half of the kept events are presses, and each must be seen as a tap of its own. The cap
  // shortens the burst without merging the clicks that remain.
  EXPECT_EQ(taps, static_cast<int>(InputRouter::kMaxPending / 2));
}

// Through the real runtime and its UI hit test: what the router hands on clicks a button.
class RouterButtonTest : public test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // With anchor and pivot at the corner the button covers x 100 to 300 and y 100 to 200, so the
    // point (150, 150) used below lies inside it. The click target is the button's own object,
    // where the recorder component sits.
    ASSERT_EQ(LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "position": [100, 100, 0], "components": [
        {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [200, 100]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Canvas/Play", "component": "UiTestClickRecorder",
                                        "handler": "OnFirstClick"}]},
        {"type": "UiTestClickRecorder"}]}]}])"),
              "");
    Frames();
  }

  // Writes straight into the runtime's input state and then lets the runtime run, so the routed
  // input is there when the UI does its hit test. An empty poll gives a waiting release its turn.
  void Poll(std::vector<frame::InputEvent> events, InputRouter::Target target) {
    router_.Queue(events);
    router_.Route(rt->Input(), target, kClose);
    Frames();
  }

  InputRouter router_;
};

TEST_F(RouterButtonTest, AQuickClickInOnePollClicksOnceAndNotUnderAnAdvert) {
  const std::vector<frame::InputEvent> click = {Ev(Type::MouseDown, {150, 150}),
                                                 Ev(Type::MouseUp, {150, 150})};
  // The press goes through in the first poll and the release in the second, which completes the
  // click. The third shows that the click is not repeated.
  Poll(click, InputRouter::Target::Game);
  Poll({}, InputRouter::Target::Game);
  Poll({}, InputRouter::Target::Game);
  EXPECT_EQ(test::ClickRecorder::Calls(), std::vector<std::string>{"Play.first"});

  // The advert consumes both events at once, so the game's poll after it finds nothing waiting
  // that could click the button late.
  Poll(click, InputRouter::Target::Advert);
  Poll({}, InputRouter::Target::Game);
  EXPECT_EQ(test::ClickRecorder::Calls().size(), 1u) << "the advert covered the button";

  // Like the mouse click, the touch needs two polls, one for its beginning and one for its end.
  // The count of 2 includes the mouse click from above.
  const std::vector<frame::InputEvent> tap = {Ev(Type::TouchDown, {150, 150}, 5),
                                               Ev(Type::TouchUp, {150, 150}, 5)};
  Poll(tap, InputRouter::Target::Game);
  Poll({}, InputRouter::Target::Game);
  EXPECT_EQ(test::ClickRecorder::Calls().size(), 2u) << "a quick touch clicks it too";
}

TEST_F(RouterButtonTest, SpaceWithTheMouseOverAButtonClicksNothing) {
  Poll({Ev(Type::MouseMove, {150, 150}), Key(frame::Control::Space)}, InputRouter::Target::Game);
  Poll({Key(frame::Control::Space, false)}, InputRouter::Target::Game);
  Poll({}, InputRouter::Target::Game);
  // The id -1 asks about the mouse pointer. Being over the button proves that the position was
  // right for a click, so the empty record below is due to the key's frames hiding the mouse.
  EXPECT_TRUE(rt->Ui().IsPointerOverElement(-1)) << "the mouse rests on the button";
  EXPECT_TRUE(test::ClickRecorder::Calls().empty());
}

}  // namespace
}  // namespace tj::app
