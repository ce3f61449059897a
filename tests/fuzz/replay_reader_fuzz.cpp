// Any bytes as a level replay, read as the level checker reads one: the first byte chooses what
// stands at the replay's name (a file of the other bytes, a folder, a pipe by name, a link to an
// endless device, nothing), which is read through the bounded reader and, when it is a file,
// made into a tap schedule.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/check/trial.h"
#include "app/headless/script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A folder of this run's own, removed when the run ends.
struct RunFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("tapjump-fuzz-replay-" + std::to_string(::getpid()));
  RunFolder() { std::filesystem::create_directories(path); }
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::filesystem::path& Folder() {
  static const RunFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string body = tj::fuzz::Text(data + 1, size - 1);
  const std::filesystem::path replay = Folder() / "level01.txt";
  std::error_code ec;
  std::filesystem::remove_all(replay, ec);
  const int kind = data[0] % 5;
  switch (kind) {
    case 0:
      std::ofstream(replay, std::ios::binary) << body;
      break;
    case 1:
      std::filesystem::create_directory(replay);
      break;
    case 2:
      tj::fuzz::Require(::mkfifo(replay.c_str(), 0600) == 0, "a pipe by name can be made");
      break;
    case 3:
      std::filesystem::create_symlink("/dev/zero", replay);
      break;
    default:
      break;  // nothing at the name
  }
  std::string text;
  bool missing = false;
  const std::string error = tj::headless::ReadBoundedFile(replay.string(), "the replay", text, &missing);
  tj::fuzz::Require(text.size() <= tj::headless::kMaxScriptBytes, "no more is read than the bound");
  tj::fuzz::Require(missing == (kind == 4), "only a name with nothing at it is missing");
  if (kind != 0) {
    tj::fuzz::Require(!error.empty() && text.empty(), "anything but a regular file is refused");
    tj::fuzz::Require(error.find(replay.string()) != std::string::npos, "a refusal names the file");
    tj::fuzz::Require(error.find('\n') == std::string::npos, "a refusal is one line");
    return 0;
  }
  tj::fuzz::Require(error.empty() && text == body, "a regular file is read whole");
  int endFrame = 0;
  std::string why;
  const std::vector<int> taps = tj::check::TapsOfScript(text, "replay", endFrame, why);
  if (!why.empty()) {
    tj::fuzz::Require(taps.empty(), "a refused replay has no taps");
    tj::fuzz::Require(why.rfind("replay:", 0) == 0, "a refusal names the replay");
    return 0;
  }
  int previous = 0;
  for (int tap : taps) {
    tj::fuzz::Require(tap > previous, "taps come on strictly later frames, from frame 1");
    previous = tap;
  }
  tj::fuzz::Require(previous <= endFrame, "the replay runs at least to its last tap");
  return 0;
}
