// Shader programs from the driver's binaries on disk, and the binaries written for the next
// start.
#include "platform/render/program_cache.h"

#include "platform/log/log.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_util.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tj::render {

namespace {

// No terminating zero, so sizeof is 8 and exactly these bytes are copied and compared.
constexpr char kMagic[8] = {'T', 'J', 'G', 'L', 'P', 'R', 'O', 'G'};
// Our own number for the layout and for what goes into the key: raised whenever either
// changes, so older files are passed over.
constexpr std::uint32_t kLayout = 1;
// The sum is 40: magic at 0, layout number at 8, format at 12, key at 16, payload length at 24,
// hash at 32, payload from 40. EncodeProgramFile and DecodeProgramFile write these offsets out as
// plain numbers, so all three change together.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 8 + 8 + 8;
// A program's binary is some kilobytes; a file claiming far more is not one of ours.
[[maybe_unused]] constexpr std::uint64_t kMaxPayload = 64ull << 20;

// Lowest byte first whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01 00 00. Bits
// above `bytes` bytes are dropped.
void Put(std::uint8_t* out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t Get(const std::uint8_t* in, int bytes) {
  std::uint64_t value = 0;
  // Widened before the shift: a byte would otherwise be promoted to int, and shifting that by 32
  // or more is undefined.
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return value;
}

// Copies nothing, so the view is good only while the vector lives and is not resized.
std::string_view View(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

#ifndef __EMSCRIPTEN__
// The whole of a regular file of at most `limit` bytes; empty when it cannot be read.
std::vector<std::uint8_t> ReadSmallFile(const std::filesystem::path& path, std::uint64_t limit) {
  std::vector<std::uint8_t> bytes;
  // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO; the S_ISREG test
  // then turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return bytes;
  struct stat st {};
  // Asked of the open descriptor, not the path, so the file measured is the one read. The limit is
  // tested before memory is taken for it.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      static_cast<std::uint64_t>(st.st_size) <= limit) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A read may return less than was asked for, or be interrupted by a signal, so it is repeated
    // until the buffer is full, the file ends or an error comes.
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A file that shrank or failed midway gives its first part only; DecodeProgramFile refuses
    // that because the length no longer matches.
    bytes.resize(got);
  }
  ::close(fd);
  return bytes;
}

// Writes `bytes` to a new file beside `path` and renames it over `path`. The error's text
// when it fails, with nothing left behind.
std::string WriteWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Process id and serial together keep two writes from sharing a temporary name. The file lies in
  // the target's own folder because rename cannot cross file systems.
  static unsigned serial = 0;
  const std::filesystem::path temp =
      path.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  // With O_EXCL a file already there under this name makes the open fail instead of being written
  // into.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  std::string failure;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it gets a text of its own.
      failure = n < 0 ? std::strerror(errno) : "nothing written";
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close. An earlier failure is kept, as it is
  // the first cause.
  if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
  // Only a fully written and closed file is renamed, and the rename replaces the old one in a
  // single step: a reader finds the old file or the new one, never a part.
  if (failure.empty() && ::rename(temp.c_str(), path.c_str()) != 0) failure = std::strerror(errno);
  if (!failure.empty()) ::unlink(temp.c_str());
  return failure;
}
#endif

}  // namespace

namespace {

// The words of a declaration, split at spaces, tabs and the closing ';'.
std::vector<std::string_view> Words(std::string_view line) {
  // The words are views into `line`. "in vec3 aPos;" gives "in", "vec3", "aPos"; commas and
  // brackets do not split, so "a,b" and "x[4]" stay one word each.
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ';')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ';') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool IsName(std::string_view s) {
  // The cast matters: isalpha is undefined for a negative char, which a byte above 127 can be.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// "NAME" or "NAME[N]" into the name as the driver reports it and the size; false otherwise.
bool NameAndSize(std::string_view word, ProgramVariable& v) {
  const std::size_t open = word.find('[');
  if (open == std::string_view::npos) {
    // `v` is filled in before the name is checked, so a caller must not use it when the result is
    // false.
    v.name = std::string(word);
    v.size = 1;
    return IsName(word);
  }
  if (word.back() != ']' || !IsName(word.substr(0, open))) return false;
  const std::string_view digits = word.substr(open + 1, word.size() - open - 2);
  int size = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
  // The digits must be used up entirely: "[4]" passes, while "[]", "[N]", "[4u]" and "[0]" are
  // refused, since a size given by a constant's name cannot be worked out here.
  if (ec != std::errc() || end != digits.data() + digits.size() || size < 1) return false;
  // The driver names an array by its first element: "uLights[4]" becomes "uLights[0]" with size 4.
  v.name = std::string(word.substr(0, open)) + "[0]";
  v.size = size;
  return true;
}

bool IsPrecision(std::string_view w) { return w == "highp" || w == "mediump" || w == "lowp"; }

// Reads the declarations of one shader text into `out`: its uniforms, and its inputs when
// `inputs` (the vertex shader's are the program's attributes).
void ReadDeclarations(std::string_view text, bool inputs, ProgramInterface& out) {
  std::size_t pos = 0;
  // With `<=`, a last line without a newline is still read; `pos` then becomes size + 1, which
  // ends the loop.
  while (pos <= text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    // Cut off first, since words in a trailing comment would be counted as part of the declaration
    // below.
    if (const std::size_t comment = line.find("//"); comment != std::string_view::npos) {
      line = line.substr(0, comment);
    }
    int location = -1;
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.substr(0, 6) == "layout") {
      const std::size_t close = rest.find(')');
      const std::size_t equals = rest.find('=');
      if (close == std::string_view::npos) {
        // Once cleared, `known` is never set again, so a single unreadable line in either text
        // leaves the whole program without a stored binary.
        out.known = false;
        continue;
      }
      // Other qualifiers leave `location` at -1. For "layout(location = 2) in vec3 aPos;" the text
      // between '=' and ')' is trimmed to "2".
      if (equals != std::string_view::npos && equals < close &&
          rest.substr(0, equals).find("location") != std::string_view::npos) {
        std::string_view number = rest.substr(equals + 1, close - equals - 1);
        while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
        while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), location);
        if (ec != std::errc() || end != number.data() + number.size()) out.known = false;
      }
      rest = rest.substr(close + 1);
    }
    std::vector<std::string_view> words = Words(rest);
    if (words.empty()) continue;
    const bool uniform = words[0] == "uniform";
    // A fragment shader's inputs come from the vertex shader and are no attributes of the program,
    // so they are passed over there.
    const bool input = inputs && words[0] == "in";
    if (!uniform && !input) continue;
    std::size_t w = 1;
    if (w < words.size() && IsPrecision(words[w])) ++w;
    ProgramVariable v;
    // Exactly keyword, optional precision, type and name: "uniform highp vec4 uRect;" has 4 words
    // with w = 2. "uniform float a, b;" has 4 with w = 1 and is refused; "a,b" passes the count
    // but fails as a name.
    if (words.size() != w + 2 || !IsName(words[w]) || !NameAndSize(words[w + 1], v) ||
        rest.find(';') == std::string_view::npos) {
      out.known = false;  // a block, several names, a declaration over more than one line
      continue;
    }
    v.type = std::string(words[w]);
    if (uniform) {
      // ActiveInterface also gives uniforms -1, so comparing whole variables does not depend on
      // where the driver put them.
      v.location = -1;
      // A uniform both shaders declare is one uniform of the program.
      const bool seen = std::any_of(out.uniforms.begin(), out.uniforms.end(),
                                    [&](const ProgramVariable& u) { return u.name == v.name; });
      // The particle shaders, for one, both declare uRight and uUp, which the driver lists once
      // each.
      if (!seen) out.uniforms.push_back(std::move(v));
    } else {
      v.location = location;
      out.attributes.push_back(std::move(v));
    }
  }
}

// The names must be spelled as in GLSL, because they are compared with the type word of the shader
// text. A type not listed gets a name with a space in it, which no declared type can equal, so
// such a program is never kept; a new uniform type needs its line here.
std::string TypeName(GLenum type) {
  switch (type) {
    case GL_FLOAT: return "float";
    case GL_FLOAT_VEC2: return "vec2";
    case GL_FLOAT_VEC3: return "vec3";
    case GL_FLOAT_VEC4: return "vec4";
    case GL_INT: return "int";
    case GL_INT_VEC2: return "ivec2";
    case GL_INT_VEC3: return "ivec3";
    case GL_INT_VEC4: return "ivec4";
    case GL_UNSIGNED_INT: return "uint";
    case GL_BOOL: return "bool";
    case GL_BOOL_VEC2: return "bvec2";
    case GL_BOOL_VEC3: return "bvec3";
    case GL_BOOL_VEC4: return "bvec4";
    case GL_FLOAT_MAT2: return "mat2";
    case GL_FLOAT_MAT3: return "mat3";
    case GL_FLOAT_MAT4: return "mat4";
    case GL_SAMPLER_2D: return "sampler2D";
    case GL_SAMPLER_CUBE: return "samplerCube";
    default: return "type " + std::to_string(type);
  }
}

// InterfaceMatches compares the lists place by place, so declared and active ones must both go
// through this.
void SortByName(std::vector<ProgramVariable>& list) { std::sort(list.begin(), list.end()); }

}  // namespace

ProgramInterface DeclaredInterface(std::string_view vertexBody, std::string_view fragmentBody) {
  ProgramInterface declared;
  // Only the vertex text is read with `inputs` true; both readings add to the same lists and share
  // one `known` flag.
  ReadDeclarations(vertexBody, true, declared);
  ReadDeclarations(fragmentBody, false, declared);
  SortByName(declared.uniforms);
  SortByName(declared.attributes);
  return declared;
}

ProgramInterface ActiveInterface(unsigned program) {
  ProgramInterface active;
  for (const bool uniforms : {true, false}) {
    GLint count = 0, longest = 0;
    glGetProgramiv(program, uniforms ? GL_ACTIVE_UNIFORMS : GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(program, uniforms ? GL_ACTIVE_UNIFORM_MAX_LENGTH : GL_ACTIVE_ATTRIBUTE_MAX_LENGTH,
                   &longest);
    // The driver's longest name counts its terminating zero; the max keeps the buffer usable when
    // the program has no variables of the kind and reports 0.
    std::vector<char> name(static_cast<std::size_t>(std::max(longest, 1)) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
      GLsizei length = 0;
      GLint size = 0;
      GLenum type = 0;
      if (uniforms) {
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length,
                           &size, &type, name.data());
      } else {
        glGetActiveAttrib(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length,
                          &size, &type, name.data());
      }
      ProgramVariable v;
      // `length` leaves out the terminating zero, so the name takes only the characters written.
      v.name.assign(name.data(), static_cast<std::size_t>(std::max(length, 0)));
      v.type = TypeName(type);
      v.size = size;
      v.location = uniforms ? -1 : glGetAttribLocation(program, v.name.c_str());
      (uniforms ? active.uniforms : active.attributes).push_back(std::move(v));
    }
  }
  SortByName(active.uniforms);
  SortByName(active.attributes);
  return active;
}

bool InterfaceMatches(const ProgramInterface& declared, const ProgramInterface& active) {
  // Comparing the attribute counts here keeps the loop's index inside both lists.
  if (!declared.known || declared.uniforms != active.uniforms ||
      declared.attributes.size() != active.attributes.size()) {
    return false;
  }
  for (std::size_t i = 0; i < declared.attributes.size(); ++i) {
    const ProgramVariable& d = declared.attributes[i];
    const ProgramVariable& a = active.attributes[i];
    // A declared location of -1 accepts wherever the linker put the attribute; a declared 1 found
    // at 0 is a mismatch, since vertex arrays set up for 1 would feed the wrong input.
    if (d.name != a.name || d.type != a.type || d.size != a.size ||
        (d.location >= 0 && d.location != a.location)) {
      return false;
    }
  }
  return true;
}

std::uint64_t Hash64(std::string_view bytes, std::uint64_t seed) {
  // The seed lets calls be chained: hashing "b" with the hash of "a" as seed gives the hash of
  // "ab".
  std::uint64_t h = seed;
  for (const char c : bytes) {
    // Without the cast a char above 127 would be sign-extended where char is signed, and the hash
    // would differ between platforms.
    h ^= static_cast<std::uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t ProgramKey(std::string_view driver, bool gles, std::string_view header,
                         std::string_view vertexBody, std::string_view fragmentBody) {
  // Each part is preceded by its length, so no two different sets of parts run together
  // into the same bytes.
  std::uint64_t h = Hash64("tapjump program binary " + std::to_string(kLayout));
  h = Hash64(gles ? "es" : "gl", h);
  for (const std::string_view part : {driver, header, vertexBody, fragmentBody}) {
    // "ab" and "c" go in as "2:ab1:c", "a" and "bc" as "1:a2:bc"; without the lengths both would
    // be "abc".
    h = Hash64(std::to_string(part.size()) + ":", h);
    h = Hash64(part, h);
  }
  return h;
}

std::vector<std::uint8_t> EncodeProgramFile(const ProgramFile& file) {
  std::vector<std::uint8_t> out(kHeaderBytes + file.payload.size());
  std::uint8_t* p = out.data();
  std::memcpy(p, kMagic, sizeof kMagic);
  Put(p + 8, kLayout, 4);
  Put(p + 12, file.binaryFormat, 4);
  Put(p + 16, file.key, 8);
  Put(p + 24, file.payload.size(), 8);
  Put(p + 32, Hash64(View(file.payload)), 8);
  // An empty vector's data() may be null, which memcpy must not be given even for 0 bytes.
  if (!file.payload.empty()) std::memcpy(p + kHeaderBytes, file.payload.data(), file.payload.size());
  return out;
}

std::optional<ProgramFile> DecodeProgramFile(const std::vector<std::uint8_t>& bytes) {
  // First of all, since the reads below reach up to byte 39 and the subtraction for the payload's
  // size would wrap around.
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  const std::uint8_t* p = bytes.data();
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0 || Get(p + 8, 4) != kLayout) return std::nullopt;
  const std::uint64_t length = Get(p + 24, 8);
  // Bytes missing and bytes left over are both refused: a file of 140 bytes must claim exactly
  // 100.
  if (length == 0 || length != bytes.size() - kHeaderBytes) return std::nullopt;
  ProgramFile file;
  file.binaryFormat = static_cast<std::uint32_t>(Get(p + 12, 4));
  file.key = Get(p + 16, 8);
  file.payload.assign(bytes.begin() + kHeaderBytes, bytes.end());
  // The hash covers the payload alone; the key and the format are checked by Load against what it
  // expects.
  if (Hash64(View(file.payload)) != Get(p + 32, 8)) return std::nullopt;
  return file;
}

std::filesystem::path DefaultProgramCacheFolder() {
  // A variable set to the empty string counts as unset, so the next one is tried.
  auto set = [](const char* name) -> const char* {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  // Taken as it stands, while the two general folders below get a "tapjump" subfolder.
  if (const char* dir = set("TAPJUMP_CACHE_DIR")) return dir;
  if (const char* xdg = set("XDG_CACHE_HOME")) return std::filesystem::path(xdg) / "tapjump";
  if (const char* home = set("HOME")) return std::filesystem::path(home) / ".cache" / "tapjump";
  return {};
}

// Asks nothing of the driver, so a cache can be made before a GL context is current; Build calls
// Probe on first use.
ProgramCache::ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path ProgramCache::FileOf(const std::string& name, bool gles) const {
  // The key is not in the name, so a changed shader or driver overwrites its old file instead of
  // adding one. GLES and desktop GL have separate files and do not overwrite each other's.
  return folder_ / (name + (gles ? "-es" : "-gl") + ".glprogram");
}

// Whether the driver hands out binaries at all, and what it is (part of every key).
void ProgramCache::Probe() {
  // Set before the early returns, so a driver without binaries is asked once and not at every
  // Build.
  probed_ = true;
#ifndef __EMSCRIPTEN__
  if (folder_.empty()) return;
  // epoxy gives the version as major times ten plus minor: GLES needs 3.0, desktop GL 4.1 or the
  // extension, so a desktop 3.3 context with the extension goes on.
  if (!epoxy_is_desktop_gl() ? epoxy_gl_version() < 30
                             : epoxy_gl_version() < 41 &&
                                   !epoxy_has_gl_extension("GL_ARB_get_program_binary")) {
    return;
  }
  GLint count = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &count);
  // A driver may have the calls and still offer no format, which leaves the cache off.
  if (count <= 0) return;
  // Sized beforehand, because the driver writes `count` numbers into it.
  formats_.assign(static_cast<std::size_t>(count), 0);
  glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats_.data());
  for (const GLenum which : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
    const auto* text = reinterpret_cast<const char*>(glGetString(which));
    driver_ += text != nullptr ? text : "";
    // The newline keeps the strings apart, so text moving from one to the next still changes the
    // key.
    driver_ += '\n';
  }
  enabled_ = true;
#endif
}

bool ProgramCache::Load(const std::filesystem::path& path, std::uint64_t key, unsigned program,
                        const ProgramInterface& declared) {
#ifdef __EMSCRIPTEN__
  (void)path, (void)key, (void)program, (void)declared;
  return false;
#else
  const std::optional<ProgramFile> file = DecodeProgramFile(ReadSmallFile(path, kHeaderBytes + kMaxPayload));
  // The key rules out another shader or driver; the format must be one the driver lists, or
  // glProgramBinary would raise an error.
  if (!file || file->key != key ||
      std::find(formats_.begin(), formats_.end(), static_cast<int>(file->binaryFormat)) ==
          formats_.end()) {
    return false;
  }
  // Takes the place of compiling and linking, and its outcome shows in the link status. The read
  // limit keeps the size well within GLsizei.
  glProgramBinary(program, file->binaryFormat, file->payload.data(),
                  static_cast<GLsizei>(file->payload.size()));
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // A driver that refuses a binary (it was updated, say) may also raise an error: it is
  // cleared, the program is compiled instead.
  while (ok == 0 && glGetError() != GL_NO_ERROR) {
  }
  // Whole, of the right key and taken by the driver, yet maybe another program's binary with
  // its header made for this one: it must show what the texts declare.
  return ok != 0 && InterfaceMatches(declared, ActiveInterface(program));
#endif
}

unsigned ProgramCache::Build(const std::string& name, bool gles, const char* vertexBody,
                             const char* fragmentBody, std::string& error) {
  if (!probed_) Probe();
  if (!enabled_) {
    // With the cache off nothing is hashed, read or queued for Save.
    const unsigned program = BuildProgram(gles, vertexBody, fragmentBody, error);
    if (program != 0) ++stats_.compiled;
    return program;
  }
  const std::uint64_t key = ProgramKey(driver_, gles, ShaderHeader(gles), vertexBody, fragmentBody);
  const ProgramInterface declared = DeclaredInterface(vertexBody, fragmentBody);
  const GLuint program = glCreateProgram();
  if (Load(FileOf(name, gles), key, program, declared)) {
    ++stats_.loaded;
    return program;
  }
  // A program object that refused its binary or showed the wrong interface is not used again;
  // BuildProgram gives a new one.
  glDeleteProgram(program);
  const unsigned compiled = BuildProgram(gles, vertexBody, fragmentBody, error, true);
  if (compiled == 0) return 0;
  ++stats_.compiled;
  // The same test Load will make at the next start, so only binaries that can pass it are queued.
  if (InterfaceMatches(declared, ActiveInterface(compiled))) {
    // Only the program's id is noted, the binary being fetched in Save: the program must live
    // until then or be dropped through Forget.
    pending_.push_back({name, gles, key, compiled});
  } else {
    // This driver shows the program otherwise than its texts declare (it dropped a uniform
    // it found unused, say): no binary of it could ever be checked, so none is kept.
    std::error_code ec;
    // The error code keeps remove from throwing; its result does not matter.
    std::filesystem::remove(FileOf(name, gles), ec);
  }
  return compiled;
}

void ProgramCache::Save() {
#ifndef __EMSCRIPTEN__
  if (pending_.empty()) return;
  // The list is emptied before the writing, so each program is tried once and a failed one is not
  // tried again by a later Save. The clear is there because a moved-from vector's content is
  // unspecified.
  std::vector<Pending> pending = std::move(pending_);
  pending_.clear();
  std::error_code ec;
  // A failure here needs no check: opening the temporary file then fails and gives the reason.
  std::filesystem::create_directories(folder_, ec);
  for (const Pending& p : pending) {
    GLint length = 0;
    glGetProgramiv(p.program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) continue;
    ProgramFile file;
    file.key = p.key;
    file.payload.resize(static_cast<std::size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(p.program, length, &got, &format, file.payload.data());
    if (got <= 0) continue;
    // The driver may write less than it announced; the rest must go, or it would be stored and
    // hashed as part of the binary.
    file.payload.resize(static_cast<std::size_t>(got));
    file.binaryFormat = format;
    const std::string failure = WriteWhole(FileOf(p.name, p.gles), EncodeProgramFile(file));
    // An empty text is WriteWhole's sign of success, so `written` counts only files renamed into
    // place.
    if (failure.empty()) {
      ++stats_.written;
    } else if (!warned_) {
      // Once: the next start compiles again, which is all it costs.
      warned_ = true;
      Warn("cannot keep the shader programs in " + folder_.string() + " (" + failure +
           "); they are compiled at every start");
    }
  }
#endif
}

}  // namespace tj::render
