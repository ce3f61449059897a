// Formatting of printed values.
#include "platform/load/value_format.h"

#include <cmath>
#include <cstdio>

namespace tj {

// Rounds to four decimals, then trims from the right: 1.5 goes from "1.5000" to "1.5". NaN and
// infinities return first, with fixed spellings.
std::string FormatFloat(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", value);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The loop stops at the point, so 100 becomes "100." and keeps its own zeros.
  if (!s.empty() && s.back() == '.') s.pop_back();
  // -0.00001 rounds to "-0.0000", which trims to "-0".
  if (s == "-0") s = "0";
  return s;
}

std::string FormatVec2(glm::vec2 v) {
  return "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ")";
}

std::string FormatVec3(glm::vec3 v) {
  return "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ", " + FormatFloat(v.z) + ")";
}

std::string FormatColor(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ", " + std::to_string(c.a) + ")";
}

}  // namespace tj
