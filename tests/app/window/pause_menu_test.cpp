// The pause overlay: which event resumes, quits or moves the focus ring, and what it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/pause_menu.h"

namespace tj::app {
namespace {

using Type = frame::InputEvent::Type;
using frame::Control;
using Action = PauseMenu::Action;

// Feeds hand-made key, mouse and touch events to PauseMenu and checks the action that comes back,
// the focused button and the items drawn. The helpers build the events and aim pointers by asking
// a menu for a button's rectangle; Feed hands the events to Handle one by one. A menu has to be
// opened before it answers or draws, and where the map button or a language name is wanted it is
// set before Open. Rectangles depend on the canvas size and on whether the map shows, so aiming,
// handling and drawing must agree on both.
constexpr glm::vec2 kCanvas{1080, 1920};

frame::InputEvent Key(Control c, bool down = true) {
  frame::InputEvent e;
  e.type = down ? Type::ControlDown : Type::ControlUp;
  e.control = c;
  return e;
}

// The finger id ties a lift to its press: touches 4 and 5 below are told apart by it, while mouse
// events keep the default -1.
frame::InputEvent Pointer(Type type, glm::vec2 at, std::int64_t finger = -1) {
  frame::InputEvent e;
  e.type = type;
  e.canvas = at;
  e.fingerId = finger;
  return e;
}

// Asks a freshly made menu, which has no map button, so these points hold only for menus without
// the map. A rectangle at x 100 and 200 wide gives x 200.
glm::vec2 Centre(int item) {
  const frame::CanvasRect r = PauseMenu().RectOf(item, kCanvas);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// Keeps the last action other than None, so a None that follows does not wipe out an earlier Quit.
// A case that expects None therefore proves that not one of its events acted.
Action Feed(PauseMenu& menu, const std::vector<frame::InputEvent>& events) {
  Action last = Action::None;
  for (const frame::InputEvent& e : events) {
    const Action a = menu.Handle(e, kCanvas);
    if (a != Action::None) last = a;
  }
  return last;
}

TEST(PauseMenu, EventsResumeQuitOrDoNothing) {
  struct Case {
    const char* what;
    std::vector<frame::InputEvent> events;
    Action expected;
  };
  // The focus starts on Resume and the order is Resume, Quit, language: two downs reach the
  // language button and a third stays there. A pointer acts only when press and release fall on
  // the same button and, for touches, come from the same finger.
  const Case cases[] = {
      {"Escape again", {Key(Control::Escape)}, Action::Resume},
      {"the controller's Start", {Key(Control::PadStart)}, Action::Resume},
      {"the controller's east button", {Key(Control::PadEast)}, Action::Resume},
      {"Enter on the first focus", {Key(Control::Enter)}, Action::Resume},
      {"south button on the first focus", {Key(Control::PadSouth)}, Action::Resume},
      {"d-pad down then south", {Key(Control::PadDown), Key(Control::PadSouth)}, Action::Quit},
      {"arrow down then Space", {Key(Control::Down), Key(Control::Space)}, Action::Quit},
      {"down twice: the language button",
       {Key(Control::PadDown), Key(Control::PadDown), Key(Control::PadSouth)},
       Action::NextLanguage},
      {"down past the last stays on it",
       {Key(Control::Down), Key(Control::Down), Key(Control::Down), Key(Control::Enter)},
       Action::NextLanguage},
      {"a click on the language button",
       {Pointer(Type::MouseDown, Centre(PauseMenu::kLanguage)),
        Pointer(Type::MouseUp, Centre(PauseMenu::kLanguage))},
       Action::NextLanguage},
      {"up before the first stays on it",
       {Key(Control::PadUp), Key(Control::PadSouth)},
       Action::Resume},
      {"down then up", {Key(Control::Down), Key(Control::Up), Key(Control::Enter)}, Action::Resume},
      {"a release alone", {Key(Control::Enter, false)}, Action::None},
      {"a click on Quit",
       {Pointer(Type::MouseDown, Centre(PauseMenu::kQuit)),
        Pointer(Type::MouseUp, Centre(PauseMenu::kQuit))},
       Action::Quit},
      {"a click on Resume",
       {Pointer(Type::MouseDown, Centre(PauseMenu::kResume)),
        Pointer(Type::MouseUp, Centre(PauseMenu::kResume))},
       Action::Resume},
      {"pressed on Quit, let go on Resume",
       {Pointer(Type::MouseDown, Centre(PauseMenu::kQuit)),
        Pointer(Type::MouseUp, Centre(PauseMenu::kResume))},
       Action::None},
      {"a click beside the buttons", {Pointer(Type::MouseDown, {20, 20}), Pointer(Type::MouseUp, {20, 20})},
       Action::None},
      {"a release with no press", {Pointer(Type::MouseUp, Centre(PauseMenu::kQuit))}, Action::None},
      {"a tap on Quit",
       {Pointer(Type::TouchDown, Centre(PauseMenu::kQuit), 4),
        Pointer(Type::TouchUp, Centre(PauseMenu::kQuit), 4)},
       Action::Quit},
      {"a second finger's lift is not the first's",
       {Pointer(Type::TouchDown, Centre(PauseMenu::kQuit), 4),
        Pointer(Type::TouchDown, Centre(PauseMenu::kQuit), 5),
        Pointer(Type::TouchUp, Centre(PauseMenu::kQuit), 5)},
       Action::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new menu for each case, so that neither a moved focus nor a press still held, like finger
    // 4 in the last case, reaches the next one.
    PauseMenu menu;
    menu.Open();
    EXPECT_EQ(Feed(menu, c.events), c.expected);
  }
}

TEST(PauseMenu, AClosedMenuTakesNothingAndReopensWithTheFocusOnResume) {
  PauseMenu menu;
  // Escape resumes an open menu, so None here shows that the closed state swallows it.
  EXPECT_EQ(menu.Handle(Key(Control::Escape), kCanvas), Action::None);
  menu.Open();
  // The focus has to leave Resume first, or finding it there after reopening would prove nothing.
  Feed(menu, {Key(Control::PadDown)});
  EXPECT_EQ(menu.Focus(), PauseMenu::kQuit);
  menu.Close();
  menu.Open();
  EXPECT_EQ(menu.Focus(), PauseMenu::kResume);
}

TEST(PauseMenu, TheMouseOverAButtonMovesTheFocusRing) {
  PauseMenu menu;
  menu.Open();
  Feed(menu, {Pointer(Type::MouseMove, Centre(PauseMenu::kQuit))});
  EXPECT_EQ(menu.Focus(), PauseMenu::kQuit);
  Feed(menu, {Pointer(Type::MouseMove, {5, 5})});
  EXPECT_EQ(menu.Focus(), PauseMenu::kQuit) << "off the buttons the focus stays";
}

TEST(PauseMenu, TheVeilDimsTheGameAndHidesAnAdvertWhole) {
  struct Case {
    const char* what;
    bool overAdvert;
    // Out of 255: at 190 about a quarter of the game still shows through, at 255 nothing does.
    std::uint8_t alpha;
  };
  for (const Case& c : {Case{"over the game: the level shows dimmed", false, 190},
                        Case{"over an advert: nothing of it shows", true, 255}}) {
    SCOPED_TRACE(c.what);
    PauseMenu menu;
    menu.Open();
    std::vector<frame::UiItem> items;
    menu.Collect(kCanvas, items, c.overAdvert);
    ASSERT_FALSE(items.empty());
    // Relies on Collect adding the veil before anything else.
    const frame::UiItem& veil = items.front();
    EXPECT_EQ(veil.color.a, c.alpha);
    EXPECT_TRUE(veil.x <= 0 && veil.y <= 0 && veil.w >= kCanvas.x && veil.h >= kCanvas.y)
        << "the whole canvas";
    EXPECT_TRUE(veil.sprite.empty()) << "a plain rect, not a rounded one";
  }
}

TEST(PauseMenu, DrawsAVeilTheTitleEveryButtonAndOneRingAroundTheFocus) {
  // The usual canvas, a taller one and a wider one, since the layout is worked out from the size
  // passed in.
  for (glm::vec2 canvas : {kCanvas, glm::vec2{1080, 2400}, glm::vec2{1706, 1920}}) {
    SCOPED_TRACE(std::to_string(canvas.x) + "x" + std::to_string(canvas.y));
    PauseMenu menu;
    std::vector<frame::UiItem> items;
    menu.Collect(canvas, items);
    EXPECT_TRUE(items.empty()) << "nothing while closed";

    menu.Open();
    // Moves the focus from Resume to Quit, the button the ring is looked for around at the end.
    menu.Handle(Key(Control::Down), canvas);
    menu.Collect(canvas, items);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().w, canvas.x) << "the veil covers the canvas";
    EXPECT_EQ(items.front().h, canvas.y);
    std::vector<std::string> texts;
    for (const frame::UiItem& item : items) {
      if (item.kind == frame::UiItem::Kind::Text) texts.push_back(item.text);
      // Everything lies on the canvas.
      EXPECT_GE(item.x, 0);
      EXPECT_GE(item.y, 0);
      EXPECT_LE(item.x + item.w, canvas.x);
      EXPECT_LE(item.y + item.h, canvas.y);
    }
    // Fixes the order as well as the words: title first, then the buttons from the top down.
    // English is the name shown when SetLanguageName was not called.
    EXPECT_EQ(texts, (std::vector<std::string>{"Paused", "Resume", "Quit", "Language: English"}));

    const frame::CanvasRect quit = PauseMenu::ButtonRect(PauseMenu::kQuit, canvas);
    const frame::CanvasRect resume = PauseMenu::ButtonRect(PauseMenu::kResume, canvas);
    // y grows upwards and marks a rectangle's lower edge, so Quit's top edge, y + h, has to stay
    // under Resume's y.
    EXPECT_LT(quit.y + quit.h, resume.y) << "Quit below Resume, apart";
    const frame::CanvasRect language = menu.RectOf(PauseMenu::kLanguage, canvas);
    // With a gap of 40 and the language button's top at 500, Quit would have to start above 540.
    EXPECT_LT(language.y + language.h + PauseMenu::kButtonGap, quit.y)
        << "the language button below Quit, further apart";
    int rings = 0;
    for (const frame::UiItem& item : items) {
      // A ring is an image that reaches past Quit on all four sides: with Quit from x 300 to 780,
      // one from 290 to 790 counts. The width test keeps out anything as wide as the canvas, as
      // the veil is.
      if (item.kind == frame::UiItem::Kind::Image && item.x < quit.x && item.y < quit.y &&
          item.x + item.w > quit.x + quit.w && item.y + item.h > quit.y + quit.h &&
          item.w < canvas.x) {
        ++rings;
      }
    }
    EXPECT_EQ(rings, 1) << "the ring frames the focused Quit";
  }
}

// With the extras the map sits between "Resume" and "Quit", by keys and by pointer alike.
TEST(PauseMenu, TheMapButtonBetweenResumeAndQuit) {
  struct Case {
    const char* what;
    std::vector<frame::InputEvent> events;
    Action expected;
  };
  PauseMenu probe;
  probe.ShowMap(true);
  // Centre would aim at a menu without the map, where Quit is the second button and not the third,
  // so the points come from a menu that shows it.
  auto centre = [&](int item) {
    const frame::CanvasRect r = probe.RectOf(item, kCanvas);
    return glm::vec2{r.x + r.w / 2, r.y + r.h / 2};
  };
  // The order is now Resume, Map, Quit, language, so each button after Resume but the map needs
  // one more down than before.
  const Case cases[] = {
      {"down once then Enter", {Key(Control::Down), Key(Control::Enter)}, Action::Map},
      {"down twice then Enter", {Key(Control::Down), Key(Control::Down), Key(Control::Enter)}, Action::Quit},
      {"down three times: the language button, last",
       {Key(Control::Down), Key(Control::Down), Key(Control::Down), Key(Control::Enter)},
       Action::NextLanguage},
      {"down past the end",
       {Key(Control::Down), Key(Control::Down), Key(Control::Down), Key(Control::Down),
        Key(Control::Enter)},
       Action::NextLanguage},
      {"a click on the map",
       {Pointer(Type::MouseDown, centre(PauseMenu::kMap)), Pointer(Type::MouseUp, centre(PauseMenu::kMap))},
       Action::Map},
      {"a tap on quit, now the third",
       {Pointer(Type::TouchDown, centre(PauseMenu::kQuit), 2), Pointer(Type::TouchUp, centre(PauseMenu::kQuit), 2)},
       Action::Quit},
  };
  for (const Case& c : cases) {
    PauseMenu menu;
    menu.ShowMap(true);
    menu.Open();
    EXPECT_EQ(Feed(menu, c.events), c.expected) << c.what;
  }
  // ButtonRect is called without a menu and cannot know of the map, so it is asked by place: the
  // map must take place 1 and push Quit to place 2.
  EXPECT_EQ(probe.RectOf(PauseMenu::kMap, kCanvas).y, PauseMenu::ButtonRect(1, kCanvas).y);
  EXPECT_EQ(probe.RectOf(PauseMenu::kQuit, kCanvas).y, PauseMenu::ButtonRect(2, kCanvas).y);
  PauseMenu menu;
  menu.ShowMap(true);
  menu.Open();
  Feed(menu, {Key(Control::Down)});
  EXPECT_EQ(menu.Focus(), PauseMenu::kMap);
  std::vector<frame::UiItem> drawn;
  menu.Collect(kCanvas, drawn);
  int labels = 0;
  for (const frame::UiItem& item : drawn) labels += item.text == "Map" ? 1 : 0;
  EXPECT_EQ(labels, 1);
}

// The language button names the language in use; the label is English until drawn, so that
// the table of the language in use translates it with the name in it. It stays last, with the
// map shown or not.
TEST(PauseMenu, TheLanguageButtonNamesTheLanguageInUse) {
  for (bool map : {false, true}) {
    PauseMenu menu;
    menu.ShowMap(map);
    menu.SetLanguageName("Deutsch");
    menu.Open();
    std::vector<frame::UiItem> items;
    menu.Collect(kCanvas, items);
    ASSERT_FALSE(items.empty());
    // Holds only while the language label is the last item Collect adds; anything drawn after it
    // would be read here instead.
    EXPECT_EQ(items.back().text, "Language: Deutsch") << map;
    EXPECT_EQ(items.back().y, menu.RectOf(PauseMenu::kLanguage, kCanvas).y) << map;
    EXPECT_LT(menu.RectOf(PauseMenu::kLanguage, kCanvas).y, menu.RectOf(PauseMenu::kQuit, kCanvas).y);
  }
}

}  // namespace
}  // namespace tj::app
