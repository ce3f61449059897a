// The component registry and the readers of scene-set field values.
#include "platform/load/component_registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tj {

// Scans in declaration order, so of two fields with one name the first is found. The pointer leads
// into `fields` and goes stale if that vector grows or is moved into another type.
const FieldDef* ComponentType::FindField(const std::string& field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

// Sorts positions, not the fields, so `fields` keeps its declaration order. Declared as watch,
// bar, seconds, the index becomes 1, 2, 0 (bar, seconds, watch). It has to be built again after
// any change to `fields`.
void ComponentType::IndexFieldsByName() {
  fieldsByName.resize(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) fieldsByName[i] = i;
  // Stable, so fields with equal names stay in declaration order, in line with what FindField
  // returns first.
  std::stable_sort(fieldsByName.begin(), fieldsByName.end(),
                   [this](std::size_t a, std::size_t b) { return fields[a].name < fields[b].name; });
}

const Handler* ComponentType::FindHandler(const std::string& handler) const {
  auto it = handlers.find(handler);
  return it == handlers.end() ? nullptr : &it->second;
}

const NumberHandler* ComponentType::FindNumberHandler(const std::string& handler) const {
  auto it = numberHandlers.find(handler);
  return it == numberHandlers.end() ? nullptr : &it->second;
}

// Built at the first call, so code that runs during static initialisation finds it ready whatever
// order the source files are initialised in.
ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(ComponentType type) {
  // Both keys are copied out first because `type` is moved from below.
  std::string name = type.name;
  std::type_index index = type.type;
  ComponentType& stored = byName_[name];
  stored = std::move(type);
  stored.IndexFieldsByName();
  // `byType_` holds a pointer into `byName_`, and components keep one too (see TakeClass), so an
  // entry must keep its address while others are added.
  byType_.insert_or_assign(index, &stored);
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// A component that went through TakeClass answers from its own pointer without a lookup. The
// downcast holds because TakeClass stores nothing but a ComponentType there.
const ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
  // Every class a component knows of itself is one described here.
  if (const ComponentClass* known = component.Type()) {
    return static_cast<const ComponentType*>(known);
  }
  // typeid on the reference gives the object's actual class, not Component. The result is null
  // when that class was never added.
  return Find(std::type_index(typeid(component)));
}

std::unique_ptr<Component> ComponentRegistry::Make(const ComponentType& type) const {
  auto c = type.make();
  TakeClass(*c, type);
  return c;
}

// Null when the component's class is not registered, so callers must check the result.
std::unique_ptr<Component> ComponentRegistry::Copy(const Component& component) const {
  const ComponentType* type = TypeOf(component);
  return type ? type->CopyOf(component) : nullptr;
}

std::unique_ptr<Component> ComponentType::CopyOf(const Component& original) const {
  auto c = copy(original);
  // The copy is given its class explicitly, as in Make, so this does not depend on what `copy`
  // carries over.
  ComponentRegistry::TakeClass(*c, *this);
  return c;
}

// Keeps a pointer to `type`, not a copy: the type must outlive the component and stay where it is.
void ComponentRegistry::TakeClass(Component& c, const ComponentType& type) {
  c.type_ = &type;
  c.steps_ = type.steps;
  c.classKey_ = type.classKey;
}

// Like the readers below, returns an empty string for success and otherwise the message. `out` is
// overwritten either way, with null when nothing is found.
std::string ResolveObjectPath(Scene& scene, const std::string& path, SceneObject*& out) {
  out = scene.Find(path);
  if (!out) return "no object at path \"" + path + "\"";
  return "";
}

namespace fields {

std::string Describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::number_float:
      return "a decimal number";
    // Signed and unsigned integers both end here. Decimals have their own wording so that 2.5
    // given to ReadInt reads "expected an integer, got a decimal number".
    default:
      return "a number";
  }
}

std::string ReadInt(const nlohmann::json& v, std::int32_t& out) {
  if (v.is_number_integer()) {
    // Taken at 64 bits so the range is tested before narrowing: 3000000000 is above 2147483647 and
    // gives an error instead of a wrapped value.
    auto wide = v.get<std::int64_t>();
    if (wide < std::numeric_limits<std::int32_t>::min() ||
        wide > std::numeric_limits<std::int32_t>::max()) {
      return "integer out of the 32-bit range";
    }
    out = static_cast<std::int32_t>(wide);
    return "";
  }
  if (v.is_number_unsigned()) return "integer out of the 32-bit range";
  return "expected an integer, got " + Describe(v);
}

// A number the float fields can hold: finite and within the float range.
static bool ToFloat(const nlohmann::json& v, float& out) {
  double wide = v.get<double>();
  // Tested as a double, since converting a value beyond the float range is undefined: 1e39 is
  // refused here, the float limit being about 3.4e38.
  if (!std::isfinite(wide) || std::fabs(wide) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(wide);
  return true;
}

std::string ReadFloat(const nlohmann::json& v, float& out) {
  // Whole numbers pass too: 3 is read as 3.0f.
  if (!v.is_number()) return "expected a number, got " + Describe(v);
  if (!ToFloat(v, out)) return "number out of the float range";
  return "";
}

std::string ReadBool(const nlohmann::json& v, bool& out) {
  if (!v.is_boolean()) return "expected true or false, got " + Describe(v);
  out = v.get<bool>();
  return "";
}

std::string ReadString(const nlohmann::json& v, std::string& out) {
  if (!v.is_string()) return "expected a string, got " + Describe(v);
  // get_ref throws on a value of another type, so the test above has to come first.
  out = v.get_ref<const std::string&>();
  return "";
}

namespace {
template <int N, class V>
std::string ReadFloats(const nlohmann::json& v, V& out) {
  // The length is settled before any indexing below.
  if (!v.is_array() || v.size() != N) {
    return "expected an array of " + std::to_string(N) + " numbers, got " + Describe(v);
  }
  const auto& items = v.get_ref<const nlohmann::json::array_t&>();
  for (int i = 0; i < N; ++i) {
    const nlohmann::json& item = items[static_cast<std::size_t>(i)];
    if (!item.is_number()) return "expected an array of " + std::to_string(N) + " numbers";
    float f = 0.0f;
    if (!ToFloat(item, f)) return "number out of the float range";
    // Stored as each number passes, so [1, 2, true] fails with the first two elements of `out`
    // already changed.
    out[i] = f;
  }
  return "";
}
}  // namespace

std::string ReadVec2(const nlohmann::json& v, glm::vec2& out) {
  return ReadFloats<2>(v, out);
}
std::string ReadVec3(const nlohmann::json& v, glm::vec3& out) {
  return ReadFloats<3>(v, out);
}

std::string ReadColor(const nlohmann::json& v, Color& out) {
  if (!v.is_array() || (v.size() != 4 && v.size() != 3)) {
    return "expected a colour [r, g, b, a] of bytes, got " + Describe(v);
  }
  // Alpha starts opaque for the three-number form: [255, 80, 90] gives 255, 80, 90, 255.
  // Collecting here leaves `out` untouched when a later item fails.
  std::uint8_t bytes[4] = {255, 255, 255, 255};
  const auto& items = v.get_ref<const nlohmann::json::array_t&>();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].is_number_integer()) return "expected colour bytes from 0 to 255";
    const std::int64_t byte = items[i].get<std::int64_t>();
    // Tested before the cast, which would turn 256 into 0.
    if (byte < 0 || byte > 255) return "expected colour bytes from 0 to 255";
    bytes[i] = static_cast<std::uint8_t>(byte);
  }
  out = Color{bytes[0], bytes[1], bytes[2], bytes[3]};
  return "";
}

// Both outputs must come in empty: null succeeds without touching them, which means no reference,
// and the object form tells a missing "path" by `path` still being empty.
std::string ReadRefPath(const nlohmann::json& v, std::string& path, std::string& component) {
  if (v.is_null()) return "";
  if (v.is_string()) {
    path = v.get<std::string>();
    if (path.empty()) return "an empty path; use null for no reference";
    return "";
  }
  if (v.is_object()) {
    for (const auto& [key, value] : v.items()) {
      if (key == "path" && value.is_string()) {
        path = value.get<std::string>();
      } else if (key == "component" && value.is_string()) {
        component = value.get<std::string>();
      } else {
        // Also reached when a known key holds something other than a string. Refusing unknown keys
        // makes a misspelt "component" an error instead of silently dropping it.
        return "a reference has \"path\" and \"component\" strings only, not \"" + key + "\"";
      }
    }
    if (path.empty()) return "a reference needs a \"path\"";
    // Checks only that the type is registered, so registration must come before reading. Whether
    // the object carries such a component is not looked at here.
    if (!component.empty() && !ComponentRegistry::Instance().Find(component)) {
      return "unknown component type \"" + component + "\"";
    }
    return "";
  }
  return "expected an object path, got " + Describe(v);
}

std::string PrintObjectRef(const SceneObject* object) {
  return object ? object->Path() : "null";
}

std::string MissingCarried(const std::string& path, const std::string& componentType) {
  return "object \"" + path + "\" has no component \"" + componentType + "\"";
}

}  // namespace fields

namespace checks {

Check<float> Above(float lo) {
  return [lo](const float& v) -> std::string {
    // Strict, so Above(0) refuses 0 itself; FillOnShow divides by its `seconds`. Testing for the
    // good case also makes a NaN fail, as every comparison with it is false.
    if (v > lo) return "";
    return "expected a number above " + FormatFloat(lo) + ", got " + FormatFloat(v);
  };
}

Check<float> AtLeast(float lo) {
  return [lo](const float& v) -> std::string {
    if (v >= lo) return "";
    return "expected a number of at least " + FormatFloat(lo) + ", got " + FormatFloat(v);
  };
}

Check<float> Within(float lo, float hi) {
  return [lo, hi](const float& v) -> std::string {
    // Both ends are allowed. LandingSquash's `amount` may thus be 0.9, which still leaves a tenth
    // of the model's height at the deepest point.
    if (v >= lo && v <= hi) return "";
    return "expected a number from " + FormatFloat(lo) + " to " + FormatFloat(hi) + ", got " +
           FormatFloat(v);
  };
}

// Chosen when both bounds are integers; one integer and one float bound would make the call
// ambiguous.
Check<std::int32_t> Within(std::int32_t lo, std::int32_t hi) {
  return [lo, hi](const std::int32_t& v) -> std::string {
    if (v >= lo && v <= hi) return "";
    return "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", got " + std::to_string(v);
  };
}

Check<glm::vec2> BothAbove(float lo) {
  return [lo](const glm::vec2& v) -> std::string {
    // Each component must pass by itself: with `lo` 0, (5, 0) is refused.
    if (v.x > lo && v.y > lo) return "";
    return "expected two numbers above " + FormatFloat(lo) + ", got " + FormatVec2(v);
  };
}

Check<glm::vec2> BothAtLeast(float lo) {
  return [lo](const glm::vec2& v) -> std::string {
    if (v.x >= lo && v.y >= lo) return "";
    return "expected two numbers of at least " + FormatFloat(lo) + ", got " + FormatVec2(v);
  };
}

Check<glm::vec3> NonZero() {
  return [](const glm::vec3& v) -> std::string {
    // Refuses only an exact zero vector, with no tolerance. A length of 1e-30 passes, yet its
    // square underflows to 0 in Light::Data, which then keeps the default direction.
    if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f) return "";
    return "expected a direction, not " + FormatVec3(v);
  };
}

Check<std::string> FileName(const FileNameRule& rule) {
  return [rule](const std::string& name) -> std::string {
    // An empty name passes, so a field that must be filled needs another check.
    if (name.empty()) return "";
    // Both slashes are refused on every platform, so "a/b" and "a\b" fail alike. A zero byte is
    // refused because C file functions would end the name there.
    if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos) {
      return std::string("a ") + rule.what + " is a file name in " + rule.folder +
             ", without folders, got \"" + name + "\"";
    }
    return "";
  };
}

}  // namespace checks
}  // namespace tj
