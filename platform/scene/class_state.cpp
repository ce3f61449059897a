// The list of class-wide state resets.
#include "platform/scene/class_state.h"

#include <vector>

namespace tj {

namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

bool RegisterClassStateReset(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void ResetClassState() {
  for (auto& reset : Resets()) reset();
}

}  // namespace tj
