// Object properties by name, through the component registry's field printers.
#include "app/start/property_printer.h"

#include <utility>

#include "platform/load/component_registry.h"
#include "platform/load/value_format.h"
#include "platform/scene/scene.h"

namespace tj::app {

namespace {

// Turns a property name into text for an object found by its path. PrintProperty tries the
// object's own and transform properties first, then the short widget names, then
// "Component.field", and the last two go through PrintField and the component registry. Whatever
// cannot be found ends as this one marker, so a caller gets text and not an error.
constexpr const char* kMissing = "<missing>";

// A field printed through the registry, from the first component of `typeName` on `object`.
bool PrintField(const SceneObject& object, const std::string& typeName, const std::string& field,
                std::string& out) {
  const ComponentRegistry& registry = ComponentRegistry::Instance();
  for (const auto& c : object.Components()) {
    // Destroyed components may still be in the list; skipping them lets a live one of the same
    // type answer.
    if (c->Destroyed()) continue;
    const ComponentType* type = registry.TypeOf(*c);
    if (!type || type->name != typeName) continue;
    const FieldDef* found = type->FindField(field);
    // The first live component of the type decides: if it lacks the field, later ones are not
    // asked.
    if (!found) return false;
    out = found->print(*c);
    return true;
  }
  return false;
}

// Widget properties and the components and fields that hold them, first match wins.
const std::pair<const char*, std::pair<const char*, const char*>> kWidgetProperties[] = {
    {"text", {"Text", "text"}},
    {"sprite", {"Image", "sprite"}},
    {"color", {"Image", "color"}},
    {"color", {"Text", "color"}},
    {"fill", {"Image", "fillAmount"}},
    {"interactable", {"Button", "interactable"}},
    {"rendering", {"MeshRenderer", "rendering"}},
};

}  // namespace

std::string PrintProperty(const Scene* scene, const std::string& path, const std::string& property) {
  const SceneObject* object = scene ? scene->Find(path) : nullptr;
  if (!object) return kMissing;
  const Transform& t = object->GetTransform();
  if (property == "active") return FormatBool(object->ActiveFlag());
  if (property == "activeInHierarchy") return FormatBool(object->ActiveInHierarchy());
  if (property == "tag") return object->Tag();
  if (property == "name") return object->Name();
  if (property == "position") return FormatVec3(t.Position());
  if (property == "localPosition") return FormatVec3(t.LocalPosition());
  if (property == "rotation") return FormatVec3(t.EulerAngles());
  if (property == "localRotation") return FormatVec3(t.LocalEulerAngles());
  if (property == "scale") return FormatVec3(t.LocalScale());
  if (property == "parent") return fields::PrintObjectRef(object->Parent());
  if (property == "children") return std::to_string(object->ChildCount());
  std::string out;
  for (const auto& [name, where] : kWidgetProperties) {
    // A failed lookup goes on to the next row, so "color" gives the Image's colour, or the Text's
    // when there is no Image.
    if (property == name && PrintField(*object, where.first, where.second, out)) return out;
  }
  // Splits at the first dot: "Image.fillAmount" asks the component Image for its field fillAmount.
  auto dot = property.find('.');
  if (dot != std::string::npos &&
      PrintField(*object, property.substr(0, dot), property.substr(dot + 1), out)) {
    return out;
  }
  return kMissing;
}

}  // namespace tj::app
