// What game components reach of the engine: the services of the runtime that made their
// scene, reached through the component itself.
#pragma once

#include <string>
#include <string_view>

#include "platform/input/input_state.h"
#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_services.h"
#include "platform/store/save_store.h"
#include "platform/tween/tween_runner.h"
#include "platform/ui/ui_input.h"

namespace tj::engine {

inline SaveStore& Store(const Component& c) { return c.Services().Store(); }
inline void Log(const Component& c, std::string_view line) { c.Services().Log().Write(line); }
inline const InputState& Input(const Component& c) { return c.Services().Input(); }
inline TweenRunner& Tweens(const Component& c) { return c.Services().Tweens(); }
// Whether the pointer with this id (-1 the mouse, else a finger id) is over a UI element.
inline bool IsPointerOverUi(const Component& c, int pointerId) {
  return c.Services().Ui().IsPointerOverElement(pointerId);
}
// An object of the component's scene by its path from the root, or nullptr.
inline SceneObject* Find(const Component& c, std::string_view path) {
  return c.GetScene().Find(path);
}
// Scene loads happen at the end of the frame; the calling operation runs on to its end.
inline void LoadScene(SceneServices& services, int buildIndex) { services.RequestLoad(buildIndex); }
inline void LoadScene(const Component& c, int buildIndex) { LoadScene(c.Services(), buildIndex); }
inline void LoadScene(const Component& c, const std::string& name) { c.Services().RequestLoad(name); }
inline int ActiveBuildIndex(const SceneServices& services) { return services.ActiveBuildIndex(); }
inline int ActiveBuildIndex(const Component& c) { return ActiveBuildIndex(c.Services()); }
inline void SetAudioPaused(const Component& c, bool paused) { c.Services().SetAudioPaused(paused); }

}  // namespace tj::engine
