// A runtime with one inline scene, pointer helpers and a component that records button
// handler calls, shared by the UI tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/runtime.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui_input.h"

namespace tj::ui_test {

// Registered as "UiTestClickRecorder" with the handlers OnFirstClick, OnSecondClick and
// OnOtherClick; each appends "<object name>.<first|second|other>" to Calls().
class ClickRecorder : public Component {
 public:
  static std::vector<std::string>& Calls();
  void OnFirstClick();
  void OnSecondClick();
  void OnOtherClick();
};

class UiScene : public ::testing::Test {
 protected:
  UiScene() : rt_({}, store_, log_) { log_.SetSink(DebugLog::Sink::CaptureOnly); }
  void SetUp() override { ClickRecorder::Calls().clear(); }

  // `objects` is the JSON array of the scene's objects.
  std::string Load(const std::string& objects) {
    return rt_.LoadSceneFromText("T", 0, "{\"objects\": " + objects + "}");
  }
  SceneObject& Obj(const char* path) {
    SceneObject* o = rt_.ActiveScene()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  void Frame() { rt_.Frame(1.0 / 60); }
  void MouseAt(glm::vec2 p) {
    rt_.Input().mousePresent = true;
    rt_.Input().mousePosition = p;
  }
  void MouseDown(glm::vec2 p) {
    MouseAt(p);
    rt_.Input().pointerDown = true;
    rt_.Input().pointerHeld = true;
    Frame();
  }
  void MouseUp(glm::vec2 p) {
    MouseAt(p);
    rt_.Input().pointerUp = true;
    rt_.Input().pointerHeld = false;
    Frame();
  }
  UiInput& Ui() { return rt_.Ui(); }

  SaveStore store_;
  DebugLog log_;
  Runtime rt_;
};

}  // namespace tj::ui_test
