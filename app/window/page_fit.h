// FitToAspect: the largest rect of a given aspect that fits a page, for the browser's canvas.
#pragma once

// Header-only on purpose: the unit tests link no window code, and this needs none of it.

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>

namespace tj::app {

// The game is a portrait 9:16 picture; the page around it gets bars. Whole CSS pixels, never
// larger than the page, and never empty for a page that has any room at all.
inline glm::ivec2 FitToAspect(int pageW, int pageH, int aspectW = 9, int aspectH = 16) {
  if (pageW <= 0 || pageH <= 0 || aspectW <= 0 || aspectH <= 0) return {0, 0};
  std::int64_t w = pageW;
  std::int64_t h = w * aspectH / aspectW;
  if (h > pageH) {  // too tall for the page: the height decides
    h = pageH;
    w = h * aspectW / aspectH;
  }
  return {static_cast<int>(std::max<std::int64_t>(w, 1)),
          static_cast<int>(std::max<std::int64_t>(h, 1))};
}

}  // namespace tj::app
