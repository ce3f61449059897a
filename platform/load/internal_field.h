// InternalField: a component's internal state, printable by the headless runner but never
// set by a scene file.
#pragma once

#include <string>

#include "platform/load/component_registry.h"

namespace tj {

// Registers `member` for printing only; a scene that sets it fails to load with a message
// naming the field, since internal state starts from the value the class gives it.
template <class T, class M>
TypeBuilder<T>& InternalField(TypeBuilder<T>& t, const std::string& name, M T::*member) {
  return t.CustomField(
      name,
      [name](Component&, const nlohmann::json&, LoadContext&) -> std::string {
        return "\"" + name + "\" is internal state and cannot be set by a scene";
      },
      fields::MakePrinter<M>(
          [member](const Component& c) -> const M& { return static_cast<const T&>(c).*member; }));
}

// A class constant, printable by the headless runner; a scene cannot set it.
template <class T, class M>
TypeBuilder<T>& ClassConstant(TypeBuilder<T>& t, const std::string& name, const M* constant) {
  return t.CustomField(
      name,
      [name](Component&, const nlohmann::json&, LoadContext&) -> std::string {
        return "\"" + name + "\" is a class constant and cannot be set by a scene";
      },
      fields::MakePrinter<M>([constant](const Component&) -> const M& { return *constant; }));
}

}  // namespace tj
