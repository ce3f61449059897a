// The fixture of the game component tests: a runtime over a save store in a temporary folder,
// a recording audio output, a captured debug log, and scene files for tests that change scene.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/recording_audio_output.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "tests/test_support.h"

namespace game_test {

// The sound clips the test and shipped scenes use; each exists as a tiny WAV file so it
// preloads quietly.
inline const char* const kClips[] = {"tap.wav", "fall.wav",  "finish.wav",  "click.wav",
                                     "buy.wav", "other.wav", "purchase.wav"};

// A sound manager object named `name` whose four cues play the clips of their names, each
// from a child AudioSource (Click, Fall, Finish, Buy).
inline std::string SoundsObject(const std::string& name = "Sounds",
                                const std::string& prefix = "") {
  auto source = [&](const char* child, const char* clip) {
    return R"({"name": ")" + std::string(child) +
           R"(", "components": [{"type": "AudioSource", "clip": ")" + prefix + clip + R"("}]})";
  };
  return R"({"name": ")" + name + R"(", "components": [{"type": "SoundManager",
      "buttonClick": ")" +
         name + R"(/Click", "fallOnFloor": ")" + name + R"(/Fall",
      "finishGame": ")" +
         name + R"(/Finish", "buySkin": ")" + name + R"(/Buy"}],
      "children": [)" +
         source("Click", "click.wav") + ", " + source("Fall", "fall.wav") + ", " +
         source("Finish", "finish.wav") + ", " + source("Buy", "buy.wav") + "]}";
}

// An object with an animator holding the named states, each half a second long with no tracks.
inline std::string AnimatorObject(const std::string& name, const std::vector<std::string>& states) {
  std::string list;
  for (const std::string& state : states) {
    list += (list.empty() ? "\"" : ", \"") + state + R"(": {"duration": 0.5, "tracks": []})";
  }
  return R"({"name": ")" + name + R"(", "components": [{"type": "Animator", "states": {)" + list +
         "}}]}";
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tj::ResetClassState();
    log.SetSink(tj::DebugLog::Sink::CaptureOnly);
    for (const char* clip : kClips)
      dir.Write(std::string("sounds/") + clip, std::string("RIFF\x24\0\0\0WAVE", 12));
    audio = std::make_unique<tj::RecordingAudioOutput>(dir.Path() / "sounds");
    store = std::make_unique<tj::SaveStore>(SaveFolder());
    MakeRuntime({});
  }
  void TearDown() override {
    rt.reset();
    tj::ResetClassState();
  }

  // A fresh runtime (the previous one goes first), with every scene load recorded in `loads`.
  void MakeRuntime(tj::RuntimeOptions options) {
    rt.reset();
    rt = std::make_unique<tj::Runtime>(std::move(options), *store, log);
    rt->SetAudioOutput(audio.get());
    rt->onSceneLoaded = [this](tj::Scene& scene) { loads.push_back(scene.BuildIndex()); };
  }

  // Scene files in the assets folder, the levels first in build order, then the other scenes;
  // the runtime is made again over that folder with its build list read.
  void UseScenes(const std::vector<std::pair<std::string, std::string>>& levels,
                 const std::vector<std::pair<std::string, std::string>>& others = {}) {
    std::string levelNames, otherNames;
    for (const auto& [name, json] : levels) {
      dir.Write("scenes/" + name + ".json", json);
      levelNames += (levelNames.empty() ? "\"" : ", \"") + name + "\"";
    }
    for (const auto& [name, json] : others) {
      dir.Write("scenes/" + name + ".json", json);
      otherNames += (otherNames.empty() ? "\"" : ", \"") + name + "\"";
    }
    dir.Write("scenes/build.json",
              "{\"levels\": [" + levelNames + "], \"others\": [" + otherNames + "]}");
    tj::RuntimeOptions options;
    options.assetsDir = dir.Path();
    MakeRuntime(options);
    ASSERT_EQ(rt->LoadBuildList(), "");
  }

  void Load(const std::string& json, int buildIndex = 0) {
    ASSERT_EQ(rt->LoadSceneFromText("Test", buildIndex, json), "");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(tj::test::kFrame);
  }
  // The same time in frames as `seconds`, for waits on the frame clock.
  static int FramesFor(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }
  tj::SceneObject& Obj(const std::string& path) {
    tj::SceneObject* object = rt->ActiveScene()->Find(path);
    if (!object) ADD_FAILURE() << "no object at " << path;
    return *object;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* component = Obj(path).GetComponent<T>();
    if (!component) ADD_FAILURE() << "no component of the asked type on " << path;
    return *component;
  }
  // A press of pointer button 0 in the next frame.
  void Tap() {
    rt->Input().pointerDown = true;
    Frames(1);
  }
  // The file names of the clips played so far, in order.
  std::vector<std::string> Clips() const {
    std::vector<std::string> names;
    for (const tj::PlayRecord& play : audio->Plays()) {
      names.push_back(std::filesystem::path(play.clip).filename().string());
    }
    return names;
  }
  std::filesystem::path SaveFolder() const { return dir.Path() / "save"; }
  // What the save file on disk holds, as a new launch would read it.
  std::map<std::string, std::int32_t> OnDisk() const {
    return tj::SaveStore(SaveFolder()).Values();
  }
  std::string ActiveName() const { return rt->ActiveScene()->Name(); }

  tj::test::TempDir dir;
  tj::DebugLog log;
  std::unique_ptr<tj::RecordingAudioOutput> audio;
  std::unique_ptr<tj::SaveStore> store;
  std::unique_ptr<tj::Runtime> rt;
  std::vector<int> loads;
};

}  // namespace game_test
