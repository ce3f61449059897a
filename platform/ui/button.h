// Button: a UI control that runs its click bindings and listeners when pressed and released.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace tj {

template <class T>
class TypeBuilder;
class LoadContext;

class Button final : public Component {
 public:
  // A public handler of a component in the scene, named in the scene file.
  struct Binding {
    std::string target;     // object path from the scene root
    std::string component;  // registered component type on that object
    std::string handler;    // registered handler of that type
    // The whole number handed to a handler that takes one; absent for the others.
    std::optional<std::int32_t> argument;
    Ref<Component> resolved;
    std::function<void(Component&)> call;
  };

  Button() = default;
  // A copy keeps the scene's bindings but not the listeners added at run time: those were
  // added by code that knows only the original.
  Button(const Button& other);

  // A button that is not interactable never clicks, yet still counts as UI under the
  // pointer, so a tap on it is not a tap on the world.
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) {
    interactable_ = interactable;
    ++interactableSets_;
    ShownChanged();
  }
  // How many times SetInteractable was called on this button: while it stands, the flag is
  // the one read before.
  std::uint64_t InteractableSets() const { return interactableSets_; }

  void AddListener(std::function<void()> listener);
  // Runs the scene bindings in their order, then the run-time listeners in the order they
  // were added. A binding whose component has gone since is passed over with a warning.
  void Click();

  const std::vector<Binding>& Bindings() const { return bindings_; }
  std::size_t ListenerCount() const { return listeners_.size(); }

 private:
  static void Describe(TypeBuilder<Button>& t);
  static std::string ReadBindings(Component& c, const nlohmann::json& v, LoadContext& ctx);
  static const bool registered;

  bool interactable_ = true;
  std::uint64_t interactableSets_ = 0;
  std::vector<Binding> bindings_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace tj
