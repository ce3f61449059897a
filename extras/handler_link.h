// HandlerLink: a scene-set link to a public handler of another component that takes a whole
// number, written like a button's binding without the argument:
//   {"target": "GameManager", "component": "CoinManager", "handler": "GivePlayerMoney"}.
// The extras pay coins through the wallet this way, as a button bound to it would.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/load/component_registry.h"
#include "platform/scene/ref.h"

namespace extras {

struct HandlerLink {
  std::string target, component, handler;
  tj::Ref<tj::Component> resolved;
  tj::NumberHandler call;

  // Calls the handler with `argument`; false when its component has gone.
  bool Call(std::int32_t argument) const;

  // The field's reader and printer for TypeBuilder::CustomField; `link` reaches the link in
  // the component being read.
  using Access = HandlerLink& (*)(tj::Component&);
  using ConstAccess = const HandlerLink& (*)(const tj::Component&);
  static tj::FieldSetter Reader(Access link);
  static tj::FieldPrinter Printer(ConstAccess link);
};

}  // namespace extras
