// Canvas <-> pixel mapping and the advert overlay's fixed rects; header-only, needs only glm.
#pragma once

#include <algorithm>
#include <glm/glm.hpp>

namespace tj::frame {

// The reference canvas: 1080 canvas units wide, 1920 high (portrait). The real canvas keeps
// the reference in view and grows along the spare axis of the screen.
inline constexpr float kReferenceCanvasWidth = 1080.0f;
inline constexpr float kReferenceCanvasHeight = 1920.0f;

// A rect in canvas units: bottom-left corner and size, Y up.
struct CanvasRect {
  float x = 0, y = 0, w = 0, h = 0;
  // Edges are inclusive so a press on the rim still counts.
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

struct CanvasSize {
  float scale = 1.0f;  // drawable pixels per canvas unit
  float width = kReferenceCanvasWidth;
  float height = kReferenceCanvasHeight;
};

// s = min(w/1080, h/1920), canvas = drawable / s. A degenerate drawable (minimised window)
// gives the reference canvas at scale 1 rather than a division by zero.
inline CanvasSize ComputeCanvasSize(int drawableW, int drawableH) {
  if (drawableW <= 0 || drawableH <= 0) return {};
  const float w = static_cast<float>(drawableW);
  const float h = static_cast<float>(drawableH);
  const float s = std::min(w / kReferenceCanvasWidth, h / kReferenceCanvasHeight);
  return {s, w / s, h / s};
}

// A drawable pixel position (origin top-left, Y down, as SDL reports) to canvas units
// (origin bottom-left, Y up).
inline glm::vec2 PixelToCanvas(glm::vec2 pixel, int drawableW, int drawableH) {
  const CanvasSize c = ComputeCanvasSize(drawableW, drawableH);
  const float h = drawableH > 0 ? static_cast<float>(drawableH) : c.height;
  return {pixel.x / c.scale, (h - pixel.y) / c.scale};
}

// A window position in SDL's window coordinates (points; smaller than pixels on a high-DPI
// screen) to drawable pixels.
inline glm::vec2 WindowToPixel(glm::vec2 windowPos, int windowW, int windowH, int drawableW,
                               int drawableH) {
  if (windowW <= 0 || windowH <= 0) return windowPos;
  return {windowPos.x * static_cast<float>(drawableW) / static_cast<float>(windowW),
          windowPos.y * static_cast<float>(drawableH) / static_cast<float>(windowH)};
}

inline glm::vec2 WindowToCanvas(glm::vec2 windowPos, int windowW, int windowH, int drawableW,
                                int drawableH) {
  return PixelToCanvas(WindowToPixel(windowPos, windowW, windowH, drawableW, drawableH), drawableW,
                       drawableH);
}

// A touch position normalised to 0..1 over the window (SDL's finger events) to drawable pixels.
inline glm::vec2 NormalizedToPixel(glm::vec2 normalized, int drawableW, int drawableH) {
  return {normalized.x * static_cast<float>(drawableW),
          normalized.y * static_cast<float>(drawableH)};
}

// A canvas rect to drawable pixels with origin bottom-left (what glViewport/glScissor take).
inline CanvasRect CanvasToPixelRect(const CanvasRect& r, float scale) {
  return {r.x * scale, r.y * scale, r.w * scale, r.h * scale};
}

// The advert overlay's close button: a square in the canvas's top-right corner, the same
// place in every advert, so the engine hit-tests it without asking the renderer.
inline constexpr float kAdCloseButtonSize = 150.0f;   // canvas units, edge of the square
inline constexpr float kAdCloseButtonMargin = 40.0f;  // canvas units from the top and right edges

inline CanvasRect AdCloseButtonRect(float canvasWidth, float canvasHeight) {
  return {canvasWidth - kAdCloseButtonMargin - kAdCloseButtonSize,
          canvasHeight - kAdCloseButtonMargin - kAdCloseButtonSize, kAdCloseButtonSize,
          kAdCloseButtonSize};
}

}  // namespace tj::frame
