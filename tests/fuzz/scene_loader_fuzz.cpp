// Any bytes as a scene file: parsed and built, or refused with one message naming the file.
#include "platform/load/scene_loader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  tj::fuzz::Game game;
  const std::string error = game.Rt().LoadSceneFromText("Fuzz", 0, tj::fuzz::Text(data, size));
  tj::fuzz::Require(error.empty() || error.rfind("Fuzz: ", 0) == 0, "a refusal names the file");
  tj::fuzz::Require(error.empty() == (game.Rt().ActiveScene() != nullptr),
                    "a scene is loaded exactly when there was no error");
  return 0;
}
