// Any bytes as a scenario script: parsed into commands, or refused at one line.
#include "app/headless/script.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string text = tj::fuzz::Text(data, size);
  tj::headless::ParseResult r = tj::headless::ParseScript(text, "fuzz");
  if (!r.error.empty()) {
    tj::fuzz::Require(r.commands.empty(), "a refused script runs nothing");
    tj::fuzz::Require(r.error.rfind("fuzz:", 0) == 0, "a refusal names the script");
    return 0;
  }
  int previous = 0;
  for (const auto& c : r.commands) {
    tj::fuzz::Require(c.line > previous, "commands keep their line order");
    previous = c.line;
  }
  return 0;
}
