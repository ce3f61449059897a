// Scene-file readers shared by the physics components: numbers that must pass a check, and
// the fields every collider has.
#pragma once

#include <functional>
#include <string>

#include "platform/load/component_registry.h"

namespace tj::physics_fields {

// A float field whose value `check` accepts; the check returns the fault, empty when fine.
// A refused value fails the whole scene load.
template <class T>
void CheckedFloat(TypeBuilder<T>& t, const std::string& name, float T::*member,
                  std::function<std::string(float)> check) {
  t.CustomField(
      name,
      [member, check](Component& c, const nlohmann::json& v, LoadContext&) -> std::string {
        float value = 0.0f;
        if (std::string fault = fields::ReadFloat(v, value); !fault.empty()) return fault;
        if (std::string fault = check(value); !fault.empty()) return fault;
        static_cast<T&>(c).*member = value;
        return "";
      },
      [member](const Component& c) { return FormatFloat(static_cast<const T&>(c).*member); });
}

inline std::function<std::string(float)> Above(float lo) {
  return [lo](float v) -> std::string {
    if (v > lo) return "";
    return "expected a number above " + FormatFloat(lo) + ", got " + FormatFloat(v);
  };
}

inline std::function<std::string(float)> Within(float lo, float hi) {
  return [lo, hi](float v) -> std::string {
    if (v >= lo && v <= hi) return "";
    return "expected a number from " + FormatFloat(lo) + " to " + FormatFloat(hi) + ", got " +
           FormatFloat(v);
  };
}

inline std::function<std::string(float)> AtLeast(float lo) {
  return [lo](float v) -> std::string {
    if (v >= lo) return "";
    return "expected a number of at least " + FormatFloat(lo) + ", got " + FormatFloat(v);
  };
}

// offset, isTrigger, friction and bounciness, in that order, for any collider type T.
template <class T>
void ColliderFields(TypeBuilder<T>& t) {
  // The members live in Collider; naming the type lets them convert to members of T.
  t.template Field<glm::vec2>("offset", &T::offset)
      .template Field<bool>("isTrigger", &T::isTrigger);
  CheckedFloat<T>(t, "friction", &T::friction, AtLeast(0.0f));
  CheckedFloat<T>(t, "bounciness", &T::bounciness, Within(0.0f, 1.0f));
}

}  // namespace tj::physics_fields
