// Level 5 of the shipped game ready to draw, for the programs that measure the window's
// frame: a window with vsync off and no multisampling (as the game plays on a software
// rasteriser), the renderer, and the runtime at the window's size with the level loaded.
#pragma once

#include <memory>
#include <string>

#include "flow/game_scene_manager.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/runtime.h"
#include "platform/scene/class_state.h"

namespace bench {

struct LevelStage {
  tj::SaveStore store;
  tj::DebugLog log;
  tj::render::Window window;
  tj::render::Renderer renderer;
  std::unique_ptr<tj::Runtime> rt;
  tj::frame::FrameData frame;
  glm::ivec2 size{0, 0};

  // The window, with `wo`'s vsync, multisampling and fitting to the display set as above.
  // The error, empty when it opened.
  std::string OpenWindow(tj::render::WindowOptions wo = {}) {
    log.SetSink(tj::DebugLog::Sink::CaptureOnly);
    wo.vsync = false;
    wo.msaaSamples = 0;
    wo.fitToDisplay = false;
    if (!window.Open(wo)) return window.Error();
    size = window.DrawableSize();
    return "";
  }

  // The renderer on the open window and the runtime with level `number` loaded; the error,
  // empty when both are ready.
  std::string LoadLevel(int number = 5) {
    if (!renderer.Init(TAPJUMP_SOURCE_ASSETS, window.IsGles())) return renderer.Error();
    tj::ResetClassState();
    game::GameSceneManager::loaded = true;
    tj::RuntimeOptions o;
    o.assetsDir = TAPJUMP_SOURCE_ASSETS;
    o.screenWidth = static_cast<float>(size.x);
    o.screenHeight = static_cast<float>(size.y);
    rt = std::make_unique<tj::Runtime>(o, store, log);
    if (!rt->LoadBuildList().empty() || !rt->LoadSceneNow(number - 1).empty())
      return "no level " + std::to_string(number);
    return "";
  }
};

}  // namespace bench
