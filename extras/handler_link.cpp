// Reading, resolving and calling a link to another component's number handler.
#include "extras/handler_link.h"

#include <nlohmann/json.hpp>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace extras {

// A link goes through two stages before it can be called. Reader checks the JSON and stores the
// handler while the component is being read, then defers the search for the target object until a
// scene is handed to it. Call needs both halves, the resolved component and the handler, and
// returns false without calling when either is absent.
bool HandlerLink::Call(std::int32_t argument) const {
  tj::Component* target = resolved.Get();
  if (!target || !call) return false;
  call(*target, argument);
  return true;
}

tj::FieldSetter HandlerLink::Reader(Access access) {
  return [access](tj::Component& c, const nlohmann::json& v, tj::LoadContext& ctx) -> std::string {
    HandlerLink& link = access(c);
    // Starts from an empty link, so a key left out stays empty and is caught below, not filled
    // from an earlier value.
    link = HandlerLink{};
    const char* shape = "a link is {\"target\": PATH, \"component\": TYPE, \"handler\": NAME}";
    if (!v.is_object()) return shape;
    for (const auto& [key, value] : v.items()) {
      std::string* slot = key == "target"      ? &link.target
                          : key == "component" ? &link.component
                          : key == "handler"   ? &link.handler
                                               : nullptr;
      if (!slot) return "unknown link key \"" + key + "\"";
      if (std::string fault = tj::fields::ReadString(value, *slot); !fault.empty()) {
        return key + ": " + fault;
      }
    }
    if (link.target.empty() || link.component.empty() || link.handler.empty()) return shape;
    const tj::ComponentType* type = tj::ComponentRegistry::Instance().Find(link.component);
    if (!type) return "unknown component type \"" + link.component + "\"";
    const tj::NumberHandler* handler = type->FindNumberHandler(link.handler);
    if (!handler) {
      return type->name + " has no public handler \"" + link.handler + "\" that takes a number";
    }
    link.call = *handler;
    tj::Component* owner = &c;
    // The deferred step keeps the owner and reaches the link through access again, so the owner
    // must still exist when it runs. The type pointer comes from the registry and is compared by
    // identity below.
    ctx.Defer([owner, access, type](tj::Scene& scene) -> std::string {
      HandlerLink& l = access(*owner);
      tj::SceneObject* object = nullptr;
      if (auto err = tj::ResolveObjectPath(scene, l.target, object); !err.empty()) return err;
      for (const auto& comp : object->Components()) {
        if (tj::ComponentRegistry::Instance().TypeOf(*comp) == type) {
          // The first component of the type wins when the object has several.
          l.resolved = tj::Ref<tj::Component>(comp.get());
          return "";
        }
      }
      return "object \"" + l.target + "\" has no component \"" + type->name + "\"";
    });
    return "";
  };
}

tj::FieldPrinter HandlerLink::Printer(ConstAccess access) {
  return [access](const tj::Component& c) -> std::string {
    const HandlerLink& l = access(c);
    if (l.target.empty()) return "<none>";
    return l.target + ":" + l.component + "." + l.handler;
  };
}

}  // namespace extras
