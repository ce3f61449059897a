// The component registry: each component type declares, next to its class, its scene-set
// fields and its public handlers by name. The scene loader and delayed calls go through it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/frame/frame_data.h"
#include "platform/load/value_format.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace tj {

// What a field setter may use while a scene file is read.
class LoadContext {
 public:
  // The JSON location of the value being read, "/objects/2/components/0/JumpX".
  std::string location;
  // Work that needs every object of the scene to exist (references by path). It returns an
  // error text, empty when fine.
  void Defer(std::function<std::string(Scene&)> work) {
    deferred_.push_back({location, std::move(work)});
  }

  struct Deferred {
    std::string location;
    std::function<std::string(Scene&)> work;
  };
  std::vector<Deferred>& DeferredWork() { return deferred_; }

 private:
  std::vector<Deferred> deferred_;
};

// Returns an error text for a value of the wrong kind, empty when it was stored.
using FieldSetter = std::function<std::string(Component&, const nlohmann::json&, LoadContext&)>;
using FieldPrinter = std::function<std::string(const Component&)>;
using Handler = std::function<void(Component&)>;

struct FieldSpec {
  std::string name;
  FieldSetter set;
  FieldPrinter print;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> make;
  std::function<std::unique_ptr<Component>(const Component&)> copy;
  std::vector<FieldSpec> fields;  // in declared order
  std::map<std::string, Handler> handlers;

  const FieldSpec* FindField(const std::string& field) const;
  const Handler* FindHandler(const std::string& handler) const;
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

 private:
  std::map<std::string, ComponentType> byName_;
  std::map<std::type_index, std::string> byType_;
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

template <class M>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
  using Target = U;
};

template <class M>
FieldSetter MakeSetter(std::function<M&(Component&)> access) {
  return [access](Component& c, const nlohmann::json& v, LoadContext& ctx) -> std::string {
    M& target = access(c);
    if constexpr (std::is_same_v<M, std::int32_t>) {
      return ReadInt(v, target);
    } else if constexpr (std::is_same_v<M, float>) {
      return ReadFloat(v, target);
    } else if constexpr (std::is_same_v<M, bool>) {
      return ReadBool(v, target);
    } else if constexpr (std::is_same_v<M, std::string>) {
      return ReadString(v, target);
    } else if constexpr (std::is_same_v<M, glm::vec2>) {
      return ReadVec2(v, target);
    } else if constexpr (std::is_same_v<M, glm::vec3>) {
      return ReadVec3(v, target);
    } else if constexpr (std::is_same_v<M, Color>) {
      return ReadColor(v, target);
    } else if constexpr (IsRef<M>::value) {
      using U = typename IsRef<M>::Target;
      std::string path, component;
      if (auto err = ReadRefPath(v, path, component); !err.empty()) return err;
      if (path.empty()) {
        target.Reset();
        return "";
      }
      Component* owner = &c;
      ctx.Defer([owner, access, path, component](Scene& scene) -> std::string {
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
    } else {
      static_assert(sizeof(M) == 0, "no scene-file reader for this field type");
    }
  };
}

template <class M>
FieldPrinter MakePrinter(std::function<const M&(const Component&)> access) {
  return [access](const Component& c) -> std::string {
    const M& v = access(c);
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
    } else if constexpr (IsRef<M>::value) {
      using U = typename IsRef<M>::Target;
      if constexpr (std::is_same_v<U, SceneObject>) {
        return PrintObjectRef(v.Get());
      } else {
        return PrintObjectRef(v.Get() ? &v.Get()->Object() : nullptr);
      }
    } else {
      static_assert(sizeof(M) == 0, "no printer for this field type");
    }
  };
}

}  // namespace fields

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  // A scene-set field stored in a member of T.
  template <class M>
  TypeBuilder& Field(const std::string& name, M T::*member) {
    type_.fields.push_back(
        {name,
         fields::MakeSetter<M>([member](Component& c) -> M& { return static_cast<T&>(c).*member; }),
         fields::MakePrinter<M>(
             [member](const Component& c) -> const M& { return static_cast<const T&>(c).*member; })});
    return *this;
  }
  // A class-wide field: printable, never set from a scene.
  template <class M>
  TypeBuilder& ClassField(const std::string& name, M* variable) {
    type_.fields.push_back({name,
                            [name](Component&, const nlohmann::json&, LoadContext&) -> std::string {
                              return "\"" + name + "\" is class-wide and cannot be set by a scene";
                            },
                            fields::MakePrinter<M>([variable](const Component&) -> const M& {
                              return *variable;
                            })});
    return *this;
  }
  // A field with its own reader and printer (animation clips, click bindings...).
  TypeBuilder& CustomField(const std::string& name, FieldSetter set, FieldPrinter print) {
    type_.fields.push_back({name, std::move(set), std::move(print)});
    return *this;
  }
  // A public handler, for button bindings and delayed calls by name.
  TypeBuilder& Handler(const std::string& name, void (T::*method)()) {
    type_.handlers[name] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
    return *this;
  }

 private:
  ComponentType& type_;
};

// Registers T under `name`; used as `static const bool registered = RegisterComponent<T>(...)`
// in the component's own source file.
template <class T>
bool RegisterComponent(const std::string& name, void (*describe)(TypeBuilder<T>&)) {
  ComponentType type;
  type.name = name;
  type.type = typeid(T);
  type.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  type.copy = [](const Component& c) {
    return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
  };
  TypeBuilder<T> builder(type);
  describe(builder);
  ComponentRegistry::Instance().Add(std::move(type));
  return true;
}

}  // namespace tj
