// A component that records button handler calls, and the scene fixture with its record
// cleared, shared by the UI and input tests.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "tests/test_support.h"

namespace tj::test {

// Registered as "UiTestClickRecorder" with the handlers OnFirstClick, OnSecondClick and
// OnOtherClick; each appends "<object name>.<first|second|other>" to Calls().
class ClickRecorder : public Component {
 public:
  static std::vector<std::string>& Calls();
  void OnFirstClick();
  void OnSecondClick();
  void OnOtherClick();
};

struct UiFixture : SceneFixture {
  void SetUp() override {
    SceneFixture::SetUp();
    ClickRecorder::Calls().clear();
  }
};

}  // namespace tj::test
