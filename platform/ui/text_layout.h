// Fitting a text into its box: word wrap at the box's width and, when asked, a smaller size.
#pragma once

#include <string>
#include <string_view>

namespace tj {

// How wide a text is and how far apart its lines are, at a font size; both in the same units
// as the size (canvas units for the UI). The font behind it is the caller's.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual float Width(std::string_view line, float fontSize) const = 0;
  virtual float LineHeight(float fontSize) const = 0;
};

struct TextFitRequest {
  float boxWidth = 0, boxHeight = 0;  // the box the text is drawn in
  float fontSize = 48;                // the size asked for
  bool wrap = true;                   // break lines at spaces to keep within boxWidth
  bool shrink = false;                // draw smaller, down to minFontSize, until it fits
  float minFontSize = 12;
};

struct TextFit {
  std::string lines;   // the text with '\n' where lines break; words and spaces otherwise kept
  float fontSize = 0;  // the size it is drawn at
  float width = 0;     // the widest line
  float height = 0;    // line count times the line height
  bool fits = false;   // width and height within the box
};

// Lays `text` out for its box. Explicit '\n' always break a line. With `wrap`, a line breaks
// at the last space that keeps it within the box; a single word wider than the box keeps its
// own line. With `shrink`, the size steps down until the whole text fits the box (width and
// height) or reaches minFontSize; a text that fits at the size asked for keeps it.
TextFit FitText(std::string_view text, const TextFitRequest& request, const TextMeasure& measure);
// The same into `out`, whose lines keep their storage: a fit made again allocates nothing once
// the storage is as long as the text.
void FitText(std::string_view text, const TextFitRequest& request, const TextMeasure& measure,
             TextFit& out);

}  // namespace tj
