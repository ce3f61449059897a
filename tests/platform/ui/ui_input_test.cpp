// The UI hit test for mouse and touches, rect placement, fill clamping, button clicks and
// the load checks of click bindings.
#include "platform/ui/ui_input.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/load/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "tests/platform/ui/click_recorder.h"

namespace tj::test {
namespace {

// An object with a UiRect whose bottom-left corner sits at (x, y) (anchor and pivot at the
// bottom-left), the given further components and, in `more`, further object keys.
std::string Placed(const char* name, int x, int y, int w, int h, const std::string& components,
                   const std::string& more = "") {
  // The UiRect goes in first, so it is component 0 and whatever `components` names follows it.
  // `components` is a bare comma-separated list of JSON objects without brackets, and `more` holds
  // whole keys without a trailing comma, since the separators are added here only when the text is
  // not empty. Nothing is escaped, so names must be plain text. Directly under the canvas, x 100,
  // y 100, w 100, h 100 covers (100, 100) to (200, 200).
  return "{\"name\": \"" + std::string(name) + "\", \"position\": [" + std::to_string(x) + ", " +
         std::to_string(y) + ", 0], " + more + (more.empty() ? "" : ", ") +
         "\"components\": [{\"type\": \"UiRect\", \"anchor\": [0, 0], \"pivot\": [0, 0], " +
         "\"size\": [" + std::to_string(w) + ", " + std::to_string(h) + "]}" +
         (components.empty() ? "" : ", ") + components + "]}";
}

// Joins ready-made JSON objects in the order given. That order matters to the tests, because a
// later sibling lies on top of an earlier one and takes its hits. An empty list gives a canvas
// with an empty "children" array.
std::string CanvasWith(const std::vector<std::string>& children) {
  std::string list;
  for (const std::string& c : children) list += (list.empty() ? "" : ", ") + c;
  return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + list + "]}";
}

// Loads one scene in which each element under the canvas has a 100 x 100 square of its own, so
// that a point picks out one element and a wrong answer can be traced to one property of it.
class UiHitTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    LoadHitScene();
  }
  // Kept apart from SetUp so that a test which changes the scene can load it afresh for each case.
  // It returns void because ASSERT_EQ needs that; a failed load ends this function but not the
  // caller.
  void LoadHitScene() {
    const std::string image = R"({"type": "Image"})";
    // Each child differs from "Img" in one respect: a Text in place of the image, raycastTarget
    // off, inactive itself, inactive through its parent, or no graphic at all. "World" carries an
    // image too but stands beside the canvas, not under it. "Group" has no UiRect and so passes
    // the canvas's rect on, which puts "Inner" at (900, 100) to (1000, 200).
    const std::string canvas = CanvasWith({
        Placed("Img", 100, 100, 100, 100, image),
        Placed("Label", 300, 100, 100, 100, R"({"type": "Text", "text": "hi"})"),
        Placed("Deco", 500, 100, 100, 100, R"({"type": "Image", "raycastTarget": false})"),
        Placed("Quiet", 100, 300, 100, 100, R"({"type": "Text", "raycastTarget": false})"),
        Placed("Hidden", 700, 100, 100, 100, image, R"("active": false)"),
        R"({"name": "Group", "active": false, "children": [)" +
            Placed("Inner", 900, 100, 100, 100, image) + "]}",
        Placed("Bare", 300, 300, 100, 100, ""),
    });
    ASSERT_EQ(LoadObjects("[" + canvas + ", " + Placed("World", 100, 500, 100, 100, image) + "]"),
              "");
  }
};

TEST_F(UiHitTest, MouseIsOverOnlyActiveElementsThatTakeHits) {
  struct Case {
    const char* what;
    glm::vec2 at;
    bool over;
  };
  // Both rims belong to the element: "Img" spans 100 to 200 on each axis, so (100, 100) and (200,
  // 200) count as hits while x = 200.5 does not. The misses at "Deco", "Quiet", "Hidden", "Inner"
  // and "Bare" lie in the middle of their squares, so the rim rule plays no part in them.
  const Case cases[] = {
      {"inside an image", {150, 150}, true},
      {"an image's bottom-left rim", {100, 100}, true},
      {"an image's top-right rim", {200, 200}, true},
      {"just right of an image", {200.5f, 150}, false},
      {"a text label", {350, 150}, true},
      {"an image with raycastTarget false", {550, 150}, false},
      {"a text with raycastTarget false", {150, 350}, false},
      {"an inactive image", {750, 150}, false},
      {"an image under an inactive parent", {950, 150}, false},
      {"a rect with no image, text or button", {350, 350}, false},
      {"an image not under a canvas", {150, 550}, false},
      {"empty canvas", {50, 50}, false},
  };
  for (const Case& c : cases) {
    // The answer belongs to a frame, so the pointer has to be placed before the frame runs and the
    // question asked after it. The id -1 stands for the mouse; touches are asked for by their
    // finger id.
    MouseAt(c.at);
    Frames();
    EXPECT_EQ(rt->Ui().IsPointerOverElement(-1), c.over) << c.what;
  }
}

TEST_F(UiHitTest, TouchesAnswerByFingerIdForThisFrameOnly) {
  rt->Input().mousePresent = false;
  // Finger ids are labels and not indexes: ids 3 and 7 sit at places 0 and 1 of the list, so a
  // lookup by place would give wrong answers here. Finger 7 is over "Deco", whose raycastTarget is
  // false.
  rt->Input().touches = {{3, TouchPhase::Began, {150, 150}}, {7, TouchPhase::Moved, {550, 150}}};
  Frames();
  EXPECT_TRUE(rt->Ui().IsPointerOverElement(3)) << "finger 3 is on the image";
  EXPECT_FALSE(rt->Ui().IsPointerOverElement(7)) << "finger 7 is on an element that takes no hits";
  EXPECT_FALSE(rt->Ui().IsPointerOverElement(5)) << "no finger 5 this frame";
  EXPECT_FALSE(rt->Ui().IsPointerOverElement(-1)) << "no mouse is present";

  Frames();  // the touches have gone
  EXPECT_FALSE(rt->Ui().IsPointerOverElement(3));
}

TEST_F(UiHitTest, ActivatingAndDeactivatingTakesEffectNextFrame) {
  MouseAt({750, 150});
  Frames();
  ASSERT_FALSE(rt->Ui().IsPointerOverElement(-1));
  // "Hidden" spans (700, 100) to (800, 200), so the mouse has been over it all along and needs no
  // move. When the canvas is switched off further down, "Hidden" itself stays active, which shows
  // that the state of the objects above an element counts as well.
  Obj("Canvas/Hidden").SetActive(true);
  Frames();
  EXPECT_TRUE(rt->Ui().IsPointerOverElement(-1));
  Obj("Canvas").SetActive(false);
  Frames();
  EXPECT_FALSE(rt->Ui().IsPointerOverElement(-1)) << "an inactive canvas hides all its UI";
}

TEST_F(UiHitTest, ObjectsAddedMovedAndDestroyedAtRunTimeAreHitWhereTheyNowAre) {
  // Each change comes after frames that hit-tested the scene as it was loaded.
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    glm::vec2 at;
    bool overBefore, overAfter;
  };
  // The copy lands at (100, 400) to (200, 500), so (150, 450) goes from empty to hit. "World"
  // keeps its numbers when it moves under the canvas and covers (100, 500) to (200, 600). "Deco"
  // still has raycastTarget false after its change; it is the button that takes the hit. Once
  // "World" is a canvas its own position and UiRect no longer count: its image fills the screen,
  // so (50, 50), outside the old square, is hit.
  const Case cases[] = {
      {"a copy of an image under the canvas",
       [](Scene& s) { s.Copy(*s.Find("Canvas/Img"), {100, 400, 0}, glm::vec3(0)); },
       {150, 450}, false, true},
      {"a destroyed image", [](Scene& s) { s.Destroy(*s.Find("Canvas/Img")); }, {150, 150}, true,
       false},
      {"an image moved under an inactive group",
       [](Scene& s) { ASSERT_TRUE(s.Find("Canvas/Img")->SetParent(s.Find("Canvas/Group"))); },
       {150, 150}, true, false},
      {"an image moved from the world under the canvas",
       [](Scene& s) { ASSERT_TRUE(s.Find("World")->SetParent(s.Find("Canvas"))); }, {150, 550},
       false, true},
      {"an image given a button that takes the hit",
       [](Scene& s) { s.Find("Canvas/Deco")->AddComponent<Button>(); }, {550, 150}, false, true},
      {"an object of the world made a canvas of its own",
       [](Scene& s) { s.Find("World")->AddComponent<Canvas>(); }, {50, 50}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each change alters the scene for good, so each case begins with a fresh one. Without this
    // the second case would destroy "Img" and the third would look for it in vain.
    LoadHitScene();
    MouseAt(c.at);
    Frames(2);
    ASSERT_EQ(rt->Ui().IsPointerOverElement(-1), c.overBefore);
    c.change(*rt->ActiveScene());
    // One frame must be enough for the change to show. A hit test that went on using what it had
    // gathered from the loaded scene would still give the `overBefore` answer here.
    Frames();
    EXPECT_EQ(rt->Ui().IsPointerOverElement(-1), c.overAfter);
  }
}

TEST_F(UiHitTest, WithNoMouseAndNoTouchNothingIsUnderAPointer) {
  MouseAt({150, 150});
  Frames();
  ASSERT_TRUE(rt->Ui().IsPointerOverElement(-1));
  // The mouse position is left over "Img", so the change to false comes from `mousePresent` alone.
  // Finger 0 is asked for as well, since a finger id that has no touch must answer false too.
  rt->Input().mousePresent = false;
  Frames();
  EXPECT_FALSE(rt->Ui().IsPointerOverElement(-1));
  EXPECT_FALSE(rt->Ui().IsPointerOverElement(0));
}

// ---- placement ----

class UiRectPlacement : public UiFixture {};

TEST_F(UiRectPlacement, CentreFollowsAnchorPivotSizeAndLocalPosition) {
  // The canvas is given an odd position and scale that must have no effect: if they counted, the
  // centres of the elements below it would all shift. "Fill" has no UiRect, and "Loose" has one
  // but no canvas above it.
  ASSERT_EQ(LoadObjects(R"([
    {"name": "Canvas", "position": [500, 500, 0], "scale": [3, 3, 1],
     "components": [{"type": "Canvas"}], "children": [
      {"name": "Middle", "components": [{"type": "UiRect"}]},
      {"name": "TopRight", "position": [-10, -20, 0], "components": [
        {"type": "UiRect", "anchor": [1, 1], "pivot": [1, 1], "size": [200, 100]}]},
      {"name": "TopLeft", "position": [40, -100, 0], "components": [
        {"type": "UiRect", "anchor": [0, 1], "pivot": [0, 0.5], "size": [300, 80]}]},
      {"name": "Panel", "position": [100, 200, 0], "components": [
        {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [400, 400]}], "children": [
        {"name": "Corner", "components": [{"type": "UiRect", "anchor": [1, 1], "size": [50, 50]}]},
        {"name": "Fill"}
      ]},
      {"name": "Big", "position": [100, 200, 0], "scale": [2, 2, 1], "components": [
        {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [400, 400]}], "children": [
        {"name": "Small", "position": [10, 10, 0], "components": [
          {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [50, 50]}]}
      ]}
    ]},
    {"name": "Loose", "components": [{"type": "UiRect"}]}
  ])"),
            "");
  struct Case {
    const char* path;
    glm::vec2 centre;
  };
  // "TopLeft" puts its pivot at (0 + 40, 1920 - 100) = (40, 1820); with pivot (0, 0.5) it spans x
  // 40 to 340 and y 1780 to 1860, so its centre is (190, 1820). "Small" starts at (100 + 2 * 10,
  // 200 + 2 * 10) = (120, 220) and is 2 * 50 = 100 wide and high, so its centre is (170, 270).
  const Case cases[] = {
      {"Canvas", {540, 960}},               // the canvas ignores its own transform
      {"Canvas/Middle", {540, 960}},        // defaults: centred 100 x 100
      {"Canvas/TopRight", {970, 1850}},     // min (1080 - 10 - 200, 1920 - 20 - 100)
      {"Canvas/TopLeft", {190, 1820}},      // pivot point (40, 1820), 300 x 80
      {"Canvas/Panel", {300, 400}},         // (100, 200) to (500, 600)
      {"Canvas/Panel/Corner", {500, 600}},  // centred on the parent's top-right corner
      {"Canvas/Panel/Fill", {300, 400}},    // no UiRect: the parent's rect
      {"Canvas/Big/Small", {170, 270}},     // offset and size doubled by the parent's scale
  };
  for (const Case& c : cases) {
    // Starts at a value that none of the cases expects, so a call that returned true without
    // writing the centre would fail the checks below.
    glm::vec2 centre{-1.0f};
    ASSERT_TRUE(rt->Ui().CenterOf(Obj(c.path), centre)) << c.path;
    EXPECT_NEAR(centre.x, c.centre.x, 1e-3f) << c.path;
    EXPECT_NEAR(centre.y, c.centre.y, 1e-3f) << c.path;
  }
  glm::vec2 unused;
  EXPECT_FALSE(rt->Ui().CenterOf(Obj("Loose"), unused)) << "no canvas above it, so no rect";
}

TEST_F(UiRectPlacement, TallerScreenStretchesTheCanvas) {
  ASSERT_EQ(LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Top", "components": [{"type": "UiRect", "anchor": [0.5, 1], "pivot": [0.5, 1]}]}
  ]}])"),
            "");
  // The size changes after the load and no frame runs before the question, so the rect has to
  // follow the present screen. The top edge is now y = 2340: the default 100 x 100 rect, hung by
  // its top centre, starts at (540 - 50, 2340 - 100) = (490, 2240), and its centre is at y = 2290.
  rt->SetScreenSize(1080, 2340);
  frame::CanvasRect rect;
  ASSERT_TRUE(UiRect::WorldRect(Obj("Canvas/Top"), rect));
  EXPECT_EQ(rect, (frame::CanvasRect{490, 2240, 100, 100}));
  glm::vec2 centre;
  ASSERT_TRUE(rt->Ui().CenterOf(Obj("Canvas/Top"), centre));
  EXPECT_FLOAT_EQ(centre.y, 2290);
}

TEST_F(UiRectPlacement, ElementMovedByItsLocalXIsHitAtItsNewPlace) {
  ASSERT_EQ(LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Skip", "components": [{"type": "UiRect"}, {"type": "Image"}]}
  ]}])"),
            "");
  // With the default rect "Skip" is centred on the canvas and spans x 490 to 590. Moved by -300 it
  // spans 190 to 290, so the two places do not overlap and x = 540 and x = 240 tell them apart.
  MouseAt({540, 960});
  Frames();
  ASSERT_TRUE(rt->Ui().IsPointerOverElement(-1));

  Obj("Canvas/Skip").GetTransform().SetLocalPosition({-300, 0, 0});
  Frames();
  EXPECT_FALSE(rt->Ui().IsPointerOverElement(-1)) << "the old place is empty";
  MouseAt({240, 960});
  Frames();
  EXPECT_TRUE(rt->Ui().IsPointerOverElement(-1)) << "hit at the new place";
}

TEST_F(UiRectPlacement, NegativeSizeIsALoadError) {
  const std::string err = LoadObjects(R"([{"name": "Canvas", "components": [
    {"type": "Canvas"}, {"type": "UiRect", "size": [10, -1]}]}])");
  // The error names the place as a path into the scene's JSON. The UiRect follows the Canvas,
  // hence components/1. The width of 10 is valid, so one negative side is enough for the load to
  // fail.
  EXPECT_NE(err.find("/objects/0/components/1/size"), std::string::npos) << err;
}

// ---- fill ----

TEST(UiImage, FillAmountIsHeldWithinZeroAndOneAndIgnoresNaN) {
  struct Case {
    float start, set, expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The infinities clamp like other values out of range, while NaN leaves the fill as it was. The
  // row 0.4, NaN, 0.4 proves this, because a NaN turned into 0 or 1 would show. A stored NaN would
  // fail as well, since NaN is not equal to itself.
  const Case cases[] = {
      {1.0f, 0.25f, 0.25f}, {1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f},
      {0.5f, -0.5f, 0.0f},  {0.5f, 1.5f, 1.0f}, {0.5f, -inf, 0.0f},
      {0.5f, inf, 1.0f},    {0.4f, nan, 0.4f},  {0.0f, nan, 0.0f},
  };
  for (const Case& c : cases) {
    Image image;
    // Sets the start through the same method, on a new image for each case, so that the value
    // before the tested call is known and nothing carries over from the case before.
    image.SetFill(c.start);
    image.SetFill(c.set);
    EXPECT_EQ(image.Fill(), c.expected) << "from " << c.start << " set " << c.set;
  }
}

class UiImageScene : public UiFixture {};

TEST_F(UiImageScene, SceneFillAmountIsClampedTheSameWay) {
  // An amount out of range is no load error here, unlike a negative UiRect size: the scene loads
  // and the value is brought to the nearer end, 1.7 to 1 and -3 to 0. An image that names no
  // amount is full.
  ASSERT_EQ(LoadObjects(R"([
    {"name": "Over", "components": [{"type": "Image", "fillAmount": 1.7}]},
    {"name": "Under", "components": [{"type": "Image", "fillAmount": -3}]},
    {"name": "Half", "components": [{"type": "Image", "fillAmount": 0.5}]},
    {"name": "Default", "components": [{"type": "Image"}]}
  ])"),
            "");
  EXPECT_EQ(Obj("Over").GetComponent<Image>()->Fill(), 1.0f);
  EXPECT_EQ(Obj("Under").GetComponent<Image>()->Fill(), 0.0f);
  EXPECT_EQ(Obj("Half").GetComponent<Image>()->Fill(), 0.5f);
  EXPECT_EQ(Obj("Default").GetComponent<Image>()->Fill(), 1.0f);
}

// ---- clicks ----

std::string Binding(const char* handler) {
  // The target path is fixed, so a scene that uses this must have a "Recorder" directly under
  // "Canvas" with the click recorder on it, or the load fails.
  return std::string(R"({"target": "Canvas/Recorder", "component": "UiTestClickRecorder", )") +
         "\"handler\": \"" + handler + "\"}";
}

class UiClicks : public UiFixture {
 protected:
  // A at (100..300, 100..200), B at (400..600, 100..200), Off (not interactable) at
  // (700..900, 100..200), Labelled at (100..400, 400..500) with a text child on top of it,
  // Covered at (100..400, 700..800) under a later sibling image.
  void SetUp() override {
    UiFixture::SetUp();
    // Here `more` must end with its own comma and space, unlike the `more` of Placed, because
    // "onClick" follows it directly. The handlers are written in the order given, which is the
    // order they are to run in.
    auto button = [](const std::string& more, const std::vector<const char*>& handlers) {
      std::string list;
      for (const char* h : handlers) list += (list.empty() ? "" : ", ") + Binding(h);
      return R"({"type": "Image"}, {"type": "Button", )" + more + R"("onClick": [)" + list + "]}";
    };
    // "A" lists its second handler before its first, so the record shows whether the scene's order
    // is kept. The label inside "Labelled" has no UiRect and takes the button's whole rect, so a
    // press there lands on the text. "Cover" spans (100, 700) to (400, 1000) and comes after
    // "Covered", so it hides that button entirely.
    const std::string canvas = CanvasWith({
        R"({"name": "Recorder", "components": [{"type": "UiTestClickRecorder"}]})",
        Placed("A", 100, 100, 200, 100, button("", {"OnSecondClick", "OnFirstClick"})),
        Placed("B", 400, 100, 200, 100, button("", {"OnOtherClick"})),
        Placed("Off", 700, 100, 200, 100, button(R"("interactable": false, )", {"OnOtherClick"})),
        Placed(
            "Labelled", 100, 400, 300, 100, button("", {"OnFirstClick"}),
            R"("children": [{"name": "Label", "components": [{"type": "Text", "text": "GO"}]}])"),
        Placed("Covered", 100, 700, 300, 100, button("", {"OnOtherClick"})),
        Placed("Cover", 100, 700, 300, 300, R"({"type": "Image"})"),
    });
    ASSERT_EQ(LoadObjects("[" + canvas + "]"), "");
  }
  // The path must lead to an object that has a Button, since the pointer is followed without a
  // check.
  Button& Btn(const char* path) { return *Obj(path).GetComponent<Button>(); }
  std::vector<std::string>& Calls() { return ClickRecorder::Calls(); }
};

TEST_F(UiClicks, PressAndReleaseClicksOnceBindingsInOrderThenListeners) {
  Btn("Canvas/A").AddListener([&] { Calls().push_back("listener 1"); });
  Btn("Canvas/A").AddListener([&] { Calls().push_back("listener 2"); });
  MouseDown({150, 150});
  EXPECT_TRUE(Calls().empty()) << "a press alone does not click";
  EXPECT_EQ(rt->Ui().PressedButton(), &Btn("Canvas/A"));
  // Releases at another point of the same button, 10 short of both its right and its top edge. A
  // click needs the same button at both ends of the press, not the same point.
  MouseUp({290, 190});
  const std::vector<std::string> once = {"Recorder.second", "Recorder.first", "listener 1",
                                         "listener 2"};
  EXPECT_EQ(Calls(), once);
  EXPECT_EQ(rt->Ui().PressedButton(), nullptr);
  Frames();
  MouseUp({150, 150});  // a release with no press before it
  EXPECT_EQ(Calls(), once) << "one press, one click";
}

TEST_F(UiClicks, PressAndReleaseInOneFrameClicks) {
  MouseAt({450, 150});
  // Both flags are set before a single frame, so the press has to be dealt with ahead of the
  // release. In the other order the release would find nothing pressed and the click would be
  // lost.
  rt->Input().pointerDown = true;
  rt->Input().pointerUp = true;
  Frames();
  EXPECT_EQ(Calls(), std::vector<std::string>{"Recorder.other"});
}

TEST_F(UiClicks, MousePressesThatDoNotClick) {
  struct Case {
    const char* what;
    glm::vec2 down, up;
  };
  // The point (150, 300) is empty: "A" ends at y = 200 and "Labelled" begins at 400. In the last
  // case "Cover" has no button, on itself or above it, yet it still takes the hit, so the press
  // does not fall through to "Covered".
  const Case cases[] = {
      {"press on A, release on B", {150, 150}, {450, 150}},
      {"press on A, release off every button", {150, 150}, {150, 300}},
      {"press off every button, release on A", {150, 300}, {150, 150}},
      {"a button that is not interactable", {750, 150}, {750, 150}},
      {"a button under a later image", {150, 750}, {150, 750}},
  };
  for (const Case& c : cases) {
    MouseDown(c.down);
    MouseUp(c.up);
    EXPECT_TRUE(Calls().empty()) << c.what;
    // The check above lets the test go on after a failure, so the record is emptied to keep one
    // failing case from failing those after it.
    Calls().clear();
  }
}

TEST_F(UiClicks, DisabledButtonStillCountsAsUiUnderThePointer) {
  // The press lands on "Off". Being under the pointer and being pressed are separate questions: a
  // button that is not interactable still takes the hit but does not become the pressed one.
  MouseDown({750, 150});
  EXPECT_TRUE(rt->Ui().IsPointerOverElement(-1));
  EXPECT_EQ(rt->Ui().PressedButton(), nullptr);
}

TEST_F(UiClicks, DisabledBetweenPressAndReleaseDoesNotClick) {
  MouseDown({150, 150});
  // The button was interactable when it was pressed, so looking at the press alone would let the
  // click through; the state at the release counts too.
  Btn("Canvas/A").SetInteractable(false);
  MouseUp({150, 150});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(UiClicks, PressOnAChildGoesToTheButtonAboveIt) {
  // The point is inside "Labelled", where its text child lies on top and takes the hit. The press
  // then goes up from the child to the nearest object with a button.
  MouseDown({250, 450});
  MouseUp({250, 450});
  EXPECT_EQ(Calls(), std::vector<std::string>{"Recorder.first"});
}

TEST_F(UiClicks, PressedLookHoldsOnlyWhileThePointerStaysOnTheButton) {
  MouseDown({150, 150});
  EXPECT_TRUE(rt->Ui().ShowsPressed(Btn("Canvas/A")));
  // Dragging off changes the look but keeps the press. That is why PressedButton still answers "A"
  // while ShowsPressed does not, and why coming back before the release still gives a click.
  MouseAt({450, 150});
  Frames();
  EXPECT_FALSE(rt->Ui().ShowsPressed(Btn("Canvas/A"))) << "dragged off";
  EXPECT_EQ(rt->Ui().PressedButton(), &Btn("Canvas/A")) << "still held";
  MouseAt({150, 150});
  Frames();
  EXPECT_TRUE(rt->Ui().ShowsPressed(Btn("Canvas/A"))) << "back on it";
  MouseUp({150, 150});
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Recorder.second", "Recorder.first"}));
}

TEST_F(UiClicks, TouchSequences) {
  struct Step {
    int finger;
    TouchPhase phase;
    glm::vec2 at;
  };
  struct Case {
    const char* what;
    // The outer list holds one entry for each frame, the inner one the touches reported in that
    // frame. `calls` is the whole record after the last frame.
    std::vector<std::vector<Step>> frames;
    std::vector<std::string> calls;
  };
  const glm::vec2 onA{150, 150}, onB{450, 150}, off{150, 300};
  // Each finger keeps its own press. With two fingers the clicks come in the order of the touches,
  // so both calls of "A" stand before the one of "B". In the last case finger 2 ends over "A"
  // while finger 1 still holds it, and nothing is clicked, because finger 2 began on empty canvas.
  const std::vector<Case> cases = {
      {"began and ended on B",
       {{{1, TouchPhase::Began, onB}}, {{1, TouchPhase::Ended, onB}}},
       {"Recorder.other"}},
      {"began on A, ended on B",
       {{{1, TouchPhase::Began, onA}}, {{1, TouchPhase::Ended, onB}}},
       {}},
      {"began on B, canceled",
       {{{1, TouchPhase::Began, onB}}, {{1, TouchPhase::Canceled, onB}}},
       {}},
      {"moved off and back before it ended",
       {{{2, TouchPhase::Began, onB}},
        {{2, TouchPhase::Moved, off}},
        {{2, TouchPhase::Moved, onB}},
        {{2, TouchPhase::Ended, onB}}},
       {"Recorder.other"}},
      {"two fingers, each on its own button",
       {{{1, TouchPhase::Began, onA}, {2, TouchPhase::Began, onB}},
        {{1, TouchPhase::Ended, onA}, {2, TouchPhase::Ended, onB}}},
       {"Recorder.second", "Recorder.first", "Recorder.other"}},
      {"finger 2 ends where finger 1 pressed",
       {{{1, TouchPhase::Began, onA}, {2, TouchPhase::Began, off}},
        {{1, TouchPhase::Stationary, onA}, {2, TouchPhase::Ended, onA}}},
       {}},
  };
  for (const Case& c : cases) {
    Calls().clear();
    // Drops presses still held at the end of a case. Finger ids are used again from case to case,
    // so a leftover press could otherwise join up with a later touch.
    rt->Ui().Reset();
    for (const auto& frame : c.frames) {
      // Adds to the list without emptying it, relying on the touches being gone after each frame.
      // If they stayed, the second frame would hold the Began touch again beside the Ended one.
      for (const Step& s : frame) rt->Input().touches.push_back({s.finger, s.phase, s.at});
      Frames();
    }
    EXPECT_EQ(Calls(), c.calls) << c.what;
  }
}

TEST_F(UiClicks, TouchAlsoReportedAsMouseClicksOnce) {
  // Platforms report a tap as a touch and as a mouse press at the same place.
  MouseAt({450, 150});
  rt->Input().pointerDown = true;
  rt->Input().touches = {{0, TouchPhase::Began, {450, 150}}};
  Frames();
  MouseAt({450, 150});
  // The mouse release and the end of the touch come in the same frame over the same button. Were
  // each to click by itself, the record would hold "Recorder.other" twice.
  rt->Input().pointerUp = true;
  rt->Input().touches = {{0, TouchPhase::Ended, {450, 150}}};
  Frames();
  EXPECT_EQ(Calls(), std::vector<std::string>{"Recorder.other"});
}

TEST_F(UiClicks, ClickThatHidesAnotherButtonStopsItsClick) {
  // Both fingers are lifted in one frame and finger 1 comes first, so the click on "A" hides "B"
  // before finger 2 is dealt with. "B" must therefore be looked at again just before its own
  // click; a list of clicks settled at the start of the frame would still add "Recorder.other".
  Btn("Canvas/A").AddListener([&] { Obj("Canvas/B").SetActive(false); });
  rt->Input().touches = {{1, TouchPhase::Began, {150, 150}}, {2, TouchPhase::Began, {450, 150}}};
  Frames();
  rt->Input().touches = {{1, TouchPhase::Ended, {150, 150}}, {2, TouchPhase::Ended, {450, 150}}};
  Frames();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Recorder.second", "Recorder.first"}));
}

TEST_F(UiClicks, ResetForgetsAPress) {
  MouseDown({150, 150});
  rt->Ui().Reset();
  MouseUp({150, 150});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(UiClicks, CopiedButtonKeepsSceneBindingsButNotRunTimeListeners) {
  // Added before the copy is made, so a copy that took the listeners along would record "listener"
  // after "Recorder.other". Click is called directly, which leaves the pointer and the place of
  // the copy out of the test.
  Btn("Canvas/B").AddListener([&] { Calls().push_back("listener"); });
  SceneObject& copy = rt->ActiveScene()->Copy(Obj("Canvas/B"), glm::vec3(0.0f), glm::vec3(0.0f));
  copy.GetComponent<Button>()->Click();
  EXPECT_EQ(Calls(), std::vector<std::string>{"Recorder.other"});
}

TEST_F(UiClicks, BindingToADestroyedComponentIsSkipped) {
  Btn("Canvas/A").AddListener([&] { Calls().push_back("listener"); });
  // No frame runs between the destruction and the click, so the button must notice at once that
  // its target has gone. Both bindings of "A" point at the recorder and both are skipped, while
  // the listener still runs.
  rt->ActiveScene()->Destroy(Obj("Canvas/Recorder"));
  Btn("Canvas/A").Click();
  EXPECT_EQ(Calls(), std::vector<std::string>{"listener"});
}

// ---- load checks ----

TEST_F(UiFixture, BadComponentValuesAreLoadErrorsAtTheirLocation) {
  struct Case {
    const char* what;
    std::string component;  // the JSON of the one component on "Canvas/Btn"
    std::string location;   // under /objects/0/children/1/components/0
    std::string says;
  };
  // "Recorder" is child 0 of the canvas and "Btn" child 1, with the component under test as its
  // only one. The order of the children in the scene below must match this path.
  const std::string at = "Test: /objects/0/children/1/components/0";
  // Each fault is reported at the deepest key that holds it. A missing key has no place of its
  // own, so a binding without a handler is reported at the binding, /onClick/0. A component that
  // exists as a type but is not on the object is reported at the target. "OnFirstClik" lacks one
  // letter of a registered handler, and the valid binding before it moves the error to index 1.
  const Case cases[] = {
      {"unknown handler",
       R"({"type": "Button", "onClick": [{"target": "Canvas/Recorder",
           "component": "UiTestClickRecorder", "handler": "OnNope"}]})",
       "/onClick/0/handler", "no public handler \"OnNope\""},
      {"unknown component type",
       R"({"type": "Button", "onClick": [{"target": "Canvas/Recorder",
           "component": "NoSuchType", "handler": "OnFirstClick"}]})",
       "/onClick/0/component", "unknown component type \"NoSuchType\""},
      {"no object at the path",
       R"({"type": "Button", "onClick": [{"target": "Canvas/Nobody",
           "component": "UiTestClickRecorder", "handler": "OnFirstClick"}]})",
       "/onClick/0/target", "no object at path \"Canvas/Nobody\""},
      {"the component is not on that object",
       R"({"type": "Button", "onClick": [{"target": "Canvas",
           "component": "UiTestClickRecorder", "handler": "OnFirstClick"}]})",
       "/onClick/0/target", "has no component \"UiTestClickRecorder\""},
      {"the second binding is the bad one",
       R"({"type": "Button", "onClick": [)" + Binding("OnFirstClick") + R"(,
           {"target": "Canvas/Recorder", "component": "UiTestClickRecorder",
            "handler": "OnFirstClik"}]})",
       "/onClick/1/handler", "OnFirstClik"},
      {"a binding without a handler",
       R"({"type": "Button", "onClick": [{"target": "Canvas/Recorder",
           "component": "UiTestClickRecorder"}]})",
       "/onClick/0", "needs a \"handler\""},
      {"a binding key that means nothing",
       R"({"type": "Button", "onClick": [{"target": "Canvas/Recorder", "method": "X",
           "component": "UiTestClickRecorder", "handler": "OnFirstClick"}]})",
       "/onClick/0/method", "unknown binding key"},
      {"bindings that are not an array", R"({"type": "Button", "onClick": "OnFirstClick"})",
       "/onClick", "expected an array"},
      {"an alignment word that is not known", R"({"type": "Text", "align": "middle"})", "/align",
       "\"middle\""},
      {"a sprite outside the sprites folder", R"({"type": "Image", "sprite": "../save.dat"})",
       "/sprite", "without folders"},
  };
  for (const Case& c : cases) {
    const std::string err = LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Recorder", "components": [{"type": "UiTestClickRecorder"}]},
                   {"name": "Btn", "components": [)" +
                                        c.component + "]}]}]");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the location. The ": " makes the location exact: an error at
    // /onClick/0/handler would not pass for one at /onClick/0.
    EXPECT_EQ(err.rfind(at + c.location + ": ", 0), 0u) << c.what << ": " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
  }
}

TEST_F(UiFixture, GoodBindingsResolveAndPrint) {
  ASSERT_EQ(LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Recorder", "components": [{"type": "UiTestClickRecorder"}]},
    {"name": "Btn", "components": [{"type": "Button", "onClick": [)" +
                        Binding("OnOtherClick") + ", " + Binding("OnFirstClick") + "]}]}]}]"),
            "");
  const Button& b = *Obj("Canvas/Btn").GetComponent<Button>();
  const ComponentType* type = ComponentRegistry::Instance().TypeOf(b);
  ASSERT_NE(type, nullptr);
  const FieldDef* field = type->FindField("onClick");
  ASSERT_NE(field, nullptr);
  // The text gives each binding as path, type and handler, in the order of the scene. The handlers
  // are listed here in another order than they are registered in, so a printout that followed the
  // registration would not match.
  EXPECT_EQ(field->print(b),
            "[Canvas/Recorder:UiTestClickRecorder.OnOtherClick, "
            "Canvas/Recorder:UiTestClickRecorder.OnFirstClick]");
}

}  // namespace
}  // namespace tj::test
