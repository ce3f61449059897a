// Runtime: owns the loaded scene, the clock, the timers and the services, and runs the frame
// loop in its fixed order. Its scenes reach it as their SceneServices; there is no global one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame/canvas_math.h"
#include "platform/frame/frame_data.h"
#include "platform/input/input_state.h"
#include "platform/load/scene_loader.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_services.h"
#include "platform/store/save_store.h"
#include "platform/texts/translator.h"
#include "platform/time/frame_length.h"
#include "platform/scene/scheduler.h"
#include "platform/watch/game_watch.h"

namespace tj {

class PhysicsWorld;
class TweenRunner;
class UiInput;
class FrameCollector;
class AudioOutput;
namespace ads {
class AdSdk;
}

struct RuntimeOptions {
  std::filesystem::path assetsDir;
  double fixedStep = kFrameSeconds;
  int maxStepsPerFrame = kMaxPhysicsStepsPerFrame;
  // Pixels of the drawable, for the canvas scale.
  float screenWidth = frame::kReferenceCanvasWidth;
  float screenHeight = frame::kReferenceCanvasHeight;
};

class Runtime final : public SceneServices {
 public:
  Runtime(RuntimeOptions options, SaveStore& store, DebugLog& log);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The scene files of the assets folder, the build list and its build-index rule.
  SceneLoader& Loader() { return loader_; }
  // Reads assets/scenes/build.json. Returns an error text, empty when fine.
  std::string LoadBuildList() { return loader_.LoadBuildList(); }
  const BuildList& Build() const { return loader_.Build(); }

  // Loads a scene at once (at boot, or from a test between frames). Returns an error text;
  // on an error the current scene stays as it was.
  std::string LoadSceneNow(int buildIndex);
  std::string LoadSceneNow(const std::string& name);
  // Loads a scene from JSON text (tests, samples), as build index `buildIndex`.
  std::string LoadSceneFromText(const std::string& name, int buildIndex, const std::string& text);

  // A load at the end of the frame; the last request of a frame wins.
  void RequestLoad(int buildIndex) override;
  void RequestLoad(const std::string& name) override;
  bool LoadPending() const { return pendingKind_ != Pending::None; }

  Scene* ActiveScene() const { return scene_.get(); }
  int ActiveBuildIndex() const override { return scene_ ? scene_->BuildIndex() : -1; }

  // One frame of the loop: start, events, physics, update, timers and services, then
  // `render` (window only), then the end of the frame with any scene load.
  void Frame(double dt, const std::function<void()>& render = {});
  // Just the end-of-frame work (tests that load between frames use it).
  void EndFrame();

  // Fills `out` with what the frame shows (camera, meshes, particles, UI, advert).
  void CollectFrame(frame::FrameData& out) const;

  // The table of the language texts are shown in; English until the app chooses one. The
  // scene keeps its English texts: the frame is drawn through this table.
  Translator& Texts() { return texts_; }
  const Translator& Texts() const { return texts_; }

  double Now() const override { return now_; }
  std::uint64_t FrameCount() const { return frameCount_; }

  GameWatch& Watch() override { return watch_; }
  SaveStore& Store() override { return store_; }
  DebugLog& Log() override { return log_; }
  InputState& Input() override { return input_; }
  Scheduler& Timers() override { return scheduler_; }
  TweenRunner& Tweens() override { return *tweens_; }
  UiInput& Ui() override { return *ui_; }
  PhysicsWorld* Physics() { return physics_.get(); }
  const RuntimeOptions& Options() const { return options_; }
  const std::filesystem::path& AssetsDir() const override { return options_.assetsDir; }
  void SetScreenSize(float width, float height);
  glm::vec2 CanvasSize() const override;

  // Audio: the output backend and the engine-wide pause, which lasts for the process.
  void SetAudioOutput(AudioOutput* output);
  AudioOutput* Audio() const override { return audio_; }
  void SetAudioPaused(bool paused) override;
  bool AudioPaused() const override { return audioPaused_; }

  // Advertising: the SDK the game talks to, and the pump that hands its queued reports to
  // the listeners on this thread (called in the event step of every frame with the time).
  void SetAds(ads::AdSdk* sdk, std::function<void(double now)> pump);
  ads::AdSdk* Ads() const override { return ads_; }
  // The advert overlay the renderer draws, filled by the app.
  std::function<void(frame::AdView&)> adView;

  // Called after a scene has loaded and its creation steps ran (the app resets per-scene
  // state of its own here). Optional.
  std::function<void(Scene&)> onSceneLoaded;

 private:
  enum class Pending { None, Index, Name };
  std::string Replace(std::unique_ptr<Scene> next);
  void StartComponents();
  void UpdateComponents();
  void StepServices(double dt);
  struct PassCopy {
    std::vector<Component*> components;
    std::uint64_t version = 0;  // the scene's structure version it was copied at; 0: none
    // The components of the list that would run, with their places in it, and what that
    // was worked out from (0: nothing yet).
    struct Runner {
      Component* component;
      std::size_t index;
    };
    std::vector<Runner> runners;
    std::uint64_t runnersChanges = 0;  // the scene's PassChanges
    std::uint64_t runnersStarts = 0;
    std::uint64_t runnersRests = 0;  // frame steps only: the scene's frame rest version
  };
  const std::vector<Component*>& PassList(PassCopy& copy,
                                          const std::vector<Component*>& (Scene::*list)() const);
  // The frame steps and the engine steps each leave out the components resting from them.
  enum class Pass { Frame, Engine };
  template <Pass kPass, class Call>
  void RunPass(PassCopy& copy, const std::vector<Component*>& (Scene::*list)() const,
               Call&& call);

  RuntimeOptions options_;
  SaveStore& store_;
  DebugLog& log_;
  SceneLoader loader_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenRunner> tweens_;
  std::unique_ptr<UiInput> ui_;
  // The frame's list of what draws, kept while the scene's structure stands.
  std::unique_ptr<FrameCollector> collector_;
  Scheduler scheduler_;
  GameWatch watch_;
  InputState input_;
  Translator texts_;
  AudioOutput* audio_ = nullptr;
  bool audioPaused_ = false;
  ads::AdSdk* ads_ = nullptr;
  std::function<void(double)> adPump_;

  Pending pendingKind_ = Pending::None;
  int pendingIndex_ = 0;
  std::string pendingName_;

  double now_ = 0.0;
  double physicsDebt_ = 0.0;
  std::uint64_t frameCount_ = 0;
  // Counts components started, so a pass can tell that one more may run.
  std::uint64_t starts_ = 0;
  std::vector<Component*> componentScratch_;
  PassCopy framePass_;
  PassCopy enginePass_;
  // The scene's versions when the last start pass began (0: no pass yet in this scene).
  std::uint64_t startSeenStructure_ = 0;
  std::uint64_t startSeenActivation_ = 0;
};

}  // namespace tj
