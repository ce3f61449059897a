// Any bytes as the script of a whole headless run from the boot scene: it ends with a status,
// never a crash. Scripts that would play more than a minute are skipped to keep runs short.
#include <sstream>

#include "app/headless/headless_runner.h"
#include "app/headless/script.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  tj::headless::RunOptions options;
  options.script = tj::fuzz::Text(data, size);
  options.scriptLabel = "fuzz";
  options.assetsDir = TAPJUMP_SOURCE_ASSETS;
  tj::headless::ParseResult parsed = tj::headless::ParseScript(options.script, "fuzz");
  long frames = 0;
  for (const auto& c : parsed.commands) {
    if (c.op == tj::headless::Op::Frames) frames += c.count;
    if (c.op == tj::headless::Op::Wait) frames += tj::headless::FramesFor(c.seconds);
    if (c.AdvancesTime()) frames += 2;
    if (frames > 3600) return 0;
  }
  options.adsAutomatic = size > 0 && data[0] == '#';
  std::ostringstream err;
  tj::headless::RunResult r = tj::headless::Run(options, tj::fuzz::Discard(), err);
  if (r.exitCode != 0 && r.exitCode != 2) std::fprintf(stderr, "exit %d: %s", r.exitCode, err.str().c_str());
  tj::fuzz::Require(r.exitCode == 0 || r.exitCode == 2, "a run ends with success or a usage error");
  tj::fuzz::Require(!parsed.error.empty() == (r.exitCode == 2), "exit 2 exactly for a bad script");
  return 0;
}
