// Finding Mesa's driver the way Mesa does, and loading a library ahead on a thread.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "platform/render/gl_driver_preload.h"
#include "tests/test_support.h"

namespace tj::test {
namespace {

using render::FindGlDriver;
using render::GlDriverPreload;

// The first test lays out small folder trees and checks which file FindGlDriver picks from a
// colon-separated folder list, or else from the dri folder beside a given library. The files hold
// only "x", so the search goes by name and file type, not content. The second test runs
// GlDriverPreload on a real library and on bad paths; Start must come before Finish, and Loaded is
// read after Finish.
TEST(GlDriverPreloadTest, FindsTheDriverWhereMesaLooksInItsOrder) {
  TempDir dir;
  dir.Write("none/other_dri.so", "x");
  dir.Write("env/drv_dri.so", "x");
  dir.Write("env2/drv_dri.so", "x");
  dir.Write("lib/libsdl.so", "x");
  dir.Write("lib/dri/drv_dri.so", "x");
  dir.Write("bare/libsdl.so", "x");
  std::filesystem::create_directories(dir.Path() / "folder/drv_dri.so");  // not a file
  const std::string root = dir.Path().string() + "/";
  struct Case {
    const char* name;
    std::string envValue;
    // Unset and empty are separate cases: false passes a null pointer, while true with an empty
    // value passes "".
    bool envSet;
    std::string beside;
    std::string want;  // relative to the folder; empty: none
  };
  // In the first row the search passes none/, which has only other_dri.so, and stops at env/,
  // though env2/ and lib/dri/ hold the driver too.
  const Case cases[] = {
      {"the variable's first folder that has it", root + "none:" + root + "env:" + root + "env2",
       true, root + "lib/libsdl.so", "env/drv_dri.so"},
      {"an empty entry in the variable is skipped", ":" + root + "env2", true, "", "env2/drv_dri.so"},
      {"none in the variable's folders: beside the library", root + "none", true,
       root + "lib/libsdl.so", "lib/dri/drv_dri.so"},
      {"no variable: beside the library", "", false, root + "lib/libsdl.so", "lib/dri/drv_dri.so"},
      {"an empty variable: beside the library", "", true, root + "lib/libsdl.so",
       "lib/dri/drv_dri.so"},
      {"a folder of the driver's name is no driver", root + "folder", true, "", ""},
      {"no dri folder beside the library", "", false, root + "bare/libsdl.so", ""},
      {"no variable and no library", "", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string found =
        FindGlDriver(c.envSet ? c.envValue.c_str() : nullptr, c.beside, "drv_dri.so");
    EXPECT_EQ(found, c.want.empty() ? std::string() : root + c.want);
  }
}

// The path of a library this program has loaded.
std::string LoadedLibrary() {
  // dladdr names the shared object that contains SDL_Init, which gives a real library path on this
  // machine without hard-coding one.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&SDL_Init), &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

TEST(GlDriverPreloadTest, LoadsOnItsThreadAndLetsGoWhenFinished) {
  const std::string library = LoadedLibrary();
  ASSERT_FALSE(library.empty());
  TempDir dir;
  dir.Write("broken_dri.so", "not a library");
  struct Case {
    const char* name;
    std::string path;
    bool loaded;
  };
  const Case cases[] = {
      {"a library", library, true},
      {"no such file", (dir.Path() / "missing_dri.so").string(), false},
      {"a file that is not a library", (dir.Path() / "broken_dri.so").string(), false},
      {"no path", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlDriverPreload preload;
    preload.Start(c.path);
    // Loaded is checked only after Finish, so the result does not depend on how far the thread has
    // got.
    preload.Finish();
    EXPECT_EQ(preload.Loaded(), c.loaded);
    preload.Finish();  // a second time does nothing
    EXPECT_EQ(preload.Loaded(), c.loaded);
  }
  // What the thread loaded is still there for whoever else holds it.
  EXPECT_NE(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
}  // namespace tj::test
