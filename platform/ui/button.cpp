// Button: click bindings read from scenes (checked at load), run-time listeners and Click.
#include "platform/ui/button.h"

#include "platform/load/component_registry.h"
#include "platform/log/log.h"

namespace tj {

// Turns a button's "onClick" JSON into callable bindings and runs them on a click. ReadBindings
// checks each entry and stores its ready call, but leaves finding the target component to a
// deferred step that gets the scene. Click then goes through the stored refs, and after them
// through the run-time listeners.
const bool Button::registered = RegisterComponent<Button>("Button", &Button::Describe);

// Refs are copied as they stand. The deferred steps write to the button they captured, so they do
// not resolve a copy made before they run.
Button::Button(const Button& other)
    : Component(other), interactable_(other.interactable_), bindings_(other.bindings_) {}

void Button::AddListener(std::function<void()> listener) {
  // Calling an empty std::function throws, so one is dropped here and Click can call each entry
  // untested.
  if (listener) listeners_.push_back(std::move(listener));
}

void Button::Click() {
  for (const Binding& b : bindings_) {
    Component* target = b.resolved.Get();
    if (!target) {
      Warn("button \"" + (Destroyed() ? std::string("?") : Object().Path()) + "\": " + b.component +
           " on \"" + b.target + "\" is gone; " + b.handler + " not called");
      continue;
    }
    b.call(*target);
  }
  // A listener may add or remove listeners; those added now wait for the next click.
  const std::size_t count = listeners_.size();
  // With 3 listeners at the start, one added by a listener gets index 3 and is not reached. The
  // second test covers a list that has become shorter.
  for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
    // Called through a copy, because an AddListener inside the call may reallocate the vector and
    // destroy the function that is running.
    std::function<void()> listener = listeners_[i];
    listener();
  }
}

namespace {

// Every fault of a binding is reported at the JSON location of the value at fault. Faults
// are deferred so they carry that location, not just the field's.
void DeferFault(LoadContext& ctx, const std::string& at, std::string fault) {
  const std::string saved = ctx.location;
  // The location is changed only around Defer, then put back, so the caller goes on with its own.
  ctx.location = at;
  ctx.Defer([fault = std::move(fault)](Scene&) { return fault; });
  ctx.location = saved;
}

}  // namespace

// Only a value that is not an array fails at once. A faulty entry defers its fault and is skipped,
// so one load can report the faults of several entries while this returns "".
std::string Button::ReadBindings(Component& c, const nlohmann::json& v, LoadContext& ctx) {
  Button* button = static_cast<Button*>(&c);
  std::vector<Binding>& bindings = button->bindings_;
  bindings.clear();
  if (!v.is_array()) {
    return "expected an array of {\"target\", \"component\", \"handler\"} bindings, got " +
           fields::Describe(v);
  }
  const std::string base = ctx.location;
  bindings.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    const nlohmann::json& entry = v[i];
    // Entry 2 of a field at ".../onClick" gets ".../onClick/2".
    const std::string at = base + "/" + std::to_string(i);
    if (!entry.is_object()) {
      DeferFault(ctx, at,
                 "a binding is {\"target\": PATH, \"component\": TYPE, \"handler\": NAME}");
      continue;
    }
    Binding binding;
    // Cleared instead of leaving the loop, so that every key of the entry is checked before the
    // entry is dropped.
    bool shapeOk = true;
    for (const auto& [key, value] : entry.items()) {
      if (key == "argument") {
        std::int32_t argument = 0;
        if (auto err = fields::ReadInt(value, argument); !err.empty()) {
          DeferFault(ctx, at + "/argument", err);
          shapeOk = false;
        }
        binding.argument = argument;
        continue;
      }
      std::string* slot = key == "target"      ? &binding.target
                          : key == "component" ? &binding.component
                          : key == "handler"   ? &binding.handler
                                               : nullptr;
      if (!slot) {
        DeferFault(ctx, at + "/" + key, "unknown binding key \"" + key + "\"");
        shapeOk = false;
      } else if (auto err = fields::ReadString(value, *slot); !err.empty()) {
        DeferFault(ctx, at + "/" + key, err);
        shapeOk = false;
      }
    }
    // Tests presence only: a key with a value of the wrong type was reported above and is not
    // reported again here.
    for (const char* key : {"target", "component", "handler"}) {
      if (!entry.contains(key)) {
        DeferFault(ctx, at, std::string("a binding needs a \"") + key + "\" string");
        shapeOk = false;
      }
    }
    if (!shapeOk) continue;

    const ComponentType* type = ComponentRegistry::Instance().Find(binding.component);
    if (!type) {
      DeferFault(ctx, at + "/component", "unknown component type \"" + binding.component + "\"");
      continue;
    }
    // Plain handlers are looked up first, so a name found as both kinds counts as plain and may
    // not have an argument.
    if (const Handler* handler = type->FindHandler(binding.handler)) {
      if (binding.argument) {
        DeferFault(ctx, at + "/argument",
                   type->name + "." + binding.handler + " takes no argument");
        continue;
      }
      binding.call = *handler;
    } else if (const NumberHandler* numberHandler = type->FindNumberHandler(binding.handler)) {
      if (!binding.argument) {
        DeferFault(ctx, at,
                   type->name + "." + binding.handler + " needs an \"argument\" whole number");
        continue;
      }
      // Binding the number here gives both kinds of handler the same signature, so Click need not
      // tell them apart.
      binding.call = [call = *numberHandler, argument = *binding.argument](Component& target) {
        call(target, argument);
      };
    } else {
      DeferFault(ctx, at + "/handler",
                 type->name + " has no public handler \"" + binding.handler + "\"");
      continue;
    }
    // Counts kept bindings, not JSON entries: if entry 0 was dropped, entry 1 is stored at index
    // 0.
    const std::size_t index = bindings.size();
    bindings.push_back(std::move(binding));

    // The target object and its component exist only once the whole scene is read.
    const std::string saved = ctx.location;
    ctx.location = at + "/target";
    // Holds the button's raw address and an index, so the button must stay in place and its list
    // unchanged until this has run.
    ctx.Defer([button, index, type](Scene& scene) -> std::string {
      Binding& b = button->bindings_[index];
      SceneObject* object = nullptr;
      if (auto err = ResolveObjectPath(scene, b.target, object); !err.empty()) return err;
      for (const auto& comp : object->Components()) {
        // The first component of exactly this registered type wins when the object has several.
        if (ComponentRegistry::Instance().TypeOf(*comp) == type) {
          b.resolved = Ref<Component>(comp.get());
          return "";
        }
      }
      return "object \"" + b.target + "\" has no component \"" + type->name + "\" for " + b.handler;
    });
    ctx.location = saved;
  }
  return "";
}

namespace {

std::string PrintBindings(const Component& c) {
  std::string out = "[";
  for (const Button::Binding& b : static_cast<const Button&>(c).Bindings()) {
    // A size above 1 means that something follows the "[", so an empty list prints as "[]" and two
    // bindings as "[a:B.c, d:E.f(3)]".
    if (out.size() > 1) out += ", ";
    out += b.target + ":" + b.component + "." + b.handler;
    if (b.argument) out += "(" + std::to_string(*b.argument) + ")";
  }
  return out + "]";
}

}  // namespace

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable_)
      .CustomField("onClick", ReadBindings, PrintBindings);
}

}  // namespace tj
