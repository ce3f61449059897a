// Reading an object's property by name, for both apps: the headless runner's `print`
// command and the browser page's test hook.
#pragma once

#include <string>

namespace tj {
class Scene;
}

namespace tj::app {

// The printed value, or "<missing>" when the object, its component or the property is absent.
// PROPERTY is one of the object's own (active, activeInHierarchy, tag, name, position,
// localPosition, rotation, localRotation, scale, parent, children), a widget's (text, sprite,
// color, fill, interactable, rendering), or "Component.field" for any registered field.
std::string PrintProperty(const Scene* scene, const std::string& path, const std::string& property);

}  // namespace tj::app
