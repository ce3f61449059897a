// The scene-wide manager rule, in its two forms, applied by a manager at its creation.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace tj {

enum class ManagerForm {
  // An empty (or gone) singleton becomes this; a newcomer that finds another instance
  // destroys its own scene object.
  Standard,
  // A newcomer that finds any live singleton destroys its own scene object; otherwise it
  // becomes the singleton.
  FirstStays,
};

// Returns true when `self` is the scene's manager afterwards. An instance of an unloaded
// scene reads as absent, so each new scene's manager takes over.
template <class T>
bool ApplyManagerRule(Ref<T>& singleton, T& self, ManagerForm form) {
  T* current = singleton.Get();
  if (form == ManagerForm::FirstStays) {
    if (current) {
      self.GetScene().Destroy(self.Object());
      return false;
    }
    singleton = Ref<T>(self);
    return true;
  }
  if (!current) {
    singleton = Ref<T>(self);
    return true;
  }
  if (current != &self) {
    self.GetScene().Destroy(self.Object());
    return false;
  }
  return true;
}

}  // namespace tj
