// Reading scene files into scenes, with every fault reported by file and JSON location.
#include "platform/load/scene_loader.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/load/component_registry.h"

namespace tj {

namespace {

// The JSON location of what is being read, grown as the reader goes down and cut back as it
// comes up, so a location string is made only where a fault or a deferred step needs it. It
// is kept in the load context's location, where field setters read it.
class Location {
 public:
  explicit Location(std::string& path) : path_(path) {}

  // Extends the location by one key or index for as long as the step lives.
  class Step {
   public:
    Step(std::string& path, std::size_t size) : path_(path), size_(size) {}
    // Steps must end in the reverse order of their making, which nested scopes give by themselves.
    // With "/objects" of 8 characters, entering index 3 makes "/objects/3", and the end of that
    // step cuts the string back to 8.
    ~Step() { path_.resize(size_); }
    // A copy would cut the string a second time when it ended, perhaps after a later step had
    // grown it. Enter can still return a step by value, since the returned temporary is built in
    // place.
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    std::string& path_;
    std::size_t size_;
  };

  [[nodiscard]] Step Enter(std::string_view key) {
    std::size_t size = path_.size();
    path_ += '/';
    path_ += key;
    return Step(path_, size);
  }
  [[nodiscard]] Step Enter(std::size_t index) {
    std::size_t size = path_.size();
    // A 64-bit index has at most 20 digits, so the conversion cannot run out of room. to_chars
    // writes no terminating zero, so the append below goes by the end pointer.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    path_ += '/';
    path_.append(digits, end);
    return Step(path_, size);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string& path_;
};

// The state of one build. The order of the members matters: ctx is declared before where, which
// binds to the location string inside it. The label is held by reference, so the caller's string
// must outlive the reader.
struct Reader {
  Reader(const std::string& label, NameTestAnswers* answers)
      : label(label), ctx(answers), where(ctx.location) {
    // Room for what a level holds (a few hundred components), taken once rather than grown.
    ctx.location.reserve(256);
    ctx.ReserveDeferred(64, 4096);
    read.reserve(256);
    readLocations.reserve(8192);
  }
  const std::string& label;
  LoadContext ctx;
  std::string error;
  Location where;
  // Every component read, with its JSON location, for the checks once the scene is whole.
  // The locations are kept end to end in one string.
  struct Read {
    // The location is an offset and a length into readLocations rather than a view, since that
    // string may move as later components are added to it.
    Component* component;
    std::size_t at, size;
  };
  std::vector<Read> read;
  std::string readLocations;

  // Keeps the first fault only and always returns false, so a reader can end with "return
  // Fail(...)". The message takes the location as it stands, so call this while the steps that
  // lead to the faulty value are still alive.
  bool Fail(const std::string& fault) {
    if (error.empty()) {
      const std::string& at = where.Path();
      error = label + ": " + (at.empty() ? "/" : at) + ": " + fault;
    }
    return false;
  }

  // Makes the component, attaches it to the object and then sets its fields from the remaining
  // keys. A fault in a field leaves the component attached with the fields before it already set;
  // undoing that is up to whoever started the build.
  bool ReadComponent(const nlohmann::json& c, SceneObject& object) {
    using namespace std::string_view_literals;
    if (!c.is_object()) return Fail("a component is a JSON object");
    const auto& members = c.get_ref<const nlohmann::json::object_t&>();
    auto typeIt = members.find("type");
    if (typeIt == members.end() || !typeIt->second.is_string()) {
      return Fail("a component needs a \"type\" string");
    }
    const std::string& typeName = typeIt->second.get_ref<const std::string&>();
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) {
      auto at = where.Enter("type");
      return Fail("unknown component type \"" + typeName + "\"");
    }
    Component& component = object.Attach(ComponentRegistry::Instance().Make(*type));
    // Noted before the fields are read, while the location is that of the component itself and not
    // of one of its keys.
    read.push_back({&component, readLocations.size(), where.Path().size()});
    readLocations += where.Path();
    // The keys come in name order, as do the type's fields in its name index: one walk
    // down both finds every field.
    const std::vector<std::size_t>& byName = type->fieldsByName;
    const std::vector<FieldDef>& fields = type->fields;
    // Stays where it is after a match or a miss and moves only past names smaller than the key.
    // With fields drag, mass, speed and keys mass, speed, it goes from 0 to 1 for mass and to 2
    // for speed. For an unknown key "m" it stops at mass, finds no match, and is still in the
    // right place for a following "mass".
    std::size_t next = 0;
    for (const auto& [key, value] : members) {
      if (key == "type"sv) continue;
      const FieldDef* field = nullptr;
      if (byName.size() != fields.size()) {
        field = type->FindField(key);  // a type the registry has not indexed
      } else {
        while (next < byName.size() && fields[byName[next]].name < key) ++next;
        if (next < byName.size() && fields[byName[next]].name == key) field = &fields[byName[next]];
      }
      // Entered before the checks, so that each fault below names the key, and so that the setter
      // finds the key's own location in ctx.
      auto at = where.Enter(key);
      if (!field) return Fail(type->name + " has no field \"" + key + "\"");
      if (field->kind == FieldKind::Internal) {
        return Fail(type->name + "'s \"" + key + "\" is internal state and cannot be set by a scene");
      }
      if (field->kind == FieldKind::ClassWide) {
        return Fail(type->name + "'s \"" + key + "\" is class-wide and cannot be set by a scene");
      }
      // The setter returns its fault as text, empty when fine. One that needs an object not yet
      // made can leave work in ctx, which BuildObjects runs once the objects exist.
      if (std::string fault = field->set(component, value, ctx); !fault.empty()) {
        return Fail(fault);
      }
    }
    return true;
  }

  // The keys of a scene object.
  enum class ObjectKey { Name, Components, Children, Tag, Active, Position, Rotation, Scale, Unknown };
  // Sorts by length first, so a key is compared with at most three names. A new key has to go
  // under the case of its own length, or it comes out as Unknown; "rotation" has 8 characters and
  // is found under case 8.
  static ObjectKey KeyOf(const std::string& key) {
    using namespace std::string_view_literals;
    switch (key.size()) {
      case 3:
        return key == "tag"sv ? ObjectKey::Tag : ObjectKey::Unknown;
      case 4:
        return key == "name"sv ? ObjectKey::Name : ObjectKey::Unknown;
      case 5:
        return key == "scale"sv ? ObjectKey::Scale : ObjectKey::Unknown;
      case 6:
        return key == "active"sv ? ObjectKey::Active : ObjectKey::Unknown;
      case 8:
        return key == "position"sv   ? ObjectKey::Position
               : key == "rotation"sv ? ObjectKey::Rotation
               : key == "children"sv ? ObjectKey::Children
                                     : ObjectKey::Unknown;
      case 10:
        return key == "components"sv ? ObjectKey::Components : ObjectKey::Unknown;
      default:
        return ObjectKey::Unknown;
    }
  }

  // Reads one object and, by calling itself, everything below it. The object is made first, then
  // come its tag, active flag and transform, then its components, then its children, so a parent
  // is complete with its own components before a child is made. Returns false at the first fault,
  // with the message in error.
  bool ReadObject(const nlohmann::json& o, Scene& scene, SceneObject* parent) {
    if (!o.is_object()) return Fail("an object is a JSON object");
    const auto& members = o.get_ref<const nlohmann::json::object_t&>();
    // One pass for the keys read before the object exists, then one for the rest.
    const nlohmann::json* nameValue = nullptr;
    const nlohmann::json* components = nullptr;
    const nlohmann::json* children = nullptr;
    // Set when a key other than name, components and children is there. An object without such
    // keys skips the second pass altogether.
    bool more = false;
    for (const auto& [key, value] : members) {
      switch (KeyOf(key)) {
        case ObjectKey::Name:
          nameValue = &value;
          break;
        case ObjectKey::Components:
          components = &value;
          break;
        case ObjectKey::Children:
          children = &value;
          break;
        default:
          // Unknown keys land here too, and the second pass is what reports them.
          more = true;
          break;
      }
    }
    // Checked before CreateObject, so a faulty name adds no object to the scene. The fault is
    // placed at the object rather than at "/name", as the key may not be there at all.
    if (!nameValue || !nameValue->is_string() ||
        nameValue->get_ref<const std::string&>().empty()) {
      return Fail("an object needs a non-empty \"name\" string");
    }
    const std::string& name = nameValue->get_ref<const std::string&>();
    if (name.find('/') != std::string::npos) {
      auto at = where.Enter("name");
      return Fail("a name cannot hold '/'");
    }
    SceneObject& object = scene.CreateObject(name, parent);
    // Room is taken only for a real array. A value of another type passes here and is reported
    // further down, under its own key.
    if (components && components->is_array()) object.ReserveComponents(components->size());
    if (children && children->is_array()) object.ReserveChildren(children->size());
    for (auto it = members.begin(); more && it != members.end(); ++it) {
      const std::string& key = it->first;
      const nlohmann::json& value = it->second;
      std::string fault;
      // A "continue" in this switch goes on to the next member of the loop, while a "break" leads
      // to the fault check below it.
      switch (KeyOf(key)) {
        case ObjectKey::Name:
        case ObjectKey::Components:
        case ObjectKey::Children:
          continue;
        case ObjectKey::Tag: {
          std::string tag;
          fault = fields::ReadString(value, tag);
          // Here and in the cases below the value is set before the fault is looked at. That does
          // no lasting harm, as a fault ends the build of this document right after the switch.
          object.SetTag(std::move(tag));
          break;
        }
        case ObjectKey::Active: {
          bool active = true;
          fault = fields::ReadBool(value, active);
          object.SetActive(active);
          break;
        }
        case ObjectKey::Position: {
          glm::vec3 v{0.0f};
          fault = fields::ReadVec3(value, v);
          object.GetTransform().SetLocalPosition(v);
          break;
        }
        case ObjectKey::Rotation: {
          glm::vec3 v{0.0f};
          fault = fields::ReadVec3(value, v);
          object.GetTransform().SetLocalEulerAngles(v);
          break;
        }
        case ObjectKey::Scale: {
          // Starts at one where position and rotation start at zero, as a scale of zero would
          // flatten the object.
          glm::vec3 v{1.0f};
          fault = fields::ReadVec3(value, v);
          object.GetTransform().SetLocalScale(v);
          break;
        }
        case ObjectKey::Unknown:
          fault = "unknown object key \"" + key + "\"";
          break;
      }
      if (!fault.empty()) {
        auto at = where.Enter(key);
        return Fail(fault);
      }
    }
    if (components) {
      auto at = where.Enter("components");
      if (!components->is_array()) return Fail("expected an array");
      const auto& list = components->get_ref<const nlohmann::json::array_t&>();
      for (std::size_t i = 0; i < list.size(); ++i) {
        auto atIndex = where.Enter(i);
        if (!ReadComponent(list[i], object)) return false;
      }
    }
    if (children) {
      auto at = where.Enter("children");
      if (!children->is_array()) return Fail("expected an array");
      const auto& list = children->get_ref<const nlohmann::json::array_t&>();
      for (std::size_t i = 0; i < list.size(); ++i) {
        auto atIndex = where.Enter(i);
        if (!ReadObject(list[i], scene, &object)) return false;
      }
    }
    return true;
  }

  // The view points into readLocations, so it is good only until another component is read.
  // CheckReliances uses it once reading is over.
  std::string_view LocationOf(const Read& r) const {
    return std::string_view(readLocations).substr(r.at, r.size);
  }
};

// What the components of a whole scene rely on: their required references are set, the
// managers they call are in the scene, and the objects they look up are there.
std::string CheckReliances(Scene& scene, const Reader& reader) {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  // The classes of the scene's components, each once: a scene has a few dozen.
  std::vector<const ComponentType*> presentTypes;
  // The type may be null for a component whose class the registry does not know. Such a null goes
  // into the list as well, which is why the lookup below tests for it.
  for (const auto& entry : reader.read) {
    const ComponentType* type = registry.TypeOf(*entry.component);
    if (std::find(presentTypes.begin(), presentTypes.end(), type) == presentTypes.end()) {
      presentTypes.push_back(type);
    }
  }
  // Matches the exact class of a component; one of a derived class does not count as the manager.
  auto present = [&presentTypes](std::type_index manager) {
    for (const ComponentType* type : presentTypes) {
      if (type && type->type == manager) return true;
    }
    return false;
  };
  for (const Reader::Read& entry : reader.read) {
    Component* component = entry.component;
    const ComponentType* type = registry.TypeOf(*component);
    if (!type) continue;
    // A lambda, so the location is copied into a string only when there is a fault to report.
    auto where = [&] { return std::string(reader.LocationOf(entry)); };
    for (const FieldDef& field : type->fields) {
      // Only now can an unset reference be told from one still waiting, as references by path are
      // set by the deferred work that ran before this check.
      if (field.Required() && !field.isSet(*component)) {
        return where() + ": " + type->name + " needs \"" + field.name +
               "\" set to an object of the scene";
      }
    }
    for (const std::type_index& manager : type->managersCalled) {
      if (present(manager)) continue;
      const ComponentType* managerType = registry.Find(manager);
      return where() + ": " + type->name + " calls the scene's " +
             (managerType ? managerType->name : std::string("manager")) +
             ", and the scene has none";
    }
    for (const ComponentType::OwnObjectNeed& need : type->ownObjectNeeds) {
      if (need.present(component->Object())) continue;
      const ComponentType* needed = registry.Find(need.type);
      return where() + ": " + type->name + " needs a component \"" +
             (needed ? needed->name : std::string("?")) + "\" on its own object \"" +
             component->Object().Path() + "\"";
    }
    for (const LookedUpPath& lookUp : type->lookedUp) {
      const SceneObject* object = scene.Find(lookUp.path);
      if (!object) {
        return where() + ": " + type->name + " looks up \"" + lookUp.path +
               "\", and the scene has no object there";
      }
      // The need is a count, so the highest child index looked up is one less. With a need of 3
      // and 2 children there, the message says child 2 is looked up and the object has 2 children.
      // A need of 0 never gets here, so the subtraction does not go below zero.
      if (object->ChildCount() < lookUp.children) {
        return where() + ": " + type->name + " looks up child " +
               std::to_string(lookUp.children - 1) + " of \"" + lookUp.path + "\", which has " +
               std::to_string(object->ChildCount()) +
               (object->ChildCount() == 1 ? " child" : " children");
      }
    }
  }
  return "";
}

}  // namespace

namespace {

// Checks the shape of the document, makes the objects, runs the deferred work and last checks what
// the components rely on; each stage needs the one before it to be complete. The first fault ends
// the build and leaves the objects made so far in the scene, for the caller to remove or drop. A
// null parent makes them objects at the top of the scene.
std::string BuildObjects(const nlohmann::json& doc, const std::string& label, Scene& scene,
                         SceneObject* parent, NameTestAnswers* answers) {
  Reader reader(label, answers);
  if (!doc.is_object()) return label + ": /: a scene file is a JSON object";
  for (const auto& [key, value] : doc.items()) {
    // A "comment" is let through and not read, whatever its value. Any other key is a fault, so a
    // misspelt "objects" is named as such rather than reported as missing.
    if (key != "objects" && key != "comment") {
      return label + ": /" + key + ": unknown scene key \"" + key + "\"";
    }
  }
  auto objects = doc.find("objects");
  if (objects == doc.end() || !objects->is_array()) {
    return label + ": /objects: a scene needs an \"objects\" array";
  }
  {
    auto at = reader.where.Enter("objects");
    for (std::size_t i = 0; i < objects->size(); ++i) {
      auto atIndex = reader.where.Enter(i);
      if (!reader.ReadObject((*objects)[i], scene, parent)) return reader.error;
    }
  }
  // References by path, once every object exists.
  for (auto& deferred : reader.ctx.DeferredWork()) {
    if (std::string fault = deferred.work(scene); !fault.empty()) {
      // Reader::Fail would not do here: the location is back at the root by now, so the message
      // uses the one kept with the deferred step.
      std::string error = label;
      error += ": ";
      error += reader.ctx.LocationOf(deferred);
      error += ": ";
      error += fault;
      return error;
    }
  }
  if (std::string fault = CheckReliances(scene, reader); !fault.empty()) {
    return label + ": " + fault;
  }
  return "";
}

}  // namespace

std::string BuildScene(const nlohmann::json& doc, const std::string& label, Scene& scene,
                       NameTestAnswers* answers) {
  return BuildObjects(doc, label, scene, nullptr, answers);
}

std::string BuildObjectsUnder(const nlohmann::json& doc, const std::string& label, Scene& scene,
                              SceneObject& parent) {
  // Children from this index on are the ones added here, since new objects go after those already
  // there. That is how a failed build knows what to take out.
  const std::size_t before = parent.ChildCount();
  std::string error = BuildObjects(doc, label, scene, &parent, nullptr);
  if (!error.empty()) {
    // With 2 children before and 5 now, this destroys those at 4, 3 and 2. Going from the last
    // down keeps the remaining indexes right whether or not a destroyed child leaves the list at
    // once. Destroying the top objects is enough, as the rest hang below them.
    for (std::size_t i = parent.ChildCount(); i > before; --i) scene.Destroy(*parent.Child(i - 1));
  }
  return error;
}

namespace {

// Finds where a parse stopped, for errors the parser reports without a position (a number
// out of the double range).
struct FaultLocator : nlohmann::json_sax<nlohmann::json> {
  std::size_t position = 0;
  // This handler and those like it below return true to let the parse go on; the values themselves
  // are of no interest.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t at, const std::string& token,
                   const nlohmann::json::exception&) override {
    // Where the offending token starts.
    position = at >= token.size() ? at - token.size() : 0;
    return false;
  }
};

}  // namespace

// The catch for parse_error has to stand first, as it derives from the general exception and is
// the one that carries a byte position. On any of these faults `out` keeps its old value, since
// the assignment comes after the parse.
std::string ParseJson(const std::string& text, const std::string& label, nlohmann::json& out) {
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return label + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what();
  } catch (const nlohmann::json::exception& e) {
    FaultLocator locator;
    // Parses the text a second time just to find the place, which costs nothing for a file that
    // reads well.
    nlohmann::json::sax_parse(text, &locator);
    const char* fault = e.id == 406 ? "number out of range" : "not valid JSON";
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < locator.position && i < text.size(); ++i) {
      column = text[i] == '\n' ? 1 : column + 1;
      line += text[i] == '\n' ? 1 : 0;
    }
    std::string reason = e.what();
    // Drops the library's own tag, so "[json.exception.out_of_range.406] number overflow" becomes
    // "number overflow". A text of another form stays whole.
    if (auto bracket = reason.find("] ");
        reason.rfind("[json.", 0) == 0 && bracket != std::string::npos) {
      reason.erase(0, bracket + 2);
    }
    return label + ": " + fault + " at line " + std::to_string(line) + ", column " +
           std::to_string(column) + " (byte " + std::to_string(locator.position) + "): " + reason;
  }
  return "";
}

namespace {

std::string ReadText(const std::filesystem::path& file, std::string& out) {
  // Binary mode keeps the bytes as they are on disk, so the size measured below is the count that
  // read delivers and byte positions in messages match the file.
  std::ifstream in(file, std::ios::binary);
  if (!in) return file.string() + ": cannot be read";
  // Read in one go when the size is known, else through the stream.
  in.seekg(0, std::ios::end);
  // This is -1 for something that cannot be sought in, such as a pipe; the test below then leaves
  // the reading to the stream.
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size >= 0 && in) {
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), size);
    if (in.gcount() == size) {
      out = std::move(text);
      return "";
    }
    // A short read sets the stream's fail state, and a seek does nothing until that is cleared.
    in.clear();
    in.seekg(0, std::ios::beg);
  }
  in.clear();
  std::stringstream text;
  text << in.rdbuf();
  out = std::move(text).str();
  return "";
}

std::string ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out) {
  std::string text;
  if (auto err = ReadText(file, text); !err.empty()) return err;
  return ParseJson(text, file.string(), out);
}

// Scene files parsed in this process, shared by its loaders (each headless run and each trial
// of the level checker has one, on threads of its own): a file whose bytes are what they were
// when it was parsed is built from that parse again.
class ParsedFiles {
 public:
  // A static local is made once even when several threads get here first at the same time.
  static ParsedFiles& Instance() {
    static ParsedFiles files;
    return files;
  }

  // Compares the whole text, so a file changed on disk misses and is parsed again. The document is
  // const and shared: threads can read it without the lock, and it outlives its entry here for as
  // long as a loader holds it.
  std::shared_ptr<const nlohmann::json> Find(const std::string& file, const std::string& text) {
    std::lock_guard<std::mutex> hold(mutex_);
    auto it = byFile_.find(file);
    if (it == byFile_.end() || it->second.text != text) return nullptr;
    return it->second.doc;
  }

  void Keep(const std::string& file, std::string text, std::shared_ptr<const nlohmann::json> doc) {
    std::lock_guard<std::mutex> hold(mutex_);
    // A bound on what it holds; the loaders keep what they use.
    if (byFile_.size() >= kMostFiles && !byFile_.count(file)) byFile_.clear();
    // Replaces the entry of a file whose text has changed. With 64 files held, a new name empties
    // the table first and is then alone in it, while a name already held is just replaced.
    byFile_[file] = {std::move(text), std::move(doc)};
  }

 private:
  static constexpr std::size_t kMostFiles = 64;
  struct Parsed {
    std::string text;
    std::shared_ptr<const nlohmann::json> doc;
  };
  std::mutex mutex_;
  std::map<std::string, Parsed> byFile_;
};

// A scene name names a file in assets/scenes: no folders, no way out of it, no hidden files.
std::string SceneNameFault(const std::string& name) {
  if (name.empty()) return "a scene name cannot be empty";
  if (name.size() > 200) return "a scene name is at most 200 characters";
  if (name.front() == '.') return "a scene name cannot start with '.'";
  // As unsigned, the bytes of UTF-8 letters are above 127 and pass; as a signed char they would be
  // negative and count as control characters.
  for (unsigned char c : name) {
    if (c == '/' || c == '\\') return "a scene name cannot hold '/' or '\\'";
    if (c < ' ' || c == 127) return "a scene name cannot hold control characters";
  }
  return "";
}

}  // namespace

// Gives the first match, or -1 when there is none. As levels stand first in the list, a name given
// both as a level and as another scene counts as the level.
int BuildList::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    if (scenes[i] == name) return static_cast<int>(i);
  }
  return -1;
}

int BuildList::LevelIndexFor(int buildIndex) const {
  if (levelCount <= 0) return buildIndex;
  if (buildIndex >= 0 && buildIndex < levelCount) return buildIndex;
  // With 5 levels, 7 becomes 2 and -1 becomes 4. The remainder of a negative number is negative in
  // C++, so -1 % 5 is -1 and needs the added count. An index past the levels also wraps, so the
  // other scenes are reached by name and not by number.
  return ((buildIndex % levelCount) + levelCount) % levelCount;
}

SceneLoader::SceneLoader(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

std::string SceneLoader::LoadBuildList() {
  std::filesystem::path file = assetsDir_ / "scenes" / "build.json";
  nlohmann::json doc;
  if (auto err = ReadJsonFile(file, doc); !err.empty()) return err;
  // Filled on the side and moved into build_ at the very end, so a fault halfway leaves the old
  // list in use.
  BuildList list;
  auto readNames = [&](const char* key, bool required) -> std::string {
    auto it = doc.find(key);
    // A document that is not an object has no keys to find, so it too is reported here as missing
    // its levels.
    if (it == doc.end()) return required ? file.string() + ": /" + key + ": missing" : "";
    if (!it->is_array()) return file.string() + ": /" + key + ": expected an array of names";
    for (std::size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_string()) {
        return file.string() + ": /" + key + "/" + std::to_string(i) + ": expected a scene name";
      }
      std::string name = (*it)[i].get<std::string>();
      // Checked here because ReadSceneFile joins the name into a file path as it is.
      if (std::string fault = SceneNameFault(name); !fault.empty()) {
        return file.string() + ": /" + key + "/" + std::to_string(i) + ": " + fault;
      }
      list.scenes.push_back(std::move(name));
    }
    return "";
  };
  if (auto err = readNames("levels", true); !err.empty()) return err;
  // Taken between the two reads, when the list holds the levels and nothing else. Reading the
  // others first would count them as levels.
  list.levelCount = static_cast<int>(list.scenes.size());
  if (list.levelCount == 0) return file.string() + ": /levels: the build needs at least one level";
  if (auto err = readNames("others", false); !err.empty()) return err;
  build_ = std::move(list);
  return "";
}

// Looks first in this loader's own files, where a hit does not touch the disk, then reads the text
// and asks ParsedFiles for a parse of the same bytes, and parses only when both miss. On a fault
// nothing is kept, so a later load tries again. The pointer given out belongs to files_ and stays
// good while the loader lives, as entries are only ever added.
std::string SceneLoader::ReadSceneFile(const std::string& name, const nlohmann::json*& out) {
  auto cached = files_.find(name);
  if (cached == files_.end()) {
    std::filesystem::path file = assetsDir_ / "scenes" / (name + ".json");
    std::string text;
    if (auto err = ReadText(file, text); !err.empty()) return err;
    std::string label = file.string();
    std::shared_ptr<const nlohmann::json> parsed = ParsedFiles::Instance().Find(label, text);
    // Two loaders may both miss and parse the same file at once. Each then uses its own parse, and
    // the later Keep stays in the table.
    if (!parsed) {
      auto doc = std::make_shared<nlohmann::json>();
      if (auto err = ParseJson(text, label, *doc); !err.empty()) return err;
      parsed = doc;
      ParsedFiles::Instance().Keep(label, std::move(text), parsed);
    }
    cached = files_.emplace(name, std::move(parsed)).first;
  }
  out = cached->second.get();
  return "";
}

std::string SceneLoader::Load(int buildIndex, SceneServices& services,
                              std::unique_ptr<Scene>& out) {
  if (build_.scenes.empty()) {
    return "no build list: cannot load build index " + std::to_string(buildIndex);
  }
  int index = build_.LevelIndexFor(buildIndex);
  return LoadListed(build_.scenes[static_cast<std::size_t>(index)], index, services, out);
}

std::string SceneLoader::Load(const std::string& name, SceneServices& services,
                              std::unique_ptr<Scene>& out) {
  // A name gives its own index, with no wrapping, so a scene after the levels keeps a build index
  // beyond them.
  int index = build_.IndexOf(name);
  if (index < 0) return "no scene named \"" + name + "\" in the build list";
  return LoadListed(name, index, services, out);
}

std::string SceneLoader::LoadListed(const std::string& name, int buildIndex,
                                    SceneServices& services, std::unique_ptr<Scene>& out) {
  const nlohmann::json* doc = nullptr;
  if (auto err = ReadSceneFile(name, doc); !err.empty()) return err;
  // Built in a local pointer, so a fault drops the half-built scene and leaves `out` alone.
  auto scene = std::make_unique<Scene>(name, buildIndex, services);
  std::string label = (assetsDir_ / "scenes" / (name + ".json")).string();
  if (auto err = BuildScene(*doc, label, *scene, &answers_); !err.empty()) return err;
  out = std::move(scene);
  return "";
}

// Needs no build list and keeps no parse: the index is used as given, without wrapping, and the
// same text is parsed again at the next call. The answers of file name tests are still shared with
// the other loads.
std::string SceneLoader::LoadFromText(const std::string& name, int buildIndex,
                                      const std::string& text, SceneServices& services,
                                      std::unique_ptr<Scene>& out) {
  nlohmann::json doc;
  if (auto err = ParseJson(text, name, doc); !err.empty()) return err;
  auto scene = std::make_unique<Scene>(name, buildIndex, services);
  if (auto err = BuildScene(doc, name, *scene, &answers_); !err.empty()) return err;
  out = std::move(scene);
  return "";
}

}  // namespace tj
