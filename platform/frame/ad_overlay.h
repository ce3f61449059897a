// The words of the advert overlay and where they are drawn: its mark, title, kind, countdown
// and close button. The renderer draws them; the text fit test lays them out the same way.
#pragma once

#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/frame/canvas_math.h"
#include "platform/frame/frame_data.h"

namespace tj::frame {

struct AdOverlayText {
  std::string text;  // English; translated where drawn
  CanvasRect box;    // one line, centred in it
  float fontSize = 48.0f;
  float minFontSize = 48.0f;  // a longer translation is drawn smaller, down to this
  glm::vec4 color{1.0f};
};

// The countdown ring, in the middle of the lower half.
inline CanvasRect AdRingRect(float cw, float ch) {
  return {cw * 0.5f - 120, ch * 0.26f, 240, 240};
}

// How far a text of the overlay may shrink to fit its line, as a share of its size.
inline constexpr float kAdTextShrink = 0.6f;

// Fills `out` (its strings keep their storage from one frame to the next).
inline void AdOverlayTexts(const AdView& ad, float cw, float ch, std::vector<AdOverlayText>& out) {
  const glm::vec4 white{1, 1, 1, 1};
  const glm::vec4 quiet{0.75f, 0.78f, 0.85f, 1.0f};
  out.resize(6);
  auto set = [&](std::size_t i, const char* text, CanvasRect box, float size, glm::vec4 color) {
    out[i].text.assign(text);
    out[i].box = box;
    out[i].fontSize = size;
    out[i].minFontSize = size * kAdTextShrink;
    out[i].color = color;
  };
  set(0, N_("AD"), {0, ch * 0.52f + 120, cw, 300}, 240, white);
  set(1, "", {0, ch * 0.52f + 20, cw, 100}, 60, {0.85f, 0.92f, 1.0f, 1.0f});
  out[1].text.assign(ad.title);
  set(2, AdKindLabel(ad), {0, ch * 0.52f - 130, cw, 80}, 48, {1.0f, 0.82f, 0.3f, 1.0f});
  const CanvasRect ring = AdRingRect(cw, ch);
  const CanvasRect under{0, ring.y - 110, cw, 80};
  if (ad.secondsLeft > 0) {
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%d", static_cast<int>(std::ceil(ad.secondsLeft)));
    set(3, seconds, ring, 120, white);
    set(4, N_("seconds left"), under, 44, quiet);
  } else {
    set(3, ad.rewarded ? "\xE2\x9C\x93" : "0", ring, 120, white);
    set(4, ad.rewarded ? N_("Reward earned: close the ad") : N_("Close the ad"), under, 44, quiet);
  }
  set(5, "X", AdCloseButtonRect(cw, ch), 80, {0.12f, 0.13f, 0.18f, 1.0f});
}

}  // namespace tj::frame
