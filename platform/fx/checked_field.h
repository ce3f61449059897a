// Scene-set fields whose values must pass a check at load (a range, a list of names).
#pragma once

#include <functional>
#include <string>

#include "platform/load/component_registry.h"

namespace tj {

// Registers `member` like TypeBuilder::Field, then refuses a value that `check` rejects: the
// check returns the fault ("expected a number above 0, got -1"), empty when the value is fine.
// A refused value fails the whole load, so nothing half-set survives.
template <class T, class M>
TypeBuilder<T>& CheckedField(TypeBuilder<T>& t, const std::string& name, M T::*member,
                             std::function<std::string(const M&)> check) {
  FieldSetter read =
      fields::MakeSetter<M>([member](Component& c) -> M& { return static_cast<T&>(c).*member; });
  FieldPrinter print = fields::MakePrinter<M>(
      [member](const Component& c) -> const M& { return static_cast<const T&>(c).*member; });
  return t.CustomField(
      name,
      [read, check, member](Component& c, const nlohmann::json& v,
                            LoadContext& ctx) -> std::string {
        if (std::string fault = read(c, v, ctx); !fault.empty()) return fault;
        return check(static_cast<T&>(c).*member);
      },
      print);
}

// The same, for a check that needs the component (its scene's assets folder, say).
template <class T, class M>
TypeBuilder<T>& CheckedField(TypeBuilder<T>& t, const std::string& name, M T::*member,
                             std::function<std::string(const Component&, const M&)> check) {
  FieldSetter read =
      fields::MakeSetter<M>([member](Component& c) -> M& { return static_cast<T&>(c).*member; });
  FieldPrinter print = fields::MakePrinter<M>(
      [member](const Component& c) -> const M& { return static_cast<const T&>(c).*member; });
  return t.CustomField(
      name,
      [read, check, member](Component& c, const nlohmann::json& v,
                            LoadContext& ctx) -> std::string {
        if (std::string fault = read(c, v, ctx); !fault.empty()) return fault;
        return check(c, static_cast<T&>(c).*member);
      },
      print);
}

// A check for a float within [lo, hi]; `rule` says it in words ("from 0 to 1").
inline std::function<std::string(const float&)> FloatWithin(float lo, float hi, std::string rule) {
  return [lo, hi, rule](const float& v) -> std::string {
    if (v >= lo && v <= hi) return "";
    return "expected a number " + rule + ", got " + FormatFloat(v);
  };
}

// A check for a float strictly above `lo`.
inline std::function<std::string(const float&)> FloatAbove(float lo) {
  return [lo](const float& v) -> std::string {
    if (v > lo) return "";
    return "expected a number above " + FormatFloat(lo) + ", got " + FormatFloat(v);
  };
}

}  // namespace tj
