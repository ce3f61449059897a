// Reading scene files into scenes, with every fault reported by file and JSON location.
#include "platform/load/scene_loader.h"

#include <set>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/load/component_registry.h"

namespace tj {

namespace {

struct Reader {
  const std::string& label;
  LoadContext ctx;
  std::string error;
  // Every component read, with its JSON location, for the checks once the scene is whole.
  std::vector<std::pair<Component*, std::string>> read;

  bool Fail(const std::string& where, const std::string& fault) {
    if (error.empty()) error = label + ": " + (where.empty() ? "/" : where) + ": " + fault;
    return false;
  }

  bool ReadComponent(const nlohmann::json& c, const std::string& where, SceneObject& object) {
    if (!c.is_object()) return Fail(where, "a component is a JSON object");
    auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string()) {
      return Fail(where, "a component needs a \"type\" string");
    }
    const ComponentType* type = ComponentRegistry::Instance().Find(typeIt->get<std::string>());
    if (!type)
      return Fail(where + "/type", "unknown component type \"" + typeIt->get<std::string>() + "\"");
    Component& component = object.Attach(ComponentRegistry::Instance().Make(*type));
    read.emplace_back(&component, where);
    for (const auto& [key, value] : c.items()) {
      if (key == "type") continue;
      const FieldSpec* field = type->FindField(key);
      std::string at = where + "/" + key;
      if (!field) return Fail(at, type->name + " has no field \"" + key + "\"");
      if (field->kind == FieldKind::Internal) {
        return Fail(
            at, type->name + "'s \"" + key + "\" is internal state and cannot be set by a scene");
      }
      if (field->kind == FieldKind::ClassWide) {
        return Fail(at,
                    type->name + "'s \"" + key + "\" is class-wide and cannot be set by a scene");
      }
      ctx.location = at;
      if (std::string fault = field->set(component, value, ctx); !fault.empty()) {
        return Fail(at, fault);
      }
    }
    return true;
  }

  bool ReadObject(const nlohmann::json& o, const std::string& where, Scene& scene,
                  SceneObject* parent) {
    if (!o.is_object()) return Fail(where, "an object is a JSON object");
    auto nameIt = o.find("name");
    if (nameIt == o.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
      return Fail(where, "an object needs a non-empty \"name\" string");
    }
    std::string name = nameIt->get<std::string>();
    if (name.find('/') != std::string::npos) return Fail(where + "/name", "a name cannot hold '/'");
    SceneObject& object = scene.CreateObject(name, parent);
    for (const auto& [key, value] : o.items()) {
      std::string at = where + "/" + key;
      std::string fault;
      if (key == "name" || key == "components" || key == "children") continue;
      if (key == "tag") {
        std::string tag;
        fault = fields::ReadString(value, tag);
        object.SetTag(tag);
      } else if (key == "active") {
        bool active = true;
        fault = fields::ReadBool(value, active);
        object.SetActive(active);
      } else if (key == "position") {
        glm::vec3 v{0.0f};
        fault = fields::ReadVec3(value, v);
        object.GetTransform().SetLocalPosition(v);
      } else if (key == "rotation") {
        glm::vec3 v{0.0f};
        fault = fields::ReadVec3(value, v);
        object.GetTransform().SetLocalEulerAngles(v);
      } else if (key == "scale") {
        glm::vec3 v{1.0f};
        fault = fields::ReadVec3(value, v);
        object.GetTransform().SetLocalScale(v);
      } else {
        fault = "unknown object key \"" + key + "\"";
      }
      if (!fault.empty()) return Fail(at, fault);
    }
    if (auto it = o.find("components"); it != o.end()) {
      if (!it->is_array()) return Fail(where + "/components", "expected an array");
      for (std::size_t i = 0; i < it->size(); ++i) {
        if (!ReadComponent((*it)[i], where + "/components/" + std::to_string(i), object)) {
          return false;
        }
      }
    }
    if (auto it = o.find("children"); it != o.end()) {
      if (!it->is_array()) return Fail(where + "/children", "expected an array");
      for (std::size_t i = 0; i < it->size(); ++i) {
        if (!ReadObject((*it)[i], where + "/children/" + std::to_string(i), scene, &object)) {
          return false;
        }
      }
    }
    return true;
  }
};

// What the components of a whole scene rely on: their required references are set, the
// managers they call are in the scene, and the objects they look up are there.
std::string CheckReliances(Scene& scene,
                           const std::vector<std::pair<Component*, std::string>>& read) {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  std::set<std::type_index> present;
  for (const auto& entry : read) present.insert(typeid(*entry.first));
  for (const auto& [component, where] : read) {
    const ComponentType* type = component->Type();
    if (!type) continue;
    for (const FieldSpec& field : type->fields) {
      if (field.Required() && !field.isSet(*component)) {
        return where + ": " + type->name + " needs \"" + field.name +
               "\" set to an object of the scene";
      }
    }
    for (const std::type_index& manager : type->managersCalled) {
      if (present.count(manager)) continue;
      const ComponentType* managerType = registry.Find(manager);
      return where + ": " + type->name + " calls the scene's " +
             (managerType ? managerType->name : std::string("manager")) +
             ", and the scene has none";
    }
    for (const LookedUpPath& lookUp : type->lookedUp) {
      const SceneObject* object = scene.Find(lookUp.path);
      if (!object) {
        return where + ": " + type->name + " looks up \"" + lookUp.path +
               "\", and the scene has no object there";
      }
      if (object->ChildCount() < lookUp.children) {
        return where + ": " + type->name + " looks up child " +
               std::to_string(lookUp.children - 1) + " of \"" + lookUp.path + "\", which has " +
               std::to_string(object->ChildCount()) +
               (object->ChildCount() == 1 ? " child" : " children");
      }
    }
  }
  return "";
}

}  // namespace

std::string BuildScene(const nlohmann::json& doc, const std::string& label, Scene& scene) {
  Reader reader{label, {}, {}, {}};
  if (!doc.is_object()) return label + ": /: a scene file is a JSON object";
  for (const auto& [key, value] : doc.items()) {
    if (key != "objects" && key != "comment") {
      return label + ": /" + key + ": unknown scene key \"" + key + "\"";
    }
  }
  auto objects = doc.find("objects");
  if (objects == doc.end() || !objects->is_array()) {
    return label + ": /objects: a scene needs an \"objects\" array";
  }
  for (std::size_t i = 0; i < objects->size(); ++i) {
    if (!reader.ReadObject((*objects)[i], "/objects/" + std::to_string(i), scene, nullptr)) {
      return reader.error;
    }
  }
  // References by path, once every object exists.
  for (auto& deferred : reader.ctx.DeferredWork()) {
    if (std::string fault = deferred.work(scene); !fault.empty()) {
      return label + ": " + deferred.location + ": " + fault;
    }
  }
  if (std::string fault = CheckReliances(scene, reader.read); !fault.empty()) {
    return label + ": " + fault;
  }
  return "";
}

std::string ParseJson(const std::string& text, const std::string& label, nlohmann::json& out) {
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return label + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what();
  }
  return "";
}

}  // namespace tj
