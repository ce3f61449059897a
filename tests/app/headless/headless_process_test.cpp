// tapjump --headless as a whole process: what the dynamic loader brings in for it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/test_support.h"

namespace tj::test {
namespace {

#ifdef TAPJUMP_BINARY
// The loader's own account (LD_DEBUG=libs) of a headless replay: the window, font, image and
// sound libraries are never loaded, while the physics library is (so the account is real).
TEST(HeadlessProcess, LoadsNoWindowFontImageOrSoundLibrary) {
  TempDir save, work;
  const std::filesystem::path log = save.Path() / "loader.txt";
  const GameRun run =
      RunGame({"--headless", "--level", "1", "--save-dir", save.Path().string(), "--script", "-"},
              work.Path(), "wait 1\nprint Player position\n",
              {"LD_DEBUG=libs", "LD_DEBUG_OUTPUT=" + log.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // The loader writes LOG.PID.
  std::string account;
  for (const auto& entry : std::filesystem::directory_iterator(save.Path())) {
    if (entry.path().filename().string().rfind("loader.txt.", 0) != 0) continue;
    std::ifstream in(entry.path());
    account += std::string(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_NE(account.find("libbox2d"), std::string::npos) << "no loader account was written";
  for (const char* library : {"libSDL2", "libSDL2_ttf", "libSDL2_image", "libSDL2_mixer",
                              "libepoxy", "libGL", "libEGL", "libX11", "libfreetype"}) {
    EXPECT_EQ(account.find(std::string(library) + "-"), std::string::npos) << library;
    EXPECT_EQ(account.find(std::string(library) + ".so"), std::string::npos) << library;
  }
}
#endif

}  // namespace
}  // namespace tj::test
