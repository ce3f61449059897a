// Scene files: JSON objects with names, tags, active flags, transforms, components and
// children; components set their registered fields by name. The scene loader reads them by
// build index or name from the assets folder, through the build list.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/load/component_registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_services.h"

namespace tj {

// Fills `scene` from `doc` without running any creation step. Returns one message naming
// `label` (the file), the JSON location and the fault, or an empty string when fine.
// `answers` keeps the answers of file name tests (a sprite being there) across loads from
// one assets folder; null keeps them for this load only.
std::string BuildScene(const nlohmann::json& doc, const std::string& label, Scene& scene,
                       NameTestAnswers* answers = nullptr);

// Adds the objects of `doc` (a scene file's "objects") as the last children of `parent`, an
// object of a scene already built, with the same checks as a whole scene; references by path
// may name any object of `scene`. No creation step runs. On a fault nothing of `doc` is left
// in the scene (what was added reads as destroyed) and the message names `label`.
std::string BuildObjectsUnder(const nlohmann::json& doc, const std::string& label, Scene& scene,
                              SceneObject& parent);

// Parses JSON text; an error names `label` and the position.
std::string ParseJson(const std::string& text, const std::string& label, nlohmann::json& out);

// The build order: levels first (build index 0 is the first level), then the other scenes.
struct BuildList {
  std::vector<std::string> scenes;  // by build index
  int levelCount = 0;

  int IndexOf(const std::string& name) const;
  // A build index that is not a level's wraps around the levels: ((i mod n) + n) mod n.
  int LevelIndexFor(int buildIndex) const;
};

// Makes scenes from the files of an assets folder: owns the build list
// (assets/scenes/build.json), the rule that maps a build index to a scene, and the parsed
// files, each read once and built from again at every later load (so too the answers of
// the file name tests, whether a sprite is there). A file that another loader of the process
// parsed, unchanged since, is not parsed again.
class SceneLoader {
 public:
  explicit SceneLoader(std::filesystem::path assetsDir);

  // Reads assets/scenes/build.json. Returns an error text, empty when fine; on an error the
  // build list stays as it was.
  std::string LoadBuildList();
  void SetBuildList(BuildList list) { build_ = std::move(list); }
  const BuildList& Build() const { return build_; }

  // A listed scene by build index (wrapped by the rule above) or by name, built but not
  // created: no creation step has run. Returns an error text; `out` is set only when fine.
  std::string Load(int buildIndex, SceneServices& services, std::unique_ptr<Scene>& out);
  std::string Load(const std::string& name, SceneServices& services, std::unique_ptr<Scene>& out);
  // A scene from JSON text (tests, samples), as build index `buildIndex`; `name` labels faults.
  std::string LoadFromText(const std::string& name, int buildIndex, const std::string& text,
                           SceneServices& services, std::unique_ptr<Scene>& out);

 private:
  std::string LoadListed(const std::string& name, int buildIndex, SceneServices& services,
                         std::unique_ptr<Scene>& out);
  std::string ReadSceneFile(const std::string& name, const nlohmann::json*& out);

  std::filesystem::path assetsDir_;
  BuildList build_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>> files_;
  NameTestAnswers answers_;
};

}  // namespace tj
