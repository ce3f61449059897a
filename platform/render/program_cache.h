// Shader programs kept on disk as the driver's own binaries, so that a start loads them
// instead of compiling and linking their GLSL again. The files are throwaway: anything wrong
// with one (cut short, damaged, another driver's or another shader's) is passed over, the
// program is compiled as without a cache, and the file is written again. A file's hash only
// tells a damaged file from a whole one; a file made on purpose, another program's binary with
// its hash made again, is caught by the program it gives: its active uniforms and attributes
// must be exactly those the shader texts declare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tj::render {

// The layout of one file, by which a binary is handed to the driver only when it is whole and
// made for this very program on this very driver:
//   8 bytes magic, u32 layout number, u32 the driver's binary format, u64 key,
//   u64 payload length, u64 hash of the payload, then the payload (little-endian numbers).
struct ProgramFile {
  std::uint64_t key = 0;
  std::uint32_t binaryFormat = 0;
  std::vector<std::uint8_t> payload;
};
std::vector<std::uint8_t> EncodeProgramFile(const ProgramFile& file);
// Empty when the bytes are not a whole file of this layout (wrong magic or layout number, a
// length that does not match, a payload whose hash does not match).
std::optional<ProgramFile> DecodeProgramFile(const std::vector<std::uint8_t>& bytes);

// FNV-1a, 64 bits: to tell files apart, not against anyone trying.
std::uint64_t Hash64(std::string_view bytes, std::uint64_t seed = 14695981039346656037ull);

// What a binary depends on: the driver (its vendor, renderer, version and GLSL version
// strings), GLES or desktop GL, the version header and both shader texts. Any change to one
// of them gives another key.
std::uint64_t ProgramKey(std::string_view driver, bool gles, std::string_view header,
                         std::string_view vertexBody, std::string_view fragmentBody);

// One active uniform or vertex attribute of a program: its name as the driver reports it (an
// array as NAME[0]), its GLSL type, its array size, and for an attribute its location (-1 for
// a uniform, or for an attribute whose location the texts leave to the linker).
struct ProgramVariable {
  std::string name;
  std::string type;
  int size = 1;
  int location = -1;
  bool operator==(const ProgramVariable& o) const {
    return name == o.name && type == o.type && size == o.size && location == o.location;
  }
  bool operator<(const ProgramVariable& o) const { return name < o.name; }
};

// The uniforms and vertex attributes of a program, each list sorted by name.
struct ProgramInterface {
  bool known = true;  // false: the texts declare something this reading cannot follow
  std::vector<ProgramVariable> uniforms;
  std::vector<ProgramVariable> attributes;
};

// What a program linked from these shader texts must show as active: every uniform either
// text declares ("uniform TYPE NAME;" or "uniform TYPE NAME[N];", a precision word allowed)
// and every input of the vertex text ("layout(location = N) in TYPE NAME;" or "in TYPE NAME;").
// Any other declaration of a uniform or an input (a block, several names in one) leaves the
// interface unknown, and then no binary is taken for the program.
ProgramInterface DeclaredInterface(std::string_view vertexBody, std::string_view fragmentBody);

// What the linked `program` shows as active, asked of the driver (its GL context current).
ProgramInterface ActiveInterface(unsigned program);

// Whether a program shows exactly what its texts declare: the same uniforms and attributes,
// of the same types and sizes, each attribute where the texts put it.
bool InterfaceMatches(const ProgramInterface& declared, const ProgramInterface& active);

// The cache folder: $TAPJUMP_CACHE_DIR, else $XDG_CACHE_HOME/tapjump, else
// $HOME/.cache/tapjump; empty (no cache) when none of them is set.
std::filesystem::path DefaultProgramCacheFolder();

struct ProgramCacheStats {
  int loaded = 0;    // programs made from a binary on disk
  int compiled = 0;  // programs compiled from their GLSL
  int written = 0;   // binaries written by Save
};

// One renderer's programs. Needs the renderer's GL context current in every call.
class ProgramCache {
 public:
  // An empty folder: no cache, every program compiled.
  explicit ProgramCache(std::filesystem::path folder = {});

  // The program `name` (a plain word, the file's name) from its binary when a valid one is on
  // disk, else compiled and linked as BuildProgram does, and then kept for Save. 0 with `error`
  // set when the GLSL does not build.
  unsigned Build(const std::string& name, bool gles, const char* vertexBody,
                 const char* fragmentBody, std::string& error);

  // Writes the binaries of the programs compiled since the last Save, each through a file of
  // its own renamed into place, so a file is either whole or not there. A folder that cannot
  // be made or written only means the next start compiles again: one warning, no error.
  // Programs deleted meanwhile must be passed to Forget first.
  void Save();
  // Drops what Save would write (the renderer is shutting down).
  void Forget() { pending_.clear(); }

  const ProgramCacheStats& Stats() const { return stats_; }
  bool Enabled() const { return enabled_; }
  std::filesystem::path FileOf(const std::string& name, bool gles) const;

 private:
  struct Pending {
    std::string name;
    bool gles = false;
    std::uint64_t key = 0;
    unsigned program = 0;
  };
  void Probe();
  bool Load(const std::filesystem::path& path, std::uint64_t key, unsigned program,
            const ProgramInterface& declared);

  std::filesystem::path folder_;
  bool probed_ = false;
  bool enabled_ = false;
  // (A browser build has no binaries: there the driver is never asked.)
  [[maybe_unused]] std::string driver_;
  [[maybe_unused]] std::vector<int> formats_;  // the binary formats the driver takes
  std::vector<Pending> pending_;
  ProgramCacheStats stats_;
  [[maybe_unused]] bool warned_ = false;
};

}  // namespace tj::render
