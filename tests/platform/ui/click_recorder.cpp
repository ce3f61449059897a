// The click recorder of the UI and input tests, registered like any scene component.
#include "tests/platform/ui/click_recorder.h"

#include "platform/load/component_registry.h"

namespace tj::test {

std::vector<std::string>& ClickRecorder::Calls() {
  static std::vector<std::string> calls;
  return calls;
}
void ClickRecorder::OnFirstClick() {
  Calls().push_back(Object().Name() + ".first");
}
void ClickRecorder::OnSecondClick() {
  Calls().push_back(Object().Name() + ".second");
}
void ClickRecorder::OnOtherClick() {
  Calls().push_back(Object().Name() + ".other");
}

namespace {
const bool registered =
    RegisterComponent<ClickRecorder>("UiTestClickRecorder", [](TypeBuilder<ClickRecorder>& t) {
      t.Handler("OnFirstClick", &ClickRecorder::OnFirstClick)
          .Handler("OnSecondClick", &ClickRecorder::OnSecondClick)
          .Handler("OnOtherClick", &ClickRecorder::OnOtherClick);
    });
}  // namespace

}  // namespace tj::test
