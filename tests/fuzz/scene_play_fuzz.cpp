// Any bytes as a scene file that loads, then played for two seconds with taps: no crash.
#include "platform/input/input_state.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  tj::fuzz::Game game;
  tj::Runtime& rt = game.Rt();
  // Build index 0 of the shipped build: the scene stands where the first level does.
  if (!rt.LoadSceneFromText("Fuzz", 0, tj::fuzz::Text(data, size)).empty()) return 0;
  const glm::vec2 centre = rt.CanvasSize() * 0.5f;
  for (int frame = 0; frame < 120; ++frame) {
    tj::InputState& in = rt.Input();
    if (frame % 20 == 5) {
      in.mousePresent = true;
      in.mousePosition = centre;
      in.pointerDown = true;
      in.pointerHeld = true;
    } else if (frame % 20 == 6) {
      in.pointerUp = true;
      in.pointerHeld = false;
    }
    rt.Frame(1.0 / 60.0);
  }
  return 0;
}
