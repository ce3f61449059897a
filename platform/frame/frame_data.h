// What one frame shows: the engine fills it from the scene, the window's renderer draws it.
// Plain data with no window or GL behind it, so every part of the engine and its tests use it.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/frame/canvas_math.h"
#include "platform/texts/translator.h"

namespace tj {

// Four bytes: red, green, blue, alpha.
struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

namespace frame {

enum class MeshShape { Box, Sphere, Character };

// The outline of the distant hills: round rolling hills, leaning dunes, flat-topped mesas,
// sharp peaks, or a forest of pointed trees on low ground.
enum class HillShape { Rolling, Dunes, Mesas, Peaks, Pines };

struct MeshItem {
  MeshShape shape = MeshShape::Box;
  int variant = 1;           // for Character: which of the nine skin builds (1..9)
  glm::mat4 model{1.0f};     // world matrix; a unit box is 1 x 1 x 1, a unit sphere has diameter 1
  Color color;               // main colour
  Color accent;              // second colour (Character only: hat, belt, eyes...)
  bool castsShadow = false;  // a soft blob on the top of the nearest box below it
};

struct ParticleItem {
  glm::vec3 position{0.0f};  // world units
  float size = 0.2f;         // world units, billboard edge
  Color color;
};

struct CameraData {
  glm::vec3 position{0.0f, 0.0f, -10.0f};
  glm::vec3 eulerDegrees{0.0f};  // rotation; zero looks along +Z with +Y up
  float fieldOfView = 60.0f;     // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  Color clear{49, 77, 121, 255};
  // Moves only the view drawn, along the camera's right and up (a shake); world units.
  glm::vec2 viewOffset{0.0f};
  // The sky: `clear` at the bottom of the screen fading to this at the top; alpha 0 = a plain
  // clear colour.
  Color skyTop{0, 0, 0, 0};
  // Two ranges of distant hills drawn with the sky, scrolling slower than the level; alpha 0
  // = none. Only with a sky.
  Color farHills{0, 0, 0, 0};
  Color nearHills{0, 0, 0, 0};
  // Their outline, and where the middle of each range lies over the screen (0..1 from the
  // bottom).
  HillShape hillShape = HillShape::Rolling;
  float farHillHeight = 0.47f, nearHillHeight = 0.38f;
  // Stars in the upper half of the sky, behind the hills; 0 = none. Only with a sky.
  int stars = 0;
  // Fog: from fogStart to fogEnd world units from the camera, surfaces fade into fogColor;
  // no fog when fogEnd is not beyond fogStart.
  Color fogColor{255, 255, 255, 255};
  float fogStart = 0.0f, fogEnd = 0.0f;
};

struct LightData {
  glm::vec3 direction{-0.3f, -1.0f, 0.5f};  // the way the light travels
  Color color{255, 244, 214, 255};
  float ambient = 0.45f;  // 0..1 share of the colour lit without the light
};

enum class TextAlign { Left, Center, Right };

// A UI element in canvas units: the canvas is 1080 wide and at least 1920 high (portrait),
// origin at its bottom-left corner, Y up. Items are in draw order (later on top).
struct UiItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  float x = 0, y = 0, w = 0, h = 0;  // rect, bottom-left corner and size
  Color color;
  std::string sprite;           // Image: file name in assets/sprites, empty = plain rect
  float fill = 1.0f;            // Image: 0..1
  bool fillHorizontal = false;  // Image: only the left `fill` share of the rect is drawn
  std::string text;             // Text
  float fontSize = 48.0f;       // Text, canvas units, with the scale of its parents
  TextAlign align = TextAlign::Center;
  bool wrap = true;           // Text: break lines at spaces to keep within w
  bool shrink = false;        // Text: draw smaller, down to minFontSize, to fit the rect
  float minFontSize = 12.0f;  // Text, canvas units, with the scale of its parents
  bool pressed = false;       // a button held down under the pointer: draw darker
  bool disabled = false;      // on or inside a button that is not interactable: greyed
  bool notReady = false;      // the image of such a button: it carries a waiting badge
};

// The advert covering the screen while one shows: the ad network publishes it, the renderer
// draws it.
struct AdView {
  bool visible = false;
  std::string placement;
  std::string title;         // what the player reads: the placement's words, never its id
  float secondsLeft = 0.0f;  // until the advert counts as watched
  bool rewarded = false;
  bool testMode = false;  // the network was initialised in test mode: label it "Test ad"
};

// The line under the advert's title: what kind of video it is, and whether it is a test ad.
// N_ marks the words for the translators' template; they are translated where drawn.
inline const char* AdKindLabel(const AdView& ad) {
  if (ad.testMode)
    return ad.rewarded ? N_("Test ad \xC2\xB7 rewarded video") : N_("Test ad \xC2\xB7 video");
  return ad.rewarded ? N_("Rewarded video") : N_("Video");
}

struct FrameData {
  CameraData camera;
  LightData light;
  std::vector<MeshItem> meshes;
  std::vector<ParticleItem> particles;
  float canvasWidth = kReferenceCanvasWidth, canvasHeight = kReferenceCanvasHeight;
  std::vector<UiItem> ui;
  AdView ad;
  std::string overlayText;  // e.g. the frame rate, drawn in a corner when set
  // The app's own items (the pause overlay), drawn last, over the advert too; no scene's.
  std::vector<UiItem> appUi;
  // The language every text above is shown in, looked up by its English where it is drawn;
  // nullptr: English.
  const Translator* texts = nullptr;
  // The UI list is left to its collection, which refills it in place so that the strings
  // of a steady frame keep their storage.
  void Clear() {
    meshes.clear();
    particles.clear();
    ad = {};
    overlayText.clear();
    appUi.clear();
  }
};

}  // namespace frame
}  // namespace tj
