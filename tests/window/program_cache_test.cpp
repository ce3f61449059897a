// The shader programs' binaries on disk: the file layout takes only whole files of its own,
// the key follows everything a binary depends on, and in the window a program made from a
// binary draws the very picture a compiled one does, while a damaged, foreign or refused file
// or a folder that cannot be written only means the programs are compiled.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/window/window_app.h"
#include "platform/render/program_cache.h"
#include "platform/scene/class_state.h"
#include "tests/test_support.h"

namespace tj::render {
namespace {

// Checks the cache of shader program binaries from the bytes up. First come the file's encoding,
// the key and the comparison of a program's declared variables with its active ones, none of which
// need a window. Then whole starts of the game run in an offscreen window, and the renderer's
// counts of programs loaded, compiled and written are checked along with the pictures. Those tests
// fill the cache with a first start, change a file or the folder, and start again. The last test
// covers how the default folder is chosen.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
  const std::string text = test::ReadFile(file);
  return {text.begin(), text.end()};
}

// Truncates first, so a shorter content leaves no tail of the old file behind it.
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The payload is i * 7 cut to a byte: 0, 7, 14 and so on, with i = 37 giving 259 - 256 = 3. As 7
// is odd, the first 256 entries take every byte value once, zero included, so a reader that
// stopped at a zero byte would be caught.
ProgramFile SampleFile() {
  ProgramFile file;
  file.key = 0x0123456789abcdefull;
  file.binaryFormat = 0x8d64;
  for (int i = 0; i < 300; ++i) file.payload.push_back(static_cast<std::uint8_t>(i * 7));
  return file;
}

TEST(ProgramFileTest, AWholeFileReadsBackAsWritten) {
  const ProgramFile file = SampleFile();
  const auto decoded = DecodeProgramFile(EncodeProgramFile(file));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->key, file.key);
  EXPECT_EQ(decoded->binaryFormat, file.binaryFormat);
  EXPECT_EQ(decoded->payload, file.payload);
}

TEST(ProgramFileTest, AnyFileNotWholeOrNotOursIsRefused) {
  const std::vector<std::uint8_t> good = EncodeProgramFile(SampleFile());
  // The header's size is worked out from a real file. The offsets in the cases are fixed, though:
  // the layout number at byte 8, the payload length in bytes 24 to 31 and the hash from byte 32. A
  // change of layout has to change them too.
  const std::size_t header = good.size() - SampleFile().payload.size();
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"cut inside the header", [](auto& b) { b.resize(10); }},
      {"the header alone", [&](auto& b) { b.resize(header); }},
      {"cut inside the payload", [](auto& b) { b.resize(b.size() - 1); }},
      {"a byte too many", [](auto& b) { b.push_back(0); }},
      {"another magic", [](auto& b) { b[0] ^= 0xff; }},
      {"another layout number", [](auto& b) { b[8] += 1; }},
      {"a payload length of 0 with no payload", [&](auto& b) {
         // Unlike the header alone, which still announces the 300 bytes cut off, this file's
         // length agrees with its size, and it must be refused all the same.
         b.resize(header);
         for (std::size_t i = 24; i < 32; ++i) b[i] = 0;
       }},
      {"a payload length that wraps", [](auto& b) {
         // Eight bytes of 0xff are 2^64 - 1. Added to the header's size in 64 bits this wraps to
         // one less than the header, so a size check made by that sum would let the file through.
         for (std::size_t i = 24; i < 32; ++i) b[i] = 0xff;
       }},
      {"a payload byte changed", [](auto& b) { b[b.size() / 2 + 20] ^= 0x10; }},
      {"the payload's hash changed", [](auto& b) { b[32] ^= 0x01; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages its own copy, so the damage does not add up from case to case.
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(DecodeProgramFile(bytes).has_value());
  }
}

TEST(ProgramKeyTest, EveryPartABinaryDependsOnChangesTheKey) {
  const std::uint64_t base = ProgramKey("Mesa\nllvmpipe\n3.0\n", true, "#version 300 es\n", "vs", "fs");
  // Equal inputs must give an equal key, or no later start would find its own files.
  EXPECT_EQ(base, ProgramKey("Mesa\nllvmpipe\n3.0\n", true, "#version 300 es\n", "vs", "fs"));
  const std::uint64_t others[] = {
      ProgramKey("Mesa\nllvmpipe\n3.1\n", true, "#version 300 es\n", "vs", "fs"),
      ProgramKey("Mesa\nllvmpipe\n3.0\n", false, "#version 300 es\n", "vs", "fs"),
      ProgramKey("Mesa\nllvmpipe\n3.0\n", true, "#version 330 core\n", "vs", "fs"),
      ProgramKey("Mesa\nllvmpipe\n3.0\n", true, "#version 300 es\n", "vs ", "fs"),
      ProgramKey("Mesa\nllvmpipe\n3.0\n", true, "#version 300 es\n", "vs", "fs "),
      // The same text split differently between the two shaders.
      ProgramKey("Mesa\nllvmpipe\n3.0\n", true, "#version 300 es\n", "vsf", "s"),
  };
  // In the last case "vs" + "fs" and "vsf" + "s" both join to "vsfs", so the key has to mark where
  // one shader ends and the next begins.
  for (const std::uint64_t other : others) EXPECT_NE(other, base);
}

TEST(ProgramInterfaceTest, TheTextsDeclareTheUniformsAndTheVertexShadersInputs) {
  using V = ProgramVariable;
  struct Case {
    const char* what;
    const char* vertex;
    const char* fragment;
    // False when a declaration has a form the reader does not handle; it then gives up on the
    // whole program instead of returning part of a list.
    bool known;
    std::vector<V> uniforms, attributes;
  };
  // The expected lists are in name order. An array is listed under its first element with its
  // length, so uA[3] becomes "uA[0]" with size 3, precision words are dropped, and an input
  // without a layout has location -1. The fragment shader's own inputs are not attributes.
  const Case cases[] = {
      {"plain uniforms, sorted, a comment passed over",
       "uniform mat4 uMvp;\nuniform int uKind;  // which\nvoid main() {}\n", "uniform bool uNever;\n",
       true, {{"uKind", "int"}, {"uMvp", "mat4"}, {"uNever", "bool"}}, {}},
      {"an array and a precision word", "uniform highp vec2 uA[3];\n", "", true, {{"uA[0]", "vec2", 3}}, {}},
      {"the vertex shader's inputs, where the layout puts them",
       "layout(location = 2) in vec4 aColor;\n  layout(location=0) in vec3 aPos;\nin vec2 aFree;\n",
       "in vec3 vA;\n", true, {},
       {{"aColor", "vec4", 1, 2}, {"aFree", "vec2", 1, -1}, {"aPos", "vec3", 1, 0}}},
      {"a uniform in both shaders is one", "uniform vec3 uUp;\n", "uniform vec3 uUp;\n", true,
       {{"uUp", "vec3"}}, {}},
      {"declarations in comments are not declarations", "// uniform mat4 uOld;\n", "", true, {}, {}},
      {"a block", "uniform Block { mat4 m; };\n", "", false, {}, {}},
      {"two names in one", "", "uniform float a, b;\n", false, {}, {}},
      {"over two lines", "uniform float\n  uSplit;\n", "", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramInterface got = DeclaredInterface(c.vertex, c.fragment);
    EXPECT_EQ(got.known, c.known);
    // The lists of a program that could not be read mean nothing, so they are not compared.
    if (!c.known) continue;
    EXPECT_EQ(got.uniforms, c.uniforms);
    EXPECT_EQ(got.attributes, c.attributes);
  }
}

TEST(ProgramInterfaceTest, OnlyExactlyTheDeclaredInterfaceMatches) {
  const ProgramInterface declared =
      DeclaredInterface("layout(location = 0) in vec3 aPos;\nin vec2 aUv;\nuniform mat4 uMvp;\n",
                        "uniform sampler2D uTex;\nuniform float uA[2];\n");
  ASSERT_TRUE(declared.known);
  // The variables as a linked program would report them, in name order. The cases below go by
  // these places: uniform 0 is the array, 1 the matrix, 2 the sampler, and attribute 0 is aPos,
  // whose location the text fixes at 0.
  const ProgramInterface active = {
      true,
      {{"uA[0]", "float", 2, -1}, {"uMvp", "mat4", 1, -1}, {"uTex", "sampler2D", 1, -1}},
      {{"aPos", "vec3", 1, 0}, {"aUv", "vec2", 1, 5}},  // aUv: anywhere the linker put it
  };
  EXPECT_TRUE(InterfaceMatches(declared, active));
  struct Case {
    const char* what;
    std::function<void(ProgramInterface&)> change;
  };
  const Case cases[] = {
      {"a uniform more", [](auto& a) { a.uniforms.push_back({"uZ", "vec4"}); }},
      {"a uniform less", [](auto& a) { a.uniforms.pop_back(); }},
      {"a uniform of another type", [](auto& a) { a.uniforms[1].type = "mat3"; }},
      {"an array of another size", [](auto& a) { a.uniforms[0].size = 3; }},
      {"a uniform of another name", [](auto& a) { a.uniforms[2].name = "uTexture"; }},
      {"an attribute more", [](auto& a) { a.attributes.push_back({"aZ", "vec4", 1, 2}); }},
      {"an attribute less", [](auto& a) { a.attributes.pop_back(); }},
      {"an attribute of another type", [](auto& a) { a.attributes[0].type = "vec4"; }},
      {"an attribute at another location", [](auto& a) { a.attributes[0].location = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramInterface changed = active;
    c.change(changed);
    EXPECT_FALSE(InterfaceMatches(declared, changed));
  }
  // Only the flag differs from the declaration that has just matched, so the refusal can come from
  // nothing else.
  ProgramInterface unknown = declared;
  unknown.known = false;
  EXPECT_FALSE(InterfaceMatches(unknown, active)) << "texts it cannot read vouch for nothing";
}

// Level 1 in SDL's offscreen window, as a player's start: its picture after `frames` frames
// with the programs' binaries kept in `cache_` (or in the folder given).
class ProgramCacheWindowTest : public ::testing::Test {
 protected:
  // The same for all runs, as pictures can only be compared after the same number of frames.
  static constexpr int kFrames = 40;

  // SDL reads these when it is initialised, so they must be set before the first Start.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Needed although Start cleans up after itself: when the app does not start, Start returns
  // before its own SDL_Quit and reset.
  void TearDown() override {
    SDL_Quit();
    ResetClassState();
  }

  struct Run {
    RendererStats stats;
    std::filesystem::path picture;
  };
  Run Start(const std::filesystem::path& cacheDir) {
    // Every run gets a save folder and a picture of its own, numbered from 1. Progress saved by
    // one run cannot change the next one's picture, and no picture is overwritten before it is
    // compared.
    const std::filesystem::path save = pictures_.Path() / ("save" + std::to_string(++runs_));
    app::AppOptions options;
    options.assetsDir = TAPJUMP_SOURCE_ASSETS;
    options.saveDir = save;
    options.cacheDir = cacheDir;
    options.level = 1;
    options.frames = kFrames;
    options.screenshot = (pictures_.Path() / ("run" + std::to_string(runs_) + ".png")).string();
    Run run;
    run.picture = options.screenshot;
    {
      // The app lives in a block of its own so that it is destroyed before SDL_Quit below; its
      // counts are therefore copied out while it still exists.
      app::WindowApp app(options);
      const app::StartResult started = app.Start();
      EXPECT_EQ(started.message, "");
      // The failure is already recorded above. The caller gets default stats and the path of a
      // picture that was not taken.
      if (started.exitCode != 0) return run;
      EXPECT_EQ(app.Screenshot(), 0);
      run.stats = app.RenderStats();
    }
    // Ends SDL and the class-wide state, so the next start in this process begins as a new launch
    // would.
    SDL_Quit();
    ResetClassState();
    return run;
  }

  // Fills the cache once; false when this driver hands out no binaries to keep.
  bool FillCache() {
    reference_ = Start(cache_.Path());
    EXPECT_EQ(reference_.stats.programsLoaded, 0);
    EXPECT_EQ(reference_.stats.programsCompiled, kPrograms);
    // Fewer files than programs also counts as no cache, since the tests rely on all five being
    // there.
    return reference_.stats.programsWritten == kPrograms;
  }

  static void ExpectSamePicture(const std::filesystem::path& a, const std::filesystem::path& b) {
    SDL_Surface* sa = IMG_Load(a.string().c_str());
    SDL_Surface* sb = IMG_Load(b.string().c_str());
    ASSERT_NE(sa, nullptr) << a;
    ASSERT_NE(sb, nullptr) << b;
    // Both pictures are brought to the same four bytes per pixel, so that equal pixels are equal
    // bytes whatever format the loader chose.
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(sa);
    SDL_FreeSurface(sb);
    ASSERT_NE(ca, nullptr);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(ca->w, cb->w);
    EXPECT_EQ(ca->h, cb->h);
    int differing = 0;
    // A size mismatch is reported above without ending the function, so the smaller size keeps the
    // reads inside both pictures. Rows are found by pitch, and any padding after a row's last
    // pixel is not compared.
    for (int y = 0; y < std::min(ca->h, cb->h); ++y) {
      const auto* ra = static_cast<const std::uint8_t*>(ca->pixels) + y * ca->pitch;
      const auto* rb = static_cast<const std::uint8_t*>(cb->pixels) + y * cb->pitch;
      // Counts bytes, not pixels: one pixel that differs in red, green and blue adds 3.
      for (int x = 0; x < std::min(ca->w, cb->w) * 4; ++x) differing += ra[x] != rb[x] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "bytes that differ between " << a << " and " << b;
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
  }

  // Must equal the number of programs the renderer makes at start, as the expected counts are all
  // built on it.
  static constexpr int kPrograms = 5;  // mesh, particle, ui, sky, shadow
  test::TempDir cache_, pictures_;
  Run reference_;
  int runs_ = 0;
};

TEST_F(ProgramCacheWindowTest, ProgramsFromTheCacheDrawWhatCompiledOnesDraw) {
  if (!FillCache()) GTEST_SKIP() << "this GL driver hands out no program binaries";
  const Run cached = Start(cache_.Path());
  EXPECT_EQ(cached.stats.programsLoaded, kPrograms);
  EXPECT_EQ(cached.stats.programsCompiled, 0);
  // A loaded program is not written back, so an intact cache is only read.
  EXPECT_EQ(cached.stats.programsWritten, 0);  // nothing new to keep
  ExpectSamePicture(reference_.picture, cached.picture);
  // And the same as with no cache at all.
  ExpectSamePicture(Start({}).picture, cached.picture);
}

TEST_F(ProgramCacheWindowTest, ABadFileIsPassedOverTheProgramCompiledAndTheFileWrittenAgain) {
  if (!FillCache()) GTEST_SKIP() << "this GL driver hands out no program binaries";
  std::filesystem::path mesh;  // of the GLES context or of the desktop one, as the window got
  bool gles = false;
  // The cache names its files by the kind of context, and the test does not know which one the
  // window got. The folder is new to this test, so the file found there tells.
  for (const bool es : {true, false}) {
    const std::filesystem::path file = ProgramCache(cache_.Path()).FileOf("mesh", es);
    if (std::filesystem::exists(file)) {
      mesh = file;
      gles = es;
    }
  }
  ASSERT_FALSE(mesh.empty());
  // Another program's binary with its header made for the mesh program, as one could make it
  // on purpose: whole, of the mesh program's key, with its hash computed again.
  auto crafted = [&](const char* program) {
    // Decoding and encoding again gives a file whose length, hash and key are all in order, so
    // none of these can reveal that the binary belongs to another program.
    const auto other = DecodeProgramFile(Bytes(ProgramCache(cache_.Path()).FileOf(program, gles)));
    EXPECT_TRUE(other.has_value()) << program;
    ProgramFile file = other.value_or(ProgramFile{});
    // Read when the case runs, not beforehand. This works because the start in the case before has
    // put a good mesh file back.
    file.key = DecodeProgramFile(Bytes(mesh)).value_or(ProgramFile{}).key;
    return EncodeProgramFile(file);
  };
  const std::vector<std::uint8_t> good = Bytes(mesh);
  const auto goodFile = DecodeProgramFile(good);
  ASSERT_TRUE(goodFile.has_value());

  struct Case {
    const char* what;
    // A function rather than ready bytes, since the crafted cases read the cache folder as it
    // stands at their turn.
    std::function<std::vector<std::uint8_t>()> bytes;
  };
  const Case cases[] = {
      {"empty", [] { return std::vector<std::uint8_t>{}; }},
      {"cut short", [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2); }},
      {"a byte changed", [&] {
         auto b = good;
         // The ninth byte from the end lies in the payload. The file keeps its length and header,
         // so the stored hash is what no longer fits.
         b[b.size() - 9] ^= 0x5a;
         return b;
       }},
      {"another program's key", [&] {
         ProgramFile other = *goodFile;
         // Encoding makes the file whole again, so only the key is left to give it away.
         other.key ^= 1;
         return EncodeProgramFile(other);
       }},
      {"a format the driver does not take", [&] {
         ProgramFile other = *goodFile;
         other.binaryFormat ^= 0x4000;
         return EncodeProgramFile(other);
       }},
      // Whole and of the right key, yet not a binary the driver made: as after an update of
      // the driver, it refuses it.
      {"a binary the driver refuses", [&] {
         ProgramFile other = *goodFile;
         for (std::size_t i = 0; i < other.payload.size(); ++i) {
           // Each byte is changed by another value: the first by 7, the second by 38. The length
           // stays the same and encoding renews the hash, so the file's own checks pass and the
           // refusal is left to the driver.
           other.payload[i] = static_cast<std::uint8_t>(other.payload[i] ^ (i * 31 + 7));
         }
         return EncodeProgramFile(other);
       }},
      // The same vertex shader, another fragment shader's uniforms.
      {"the UI program's binary made out to be the mesh program's", [&] { return crafted("ui"); }},
      // Other attributes and uniforms altogether.
      {"the particle program's binary made out to be the mesh program's",
       [&] { return crafted("particle"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(mesh, c.bytes());
    const Run run = Start(cache_.Path());
    // Only the mesh program's file was replaced: the other four still load, and that one is
    // compiled and written anew.
    EXPECT_EQ(run.stats.programsLoaded, kPrograms - 1);
    EXPECT_EQ(run.stats.programsCompiled, 1);
    EXPECT_EQ(run.stats.programsWritten, 1);
    // The bad file must have been replaced by a whole one under the old key; the next case starts
    // from it.
    const auto rewritten = DecodeProgramFile(Bytes(mesh));
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_EQ(rewritten->key, goodFile->key);
    ExpectSamePicture(reference_.picture, run.picture);
  }
  // The next start finds every binary good again.
  EXPECT_EQ(Start(cache_.Path()).stats.programsLoaded, kPrograms);
  // No temporary file is left beside the binaries.
  for (const auto& entry : std::filesystem::directory_iterator(cache_.Path())) {
    EXPECT_EQ(entry.path().extension(), ".glprogram") << entry.path();
  }
}

TEST_F(ProgramCacheWindowTest, AFolderThatCannotBeWrittenOnlyMeansCompiling) {
  // A regular file where the folder's parent should be: no user, not even root, can make it.
  const std::filesystem::path blocker = pictures_.Path() / "not-a-folder";
  std::ofstream(blocker) << "x";
  // The second folder is the empty path, which stands for no cache at all; both must behave alike.
  for (const std::filesystem::path& folder : {blocker / "tapjump", std::filesystem::path()}) {
    SCOPED_TRACE(folder.string());
    // The second start shows that the first left nothing behind to load.
    for (int start = 0; start < 2; ++start) {
      const Run run = Start(folder);
      EXPECT_EQ(run.stats.programsLoaded, 0);
      EXPECT_EQ(run.stats.programsCompiled, kPrograms);
      EXPECT_EQ(run.stats.programsWritten, 0);
      EXPECT_TRUE(std::filesystem::exists(run.picture));
    }
  }
  // The file in the way must be neither replaced by a folder nor written to.
  EXPECT_EQ(test::ReadFile(blocker), "x");
}

TEST(ProgramCacheFolderTest, FollowsTheOverrideThenTheUsersCacheFolder) {
  struct Case {
    // A null pointer means the variable is unset and "" that it is set but empty. The cases expect
    // both to be passed over in favour of the next variable.
    const char* override_;
    const char* xdg;
    const char* home;
    std::filesystem::path expected;
  };
  // The override is used as it stands, while the other two get the game's own subfolder: /x gives
  // /x/tapjump and /h gives /h/.cache/tapjump. With nothing to go by the path is empty.
  const Case cases[] = {
      {"/tmp/c", "/x", "/h", "/tmp/c"},
      {"", "/x", "/h", "/x/tapjump"},
      {nullptr, nullptr, "/h", "/h/.cache/tapjump"},
      {nullptr, "", "", ""},
  };
  const char* names[] = {"TAPJUMP_CACHE_DIR", "XDG_CACHE_HOME", "HOME"};
  // Copies, because a pointer from getenv may not outlive a later setenv. `had` keeps an unset
  // variable apart from an empty one, which the saved text alone could not.
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    saved[i] = v != nullptr ? v : "";
  }
  for (const Case& c : cases) {
    const char* values[] = {c.override_, c.xdg, c.home};
    for (int i = 0; i < 3; ++i) {
      if (values[i] == nullptr) {
        unsetenv(names[i]);
      } else {
        setenv(names[i], values[i], 1);
      }
    }
    // An EXPECT, not an ASSERT, so that a failing case still reaches the loop below that puts the
    // environment back for later tests in this process.
    EXPECT_EQ(DefaultProgramCacheFolder(), c.expected) << c.expected;
  }
  for (int i = 0; i < 3; ++i) {
    if (had[i]) {
      setenv(names[i], saved[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

}  // namespace
}  // namespace tj::render
