// Greedy word wrap and a stepwise shrink, measured by the caller's font.
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

// Sizes are tried in steps of this share of the asked size: fine enough that a shrunk text
// is not much smaller than it needs to be, few enough steps to stay cheap.
constexpr float kShrinkStep = 0.04f;

void Wrap(std::string_view text, float boxWidth, float fontSize, bool wrap,
          const TextMeasure& measure, TextFit& out) {
  out.lines.clear();
  out.width = 0;
  int lineCount = 0;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view paragraph = text.substr(pos, end - pos);
    if (lineCount > 0) out.lines.push_back('\n');
    std::size_t lineStart = out.lines.size();
    if (!wrap) {
      out.lines.append(paragraph);
      out.width = std::max(out.width, measure.Width(paragraph, fontSize));
      ++lineCount;
    } else {
      // Words are runs between single spaces; the spaces of a kept line stay as written.
      std::size_t w = 0;
      bool first = true;
      float lineWidth = 0;
      while (w <= paragraph.size()) {
        const std::size_t next = std::min(paragraph.find(' ', w), paragraph.size());
        const std::string_view word = paragraph.substr(w, next - w);
        if (first) {
          out.lines.append(word);
          first = false;
        } else {
          const std::size_t before = out.lines.size();
          out.lines.push_back(' ');
          out.lines.append(word);
          const std::string_view candidate(out.lines.data() + lineStart,
                                           out.lines.size() - lineStart);
          if (measure.Width(candidate, fontSize) > boxWidth) {
            out.lines.resize(before);
            out.width = std::max(out.width, lineWidth);
            ++lineCount;
            out.lines.push_back('\n');
            lineStart = out.lines.size();
            out.lines.append(word);
          }
        }
        lineWidth = measure.Width(
            std::string_view(out.lines.data() + lineStart, out.lines.size() - lineStart), fontSize);
        w = next + 1;
      }
      out.width = std::max(out.width, lineWidth);
      ++lineCount;
    }
    if (end >= text.size()) break;
    pos = end + 1;
  }
  out.fontSize = fontSize;
  out.height = static_cast<float>(lineCount) * measure.LineHeight(fontSize);
}

bool Fits(const TextFit& fit, const TextFitRequest& r) {
  return fit.width <= r.boxWidth && fit.height <= r.boxHeight;
}

}  // namespace

TextFit FitText(std::string_view text, const TextFitRequest& request, const TextMeasure& measure) {
  TextFit fit;
  FitText(text, request, measure, fit);
  return fit;
}

void FitText(std::string_view text, const TextFitRequest& request, const TextMeasure& measure,
             TextFit& fit) {
  const float asked = std::max(request.fontSize, 0.0f);
  Wrap(text, request.boxWidth, asked, request.wrap, measure, fit);
  fit.fits = Fits(fit, request);
  if (fit.fits || !request.shrink) return;
  const float floor = std::clamp(request.minFontSize, 0.0f, asked);
  for (int step = 1;; ++step) {
    const float size = std::max(asked * (1.0f - kShrinkStep * static_cast<float>(step)), floor);
    Wrap(text, request.boxWidth, size, request.wrap, measure, fit);
    fit.fits = Fits(fit, request);
    if (fit.fits || size <= floor) return;
  }
}

}  // namespace tj
