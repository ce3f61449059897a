// What game components reach of the engine, through its one runtime object.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime.h"
#include "platform/tween/tween_runner.h"
#include "platform/ui/event_system.h"

namespace tj::engine {

inline Runtime& Rt() { return *Runtime::Current(); }
inline SaveStore& Store() { return Rt().Store(); }
inline void Log(std::string_view line) { Rt().Log().Write(line); }
inline const InputState& Input() { return Rt().Input(); }
inline TweenRunner& Tweens() { return Rt().Tweens(); }
// Whether the pointer with this id (-1 the mouse, else a finger id) is over a UI element.
inline bool IsPointerOverUi(int pointerId) { return Rt().Ui().IsPointerOverElement(pointerId); }
// An object of the active scene by its path from the root, or nullptr.
inline SceneObject* Find(std::string_view path) {
  Scene* scene = Rt().ActiveScene();
  return scene ? scene->Find(path) : nullptr;
}
// Scene loads happen at the end of the frame; the calling operation runs on to its end.
inline void LoadScene(int buildIndex) { Rt().RequestLoad(buildIndex); }
inline void LoadScene(const std::string& name) { Rt().RequestLoad(name); }
inline int ActiveBuildIndex() { return Rt().ActiveBuildIndex(); }
inline void SetAudioPaused(bool paused) { Rt().SetAudioPaused(paused); }

}  // namespace tj::engine
