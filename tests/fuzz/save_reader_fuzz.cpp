// Any bytes as a save file: refused, or read into values that survive a write and a second
// read unchanged.
#include <map>

#include "platform/store/save_store.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::map<std::string, std::int32_t> first;
  if (!tj::SaveStore::Parse(tj::fuzz::Text(data, size), first).empty()) {
    tj::fuzz::Require(first.empty(), "a refused file reads nothing");
    return 0;
  }
  const std::string written = tj::SaveStore::Serialize(first);
  std::map<std::string, std::int32_t> second;
  tj::fuzz::Require(tj::SaveStore::Parse(written, second).empty(), "a written file reads back");
  tj::fuzz::Require(second == first, "the values read back are the values written");
  tj::fuzz::Require(tj::SaveStore::Serialize(second) == written, "writing is deterministic");
  return 0;
}
