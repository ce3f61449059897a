// The component registry: each component type declares, next to its class, its scene-set
// fields and its public handlers by name. The scene loader and delayed calls go through it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <typeindex>
#include <vector>

#include "platform/frame/frame_data.h"
#include "platform/load/named_values.h"
#include "platform/load/value_format.h"
#include "platform/scene/class_state.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace tj {

// Answers of tests of file names whose answer depends on the name alone for one assets folder
// (the file being there): each asked once, then remembered. A scene loader keeps one for its
// folder, as it keeps the files it parsed.
class NameTestAnswers {
 public:
  using NameTest = std::string (*)(const Component& owner, const std::string& name);
  std::string Ask(NameTest test, const Component& owner, const std::string& name) {
    for (const Answer& a : answers_) {
      if (a.test == test && a.name == name) return a.fault;
    }
    answers_.push_back({test, name, test(owner, name)});
    return answers_.back().fault;
  }

 private:
  struct Answer {
    NameTest test;
    std::string name;
    std::string fault;
  };
  std::vector<Answer> answers_;
};

// What a field setter may use while a scene file is read.
class LoadContext {
 public:
  // `answers` outlives the load, or is null for answers kept for this load only.
  explicit LoadContext(NameTestAnswers* answers = nullptr)
      : answers_(answers ? answers : &ownAnswers_) {}
  LoadContext(const LoadContext&) = delete;
  LoadContext& operator=(const LoadContext&) = delete;

  // The JSON location of the value being read, "/objects/2/components/0/JumpX".
  std::string location;
  // Work that needs every object of the scene to exist (references by path). It returns an
  // error text, empty when fine.
  void Defer(std::function<std::string(Scene&)> work) {
    deferred_.push_back({locations_.size(), location.size(), std::move(work)});
    locations_ += location;
  }

  struct Deferred {
    // Where the location of the deferring value sits in the context's locations.
    std::size_t at, size;
    std::function<std::string(Scene&)> work;
  };
  std::vector<Deferred>& DeferredWork() { return deferred_; }
  // Room for `count` deferred steps whose locations take `chars` characters in all.
  void ReserveDeferred(std::size_t count, std::size_t chars) {
    deferred_.reserve(count);
    locations_.reserve(chars);
  }
  // The JSON location that was current when `deferred` was deferred.
  std::string_view LocationOf(const Deferred& deferred) const {
    return std::string_view(locations_).substr(deferred.at, deferred.size);
  }

  NameTestAnswers& Answers() { return *answers_; }

 private:
  std::vector<Deferred> deferred_;
  // The locations of the deferred work, end to end.
  std::string locations_;
  NameTestAnswers ownAnswers_;
  NameTestAnswers* answers_;
};

// Returns an error text for a value of the wrong kind, empty when it was stored.
using FieldSetter = std::function<std::string(Component&, const nlohmann::json&, LoadContext&)>;
using FieldPrinter = std::function<std::string(const Component&)>;
// A public handler that takes one whole number, written beside its button binding.
using NumberHandler = std::function<void(Component&, std::int32_t)>;
// A test of a value read from a scene: the fault in words, empty when the value is fine.
template <class M>
using Check = std::function<std::string(const M&)>;

// What a scene file may do with a field.
enum class FieldKind {
  // Set from the scene file (with a check where the registry gives one).
  SceneSet,
  // The component's own state: printable, refused in a scene file.
  Internal,
  // A static of the class, shared by every instance: printable, refused in a scene file.
  ClassWide,
};

struct FieldDef {
  std::string name;
  FieldKind kind = FieldKind::SceneSet;
  FieldSetter set;  // empty unless the kind is SceneSet
  FieldPrinter print;
  // A required reference: whether it is set once the scene is read. Empty for the others.
  std::function<bool(const Component&)> isSet;

  bool Required() const { return static_cast<bool>(isSet); }
};

// An object that a component of the type finds by path when it runs, so a scene holding the
// component must have it, with at least `children` children where the component reaches one
// by index.
struct LookedUpPath {
  std::string path;
  std::size_t children = 0;
};

struct ComponentType final : ComponentClass {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> make;
  std::function<std::unique_ptr<Component>(const Component&)> copy;
  // The per-frame steps of the type (Component::StepsOf); every step unless registered.
  ComponentSteps steps = kEveryStep;
  ComponentClassKey* classKey = nullptr;  // &kComponentClassKey<T>
  std::vector<FieldDef> fields;  // in declared order
  std::map<std::string, Handler> handlers;
  std::map<std::string, NumberHandler> numberHandlers;
  // Managers that components of this type reach through their class's `singleton`: a scene
  // holding such a component must hold one of each.
  std::vector<std::type_index> managersCalled;
  std::vector<LookedUpPath> lookedUp;
  // Components that a component of this type finds on its own object when it runs.
  struct OwnObjectNeed {
    std::type_index type;
    std::function<bool(const SceneObject&)> present;
  };
  std::vector<OwnObjectNeed> ownObjectNeeds;

  const FieldDef* FindField(const std::string& field) const;
  // The indices of `fields` in name order (first declared first among equal names), for a
  // reader that meets the names in order; kept by the registry as it adds the type.
  std::vector<std::size_t> fieldsByName;
  void IndexFieldsByName();
  const std::string& ClassName() const override { return name; }
  const Handler* FindHandler(const std::string& handler) const override;
  std::unique_ptr<Component> CopyOf(const Component& original) const override;
  const NumberHandler* FindNumberHandler(const std::string& handler) const;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();
  void Add(ComponentType type);
  const ComponentType* Find(const std::string& name) const;
  const ComponentType* Find(std::type_index type) const;
  const ComponentType* TypeOf(const Component& component) const;
  std::unique_ptr<Component> Make(const ComponentType& type) const;
  std::unique_ptr<Component> Copy(const Component& component) const;
  // Gives a component made as `type` its class, steps and key.
  static void TakeClass(Component& c, const ComponentType& type);

 private:
  // Hashed: a scene load looks a type up by name for every component it reads.
  std::unordered_map<std::string, ComponentType> byName_;
  std::unordered_map<std::type_index, const ComponentType*> byType_;
};

// Finds `path` from the scene root; an error text names it when absent.
std::string ResolveObjectPath(Scene& scene, const std::string& path, SceneObject*& out);

// How each kind of field reads from JSON and prints.
namespace fields {

std::string Describe(const nlohmann::json& value);
std::string ReadInt(const nlohmann::json& v, std::int32_t& out);
std::string ReadFloat(const nlohmann::json& v, float& out);
std::string ReadBool(const nlohmann::json& v, bool& out);
std::string ReadString(const nlohmann::json& v, std::string& out);
std::string ReadVec2(const nlohmann::json& v, glm::vec2& out);
std::string ReadVec3(const nlohmann::json& v, glm::vec3& out);
std::string ReadColor(const nlohmann::json& v, Color& out);
// A reference is an object path string, or {"path": "...", "component": "Type"}; null
// leaves it empty.
std::string ReadRefPath(const nlohmann::json& v, std::string& path, std::string& component);
std::string PrintObjectRef(const SceneObject* object);

// Reads a string naming one of the table's values; the fault names `what` and the known
// names: unknown shape "cube" (known: box, sphere, character).
template <class E, std::size_t N>
std::string ReadNamed(const nlohmann::json& v, const NamedValue<E> (&table)[N], const char* what,
                      E& out) {
  if (!v.is_string()) return "expected a string, got " + Describe(v);
  const std::string& word = v.get_ref<const std::string&>();
  if (FindNamed(table, word, out)) return "";
  return std::string("unknown ") + what + " \"" + word + "\" (known: " + KnownNames(table) + ")";
}

// The fault of a reference set to an object that lacks a component the field's owner uses.
std::string MissingCarried(const std::string& path, const std::string& componentType);

template <class M>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
  using Target = U;
};

// Reads a value of a field type that is not a reference.
template <class M>
std::string ReadPlain(const nlohmann::json& v, M& out) {
  if constexpr (std::is_same_v<M, std::int32_t>) {
    return ReadInt(v, out);
  } else if constexpr (std::is_same_v<M, float>) {
    return ReadFloat(v, out);
  } else if constexpr (std::is_same_v<M, bool>) {
    return ReadBool(v, out);
  } else if constexpr (std::is_same_v<M, std::string>) {
    return ReadString(v, out);
  } else if constexpr (std::is_same_v<M, glm::vec2>) {
    return ReadVec2(v, out);
  } else if constexpr (std::is_same_v<M, glm::vec3>) {
    return ReadVec3(v, out);
  } else if constexpr (std::is_same_v<M, Color>) {
    return ReadColor(v, out);
  } else {
    static_assert(sizeof(M) == 0, "no scene-file reader for this field type");
  }
}

// Prints a value of a field type that is not a reference.
template <class M>
std::string PrintPlain(const M& v) {
  if constexpr (std::is_same_v<M, std::int32_t>) {
    return std::to_string(v);
  } else if constexpr (std::is_same_v<M, float>) {
    return FormatFloat(v);
  } else if constexpr (std::is_same_v<M, bool>) {
    return FormatBool(v);
  } else if constexpr (std::is_same_v<M, std::string>) {
    return v;
  } else if constexpr (std::is_same_v<M, glm::vec2>) {
    return FormatVec2(v);
  } else if constexpr (std::is_same_v<M, glm::vec3>) {
    return FormatVec3(v);
  } else if constexpr (std::is_same_v<M, Color>) {
    return FormatColor(v);
  } else {
    static_assert(sizeof(M) == 0, "no printer for this field type");
  }
}

// Reads a reference: an empty one is cleared at once, one by path is resolved once the whole
// scene is there (deferred on `ctx`).
template <class M, class Access>
std::string ReadRef(Component& c, const nlohmann::json& v, LoadContext& ctx, Access access) {
  using U = typename IsRef<M>::Target;
  std::string path, component;
  if (auto err = ReadRefPath(v, path, component); !err.empty()) return err;
  if (path.empty()) {
    access(c).Reset();
    return "";
  }
  Component* owner = &c;
  ctx.Defer([owner, access, path = std::move(path),
             component = std::move(component)](Scene& scene) -> std::string {
    SceneObject* object = nullptr;
    if (auto err = ResolveObjectPath(scene, path, object); !err.empty()) return err;
    if constexpr (std::is_same_v<U, SceneObject>) {
      (void)component;
      access(*owner) = Ref<SceneObject>(object);
    } else {
      U* found = nullptr;
      for (const auto& comp : object->Components()) {
        auto* typed = dynamic_cast<U*>(comp.get());
        if (!typed) continue;
        if (!component.empty()) {
          const ComponentType* t = ComponentRegistry::Instance().TypeOf(*comp);
          if (!t || t->name != component) continue;
        }
        found = typed;
        break;
      }
      if (!found) {
        return "object \"" + path + "\" has no " +
               (component.empty() ? std::string("component of the expected type")
                                  : "component \"" + component + "\"");
      }
      access(*owner) = Ref<U>(found);
    }
    return "";
  });
  return "";
}

// The setter of a field of type M that `access` reaches in a component (M& access(Component&)).
template <class M, class Access>
FieldSetter MakeSetter(Access access) {
  return [access](Component& c, const nlohmann::json& v, LoadContext& ctx) -> std::string {
    if constexpr (IsRef<M>::value) {
      return ReadRef<M>(c, v, ctx, access);
    } else {
      (void)ctx;
      return ReadPlain<M>(v, access(c));
    }
  };
}

template <class M, class Access>
FieldPrinter MakePrinter(Access access) {
  return [access](const Component& c) -> std::string {
    const M& v = access(c);
    if constexpr (!IsRef<M>::value) {
      return PrintPlain(v);
    } else {
      using U = typename IsRef<M>::Target;
      if constexpr (std::is_same_v<U, SceneObject>) {
        return PrintObjectRef(v.Get());
      } else {
        return PrintObjectRef(v.Get() ? &v.Get()->Object() : nullptr);
      }
    }
  };
}

}  // namespace fields

// A plain file name inside one assets folder ("sprite", "assets/sprites").
struct FileNameRule {
  const char* what;
  const char* folder;
  // A further test of a name that passed the rule (the file is in the assets folder of the
  // owner's scene), or nullptr. Its answer depends on the name and that folder alone: a load
  // asks it once per name.
  std::string (*further)(const Component& owner, const std::string& name) = nullptr;
};

// The checks of scene-set values, each fault worded one way.
namespace checks {

// "expected a number above 0, got -1"
Check<float> Above(float lo);
// "expected a number of at least 0, got -1"
Check<float> AtLeast(float lo);
// "expected a number from 0 to 1, got 2"
Check<float> Within(float lo, float hi);
// "expected a whole number from 1 to 9, got 12"
Check<std::int32_t> Within(std::int32_t lo, std::int32_t hi);
// "expected two numbers above 0, got (0, 1)"
Check<glm::vec2> BothAbove(float lo);
// "expected two numbers of at least 0, got (-1, 1)"
Check<glm::vec2> BothAtLeast(float lo);
// "expected a direction, not (0, 0, 0)"
Check<glm::vec3> NonZero();
// "a sprite is a file name in assets/sprites, without folders, got "../x"". An empty name is
// no file and passes. The rule's further test is the field's business (it needs the owner).
Check<std::string> FileName(const FileNameRule& rule);

}  // namespace checks

// The one vocabulary of field kinds. Each component type describes its fields with it, next to
// its class: scene-set (optionally checked), required reference, internal, class-wide, enum by
// name, and plain file name.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  // A scene-set field stored in a member of T.
  template <class M>
  TypeBuilder& Field(const std::string& name, M T::*member) {
    return Add({name,
                FieldKind::SceneSet,
                fields::MakeSetter<M>(Access(member)),
                fields::MakePrinter<M>(ConstAccess(member)),
                {}});
  }
  // A scene-set field whose value must also pass `check`; a refused value fails the load.
  template <class M>
  TypeBuilder& Field(const std::string& name, M T::*member, std::type_identity_t<Check<M>> check) {
    return Add({name,
                FieldKind::SceneSet,
                [check = std::move(check), member](Component& c, const nlohmann::json& v,
                                                   LoadContext& ctx) -> std::string {
                  std::string fault;
                  if constexpr (fields::IsRef<M>::value) {
                    fault = fields::ReadRef<M>(c, v, ctx, Access(member));
                  } else {
                    (void)ctx;
                    fault = fields::ReadPlain<M>(v, static_cast<T&>(c).*member);
                  }
                  if (!fault.empty()) return fault;
                  return check(static_cast<T&>(c).*member);
                },
                fields::MakePrinter<M>(ConstAccess(member)),
                {}});
  }
  // A scene-set field the component keeps behind a getter and a setter, so that it learns of
  // each value set; a value that fails to read or to pass `check` fails the load and is not
  // set.
  template <class M>
  TypeBuilder& Property(const std::string& name, M (T::*get)() const, void (T::*set)(M),
                        std::type_identity_t<Check<M>> check = {}) {
    return Add({name,
                FieldKind::SceneSet,
                [get, set, check](Component& c, const nlohmann::json& v,
                                  LoadContext&) -> std::string {
                  T& component = static_cast<T&>(c);
                  M value = (component.*get)();
                  if (std::string fault = fields::ReadPlain(v, value); !fault.empty()) return fault;
                  if (check) {
                    if (std::string fault = check(value); !fault.empty()) return fault;
                  }
                  (component.*set)(value);
                  return "";
                },
                [get](const Component& c) -> std::string {
                  return fields::PrintPlain((static_cast<const T&>(c).*get)());
                },
                {}});
  }
  // A scene-set reference the component cannot do without: a scene that leaves it unset (or
  // names an object that is not there) is refused at load, so the game uses it directly.
  template <class U>
  TypeBuilder& Required(const std::string& name, Ref<U> T::*member) {
    Field(name, member);
    type_.fields.back().isSet = [member](const Component& c) {
      return (static_cast<const T&>(c).*member).Present();
    };
    return *this;
  }
  // A required object reference whose object must also carry a component of type C.
  template <class C>
  TypeBuilder& RequiredCarrying(const std::string& name, Ref<SceneObject> T::*member) {
    Required(name, member);
    FieldSetter read = type_.fields.back().set;
    type_.fields.back().set = [read, member](Component& c, const nlohmann::json& v,
                                             LoadContext& ctx) -> std::string {
      if (std::string fault = read(c, v, ctx); !fault.empty()) return fault;
      Component* owner = &c;
      // Runs after the reference itself is resolved, which was deferred first.
      ctx.Defer([owner, member](Scene&) -> std::string {
        SceneObject* object = (static_cast<T&>(*owner).*member).Get();
        if (!object || object->template GetComponent<C>()) return "";
        const ComponentType* carried = ComponentRegistry::Instance().Find(typeid(C));
        return fields::MissingCarried(object->Path(), carried ? carried->name : "component");
      });
      return "";
    };
    return *this;
  }
  // The component's own state: printable, refused in a scene file.
  template <class M>
  TypeBuilder& Internal(const std::string& name, M T::*member) {
    return Add({name, FieldKind::Internal, {}, fields::MakePrinter<M>(ConstAccess(member)), {}});
  }
  // Internal state shown by a printer of its own (what an animator is playing).
  TypeBuilder& Internal(const std::string& name, FieldPrinter print) {
    return Add({name, FieldKind::Internal, {}, std::move(print), {}});
  }
  // A class-wide field or constant: printable, refused in a scene file.
  template <class M>
  TypeBuilder& ClassWide(const std::string& name, const M* variable) {
    return Add(
        {name,
         FieldKind::ClassWide,
         {},
         fields::MakePrinter<M>([variable](const Component&) -> const M& { return *variable; }),
         {}});
  }
  // A manager's publication of itself, declared once: its class-wide `singleton`, printed under
  // that name and made empty again whenever the class-wide state is reset (ResetClassState).
  // The manager rule (platform/scene/manager_rule.h) fills it when an instance is created.
  TypeBuilder& Publishes(Ref<T>* singleton) {
    RegisterClassStateReset([singleton] { singleton->Reset(); });
    return ClassWide("singleton", static_cast<const Ref<T>*>(singleton));
  }
  // An enum written as one of the table's names; `what` names the kind in the fault.
  template <class E, std::size_t N>
  TypeBuilder& Named(const std::string& name, E T::*member, const NamedValue<E> (&table)[N],
                     const char* what) {
    return Add({name,
                FieldKind::SceneSet,
                [&table, member, what](Component& c, const nlohmann::json& v,
                                       LoadContext&) -> std::string {
                  return fields::ReadNamed(v, table, what, static_cast<T&>(c).*member);
                },
                [&table, member](const Component& c) -> std::string {
                  return NameOf(table, static_cast<const T&>(c).*member);
                },
                {}});
  }
  // A file name inside one assets folder: no folders, no "." or "..", and whatever further
  // test the rule adds (the file being there).
  TypeBuilder& FileName(const std::string& name, std::string T::*member, const FileNameRule& rule) {
    return Add({name,
                FieldKind::SceneSet,
                [check = checks::FileName(rule), further = rule.further, member](
                    Component& c, const nlohmann::json& v, LoadContext& ctx) -> std::string {
                  std::string& file = static_cast<T&>(c).*member;
                  if (std::string fault = fields::ReadString(v, file); !fault.empty()) return fault;
                  if (std::string fault = check(file); !fault.empty()) return fault;
                  return further && !file.empty() ? ctx.Answers().Ask(further, c, file) : "";
                },
                fields::MakePrinter<std::string>(ConstAccess(member)),
                {}});
  }
  // A field with its own reader and printer (animation clips, click bindings...).
  TypeBuilder& CustomField(const std::string& name, FieldSetter set, FieldPrinter print) {
    return Add({name, FieldKind::SceneSet, std::move(set), std::move(print), {}});
  }
  // A public handler, for button bindings and delayed calls by name.
  TypeBuilder& Handler(const std::string& name, void (T::*method)()) {
    type_.handlers[name] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
    return *this;
  }
  // A public handler with one whole-number argument, which a button binding writes beside it.
  TypeBuilder& Handler(const std::string& name, void (T::*method)(std::int32_t)) {
    type_.numberHandlers[name] = [method](Component& c, std::int32_t argument) {
      (static_cast<T&>(c).*method)(argument);
    };
    return *this;
  }
  // Components of this type call the scene's manager M through M::singleton.
  template <class M>
  TypeBuilder& CallsManager() {
    type_.managersCalled.push_back(typeid(M));
    return *this;
  }
  // Components of this type find a C on their own object.
  template <class C>
  TypeBuilder& NeedsOnOwnObject() {
    type_.ownObjectNeeds.push_back(
        {typeid(C), [](const SceneObject& o) { return o.template GetComponent<C>() != nullptr; }});
    return *this;
  }
  // Components of this type find the object at `path` (and its child `children - 1`).
  TypeBuilder& LooksUp(const std::string& path, std::size_t children = 0) {
    type_.lookedUp.push_back({path, children});
    return *this;
  }

 private:
  TypeBuilder& Add(FieldDef field) {
    type_.fields.push_back(std::move(field));
    return *this;
  }
  template <class M>
  static auto Access(M T::*member) {
    return [member](Component& c) -> M& { return static_cast<T&>(c).*member; };
  }
  template <class M>
  static auto ConstAccess(M T::*member) {
    return [member](const Component& c) -> const M& { return static_cast<const T&>(c).*member; };
  }

  ComponentType& type_;
};

// Registers T under `name`; used as `static const bool registered = RegisterComponent<T>(...)`
// in the component's own source file.
template <class T>
bool RegisterComponent(const std::string& name, void (*describe)(TypeBuilder<T>&)) {
  ComponentType type;
  type.name = name;
  type.type = typeid(T);
  type.steps = Component::StepsOf<T>();
  type.classKey = &kComponentClassKey<T>;
  type.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  type.copy = [](const Component& c) {
    return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
  };
  TypeBuilder<T> builder(type);
  describe(builder);
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.Add(std::move(type));
  // Its components find their class through the key from now on, in any scene.
  kComponentClassKey<T>.described = registry.Find(name);
  return true;
}

}  // namespace tj
