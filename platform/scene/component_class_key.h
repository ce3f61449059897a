// What a component's class tells the scene of itself, without the scene knowing where that
// comes from: its name, its public handlers by name, and how to copy one of its components.
// Each class has one key in the program, so "is this component exactly of class T" is a
// pointer comparison rather than a comparison of type names, and a component made as a T
// finds its class through the key once the class has been described (registered).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tj {

class Component;

// A public handler of a component class: a member with no argument, called by name.
using Handler = std::function<void(Component&)>;

class ComponentClass {
 public:
  virtual ~ComponentClass() = default;
  virtual const std::string& ClassName() const = 0;
  // The public handler of that name, or nullptr.
  virtual const Handler* FindHandler(const std::string& handler) const = 0;
  // A new component of this class with the fields of `original` (which is of it), not
  // started and owned by nobody yet.
  virtual std::unique_ptr<Component> CopyOf(const Component& original) const = 0;
};

// The key of one class: set to its description when the class is described, read by its
// components.
struct ComponentClassKey {
  const ComponentClass* described = nullptr;
};

// Not const, so no constant merging can give two classes the same address.
template <class T>
inline ComponentClassKey kComponentClassKey{};

}  // namespace tj
