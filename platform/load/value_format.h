// How values read in scenes print in the headless runner: stable, short, locale-free.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "platform/frame/frame_data.h"

namespace tj {

// Up to four decimals, trailing zeros dropped, no "-0": 1.5, -3, 0.0167.
std::string FormatFloat(double value);
std::string FormatVec2(glm::vec2 v);
std::string FormatVec3(glm::vec3 v);
std::string FormatColor(Color c);
inline std::string FormatBool(bool b) {
  return b ? "true" : "false";
}

}  // namespace tj
