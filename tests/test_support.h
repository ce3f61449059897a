// The one fixture of the tests that load a scene and run frames: a runtime over a save store
// in a temporary folder, a recording audio output, a captured debug log, scene files for tests
// that change scene, and the pointer, tap and lookup helpers. Also temporary folders, whole
// files read, and the game executable run as a child process.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/recording_audio_output.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"
#include "platform/scene/scene_object.h"
#include "platform/store/save_store.h"
#include "platform/time/frame_length.h"

extern char** environ;

namespace tj::test {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("tapjump-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& relative, const std::string& text) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

// The whole of a file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

#ifdef TAPJUMP_BINARY
// How a run of the game executable ended and what it wrote.
struct GameRun {
  int status = -1;  // the exit code; 128 + the signal that ended it; -1 when it did not start
  std::string out, err;
};

// Runs the game executable with `args` (no shell between, so nothing in them is quoted or
// expanded), standard input read from `input`, its output and errors written to files in
// `dir` (stdin, stdout and stderr there). `env` entries (NAME=VALUE) join the environment in
// place of any variable of the same name.
inline GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& dir,
                       const std::string& input = "", const std::vector<std::string>& env = {}) {
  const std::string inFile = (dir / "stdin").string(), outFile = (dir / "stdout").string(),
                    errFile = (dir / "stderr").string();
  std::ofstream(inFile, std::ios::binary) << input;
  std::vector<std::string> all = {TAPJUMP_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars = env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& own : env) replaced = replaced || own.rfind(name, 0) == 0;
    if (!replaced) vars.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  GameRun result;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) {
      if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadFile(outFile);
  result.err = ReadFile(errFile);
  return result;
}
#endif

constexpr double kFrame = kFrameSeconds;

// The sound clips the test scenes use; each exists as a tiny WAV file in the fixture's sounds
// folder, so it preloads quietly.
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

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClassState();
    log.SetSink(DebugLog::Sink::CaptureOnly);
    for (const char* clip : kClips)
      dir.Write(std::string("sounds/") + clip, std::string("RIFF\x24\0\0\0WAVE", 12));
    audio = std::make_unique<RecordingAudioOutput>(dir.Path() / "sounds");
    store = SaveStore(SaveFolder());
    MakeRuntime({});
  }
  void TearDown() override {
    rt.reset();
    ResetClassState();
  }

  // A fresh runtime over `options` (the previous one goes first), with the recording audio
  // output and every scene load recorded in `loads`.
  void MakeRuntime(RuntimeOptions options) {
    rt.reset();
    rt = std::make_unique<Runtime>(std::move(options), store, log);
    rt->SetAudioOutput(audio.get());
    rt->onSceneLoaded = [this](Scene& scene) { loads.push_back(scene.BuildIndex()); };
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
    RuntimeOptions options;
    options.assetsDir = dir.Path();
    MakeRuntime(options);
    ASSERT_EQ(rt->LoadBuildList(), "");
  }

  // A scene from JSON text as build index `buildIndex`; a refused scene fails the test.
  void Load(const std::string& json, int buildIndex = 0) {
    ASSERT_EQ(TryLoad(json, buildIndex), "");
  }
  // The same, handing back the load error (empty when the scene loaded).
  std::string TryLoad(const std::string& json, int buildIndex = 0) {
    return rt->LoadSceneFromText("Test", buildIndex, json);
  }
  // A scene of the objects in the JSON array `objects`; the load error, empty when fine.
  std::string LoadObjects(const std::string& objects) {
    return TryLoad("{\"objects\": " + objects + "}");
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) rt->Frame(kFrame);
  }
  // The same time in frames as `seconds`, for waits on the frame clock.
  static int FramesFor(double seconds) { return static_cast<int>(seconds / kFrame + 0.5); }

  // An object of the active scene by its path; nullptr when there is none.
  SceneObject* Find(const std::string& path) { return rt->ActiveScene()->Find(path); }
  // The same for an object the test needs: its absence fails the test.
  SceneObject& Obj(const std::string& path) {
    SceneObject* object = Find(path);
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
  // The mouse over the canvas point `p` (canvas units), and a frame with the button going down
  // or up there.
  void MouseAt(glm::vec2 p) {
    rt->Input().mousePresent = true;
    rt->Input().mousePosition = p;
  }
  void MouseDown(glm::vec2 p) {
    MouseAt(p);
    rt->Input().pointerDown = true;
    rt->Input().pointerHeld = true;
    Frames(1);
  }
  void MouseUp(glm::vec2 p) {
    MouseAt(p);
    rt->Input().pointerUp = true;
    rt->Input().pointerHeld = false;
    Frames(1);
  }

  // The file names of the clips played so far, in order.
  std::vector<std::string> Clips() const {
    std::vector<std::string> names;
    for (const PlayRecord& play : audio->Plays()) {
      names.push_back(std::filesystem::path(play.clip).filename().string());
    }
    return names;
  }
  std::filesystem::path SaveFolder() const { return dir.Path() / "save"; }
  // What the save file on disk holds, as a new launch would read it.
  std::map<std::string, std::int32_t> OnDisk() const { return SaveStore(SaveFolder()).Values(); }
  std::string ActiveName() const { return rt->ActiveScene()->Name(); }

  TempDir dir;
  DebugLog log;
  std::unique_ptr<RecordingAudioOutput> audio;
  SaveStore store;
  std::unique_ptr<Runtime> rt;
  std::vector<int> loads;  // build index of every scene loaded, in order
};

}  // namespace tj::test
