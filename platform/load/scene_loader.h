// Scene files: JSON objects with names, tags, active flags, transforms, components and
// children; components set their registered fields by name.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/scene.h"

namespace tj {

// Fills `scene` from `doc` without running any creation step. Returns one message naming
// `label` (the file), the JSON location and the fault, or an empty string when fine.
std::string BuildScene(const nlohmann::json& doc, const std::string& label, Scene& scene);

// Parses JSON text; an error names `label` and the position.
std::string ParseJson(const std::string& text, const std::string& label, nlohmann::json& out);

}  // namespace tj
