// SceneServices: what the components of a scene reach of the runtime that made the scene.
#pragma once

#include <filesystem>
#include <string>

#include <glm/glm.hpp>

namespace tj {

class Scheduler;
class TweenRunner;
class SaveStore;
class DebugLog;
struct InputState;
class UiInput;
class AudioOutput;
class GameWatch;
namespace ads {
class AdSdk;
}

// A scene is given its services when it is made and keeps them for its life; a component
// reaches them through its scene and in no other way, so two runtimes in one process (tests,
// tools) never see each other's clock, store or input. The runtime outlives its scenes.
class SceneServices {
 public:
  // Seconds of the frame clock since the runtime began.
  virtual double Now() const = 0;
  virtual Scheduler& Timers() = 0;
  virtual TweenRunner& Tweens() = 0;
  virtual SaveStore& Store() = 0;
  virtual DebugLog& Log() = 0;
  // The pointer and touch state of this frame.
  virtual InputState& Input() = 0;
  virtual UiInput& Ui() = 0;
  // The canvas of the UI, in canvas units.
  virtual glm::vec2 CanvasSize() const = 0;
  // The folder of the game's assets; empty when the scene was read from text (tests).
  virtual const std::filesystem::path& AssetsDir() const = 0;
  // The sound output; nullptr plays nothing.
  virtual AudioOutput* Audio() const = 0;
  virtual void SetAudioPaused(bool paused) = 0;
  virtual bool AudioPaused() const = 0;
  // The advertising SDK; nullptr shows no adverts.
  virtual ads::AdSdk* Ads() const = 0;
  // The build index of the scene that is current now (-1 with none).
  virtual int ActiveBuildIndex() const = 0;
  // A scene load at the end of the frame; the last request of a frame wins.
  virtual void RequestLoad(int buildIndex) = 0;
  virtual void RequestLoad(const std::string& name) = 0;
  // Components that listen to the debug log and the sound cues register here.
  virtual GameWatch& Watch() = 0;

 protected:
  ~SceneServices() = default;
};

}  // namespace tj
