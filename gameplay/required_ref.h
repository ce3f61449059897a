// Looking up what a game step relies on: an unset or destroyed reference, an absent manager or
// a missing object at a path is a fault of the scene, reported on stderr; the step that needed
// it is skipped instead of crashing the game.
#pragma once

#include <string>
#include <string_view>

#include "platform/load/component_registry.h"
#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace game {

// "PlayerController on \"Player\"", for the warnings.
inline std::string DescribeOwner(const tj::Component& owner) {
  const tj::ComponentType* type = owner.Type();
  return (type ? type->name : std::string("component")) + " on \"" + owner.Object().Path() + "\"";
}

// The target of a scene-set reference, or nullptr with a warning naming the field.
template <class T>
T* Required(const tj::Ref<T>& ref, const tj::Component& owner, std::string_view field) {
  T* target = ref.Get();
  if (!target) {
    tj::Warn(DescribeOwner(owner) + ": \"" + std::string(field) +
             "\" is not set or is gone; the step that uses it is skipped");
  }
  return target;
}

// The scene's manager of a class, or nullptr with a warning naming the class.
template <class T>
T* RequiredManager(const tj::Ref<T>& singleton, const tj::Component& owner,
                   std::string_view managerClass) {
  T* manager = singleton.Get();
  if (!manager) {
    tj::Warn(DescribeOwner(owner) + ": the scene has no " + std::string(managerClass) +
             "; the step that calls it is skipped");
  }
  return manager;
}

// The object at `path` from the owner's scene root, or nullptr with a warning naming the path.
inline tj::SceneObject* RequiredObject(const tj::Component& owner, std::string_view path) {
  tj::SceneObject* object = owner.GetScene().Find(path);
  if (!object) {
    tj::Warn(DescribeOwner(owner) + ": the scene has no object at \"" + std::string(path) +
             "\"; the step that uses it is skipped");
  }
  return object;
}

}  // namespace game
