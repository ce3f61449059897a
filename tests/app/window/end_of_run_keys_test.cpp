// EndOfRunKeys: which key presses which end-of-run button, and only once it has shown a moment.
#include "app/window/end_of_run_keys.h"

#include <gtest/gtest.h>

namespace tj::app {
namespace {

using Shown = EndOfRunKeys::Shown;
using frame::Control;

TEST(EndOfRunKeysTest, SpaceOrEnterPressTheShownButtonOnlyAfterTheDelay) {
  struct Case {
    const char* what;
    Shown shown;      // what shows from game time 10
    Control key;
    double at;        // game time of the key
    Shown pressed;
  };
  const double d = EndOfRunKeys::kDelaySeconds;
  const Case cases[] = {
      {"Space on RETRY after the delay", Shown::Retry, Control::Space, 10 + d, Shown::Retry},
      {"Enter on NEXT LEVEL after the delay", Shown::NextLevel, Control::Enter, 10 + d + 5,
       Shown::NextLevel},
      {"a late jump press, just as RETRY shows", Shown::Retry, Control::Space, 10 + d / 2,
       Shown::None},
      {"the same frame it shows", Shown::NextLevel, Control::Enter, 10, Shown::None},
      {"Up only ever jumps", Shown::Retry, Control::Up, 10 + d + 1, Shown::None},
      {"the controller's south button only ever jumps", Shown::Retry, Control::PadSouth,
       10 + d + 1, Shown::None},
      {"nothing shows: a jump key", Shown::None, Control::Space, 10 + d + 1, Shown::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EndOfRunKeys keys;
    keys.Watch(Shown::None, 0);
    keys.Watch(c.shown, 10);
    keys.Watch(c.shown, 10 + d / 4);  // still showing: the moment it came counts
    EXPECT_EQ(keys.Press(c.key, c.at), c.pressed);
  }
}

TEST(EndOfRunKeysTest, TheDelayStartsAgainWhenWhatShowsChanges) {
  const double d = EndOfRunKeys::kDelaySeconds;
  EndOfRunKeys keys;
  keys.Watch(Shown::Retry, 10);
  keys.Watch(Shown::None, 20);  // a retry: the fresh level shows neither
  keys.Watch(Shown::Retry, 30);
  EXPECT_EQ(keys.Press(Control::Space, 30 + d / 2), Shown::None);
  EXPECT_EQ(keys.Press(Control::Space, 30 + d), Shown::Retry);
}

}  // namespace
}  // namespace tj::app
