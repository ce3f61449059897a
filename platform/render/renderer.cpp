// Draws a FrameData with OpenGL ES 3.0-level calls: lit meshes, billboards, then the UI.
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include "platform/render/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/frame/ad_overlay.h"
#include "platform/frame/blob_shadows.h"
#include "platform/frame/canvas_math.h"
#include "platform/frame/meshes.h"
#include "platform/frame/sky.h"
#include "platform/render/gl_util.h"
#include "platform/render/program_cache.h"
#include "platform/render/sprite_preload.h"
#include "platform/render/text_cache.h"
#include "platform/text/font_metrics.h"
#include "platform/ui/text_layout.h"

namespace tj::render {

// The renderer draws what the frame contract describes, so it reads its names unqualified.
using namespace tj::frame;

namespace {

// One vertex shader for the world's meshes, the sky, the blob shadows and the UI, the kind
// picked by uKind (0 to 3), each program setting its own once. A software driver builds its
// triangle set-up code for each set of inputs a fragment shader gets, anew at every launch;
// with one vertex shader whose outputs every program reads (none of them a constant, which
// the linker would fold into the fragment shader), there is one set, built once.
const char* const kWorldVs = R"(
layout(location = 0) in vec3 aPos;     // a shadow's corner: x and y
layout(location = 1) in vec3 aSecond;  // a mesh's normal, the sky's colour
uniform int uKind;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec3 uCenter;
uniform vec2 uRadius;
uniform vec4 uRect;
uniform vec4 uUv;
uniform vec2 uCanvas;
out vec3 vA;
out vec3 vB;
void main() {
  if (uKind == 1) {
    // The sky: screen space (0..1), coloured per vertex.
    vA = aSecond;
    vB = vec3(0.0);
    gl_Position = vec4(aPos.xy * 2.0 - 1.0, aPos.z, 1.0);
  } else if (uKind == 2) {
    // A shadow: a flat ellipse about uCenter.
    vec2 corner = aPos.xy * 2.0;
    vA = vec3(corner, 0.0);
    vB = vec3(0.0);
    vec3 world = uCenter + vec3(corner.x * uRadius.x, 0.0, corner.y * uRadius.y);
    gl_Position = uViewProj * vec4(world, 1.0);
  } else if (uKind == 3) {
    // The UI: a rect of the canvas, its texture's coordinates from uUv.
    vec2 p = uRect.xy + aPos.xy * uRect.zw;
    vA = vec3(mix(uUv.x, uUv.z, aPos.x), mix(uUv.w, uUv.y, aPos.y), 0.0);
    vB = vec3(0.0);
    gl_Position = vec4(p / uCanvas * 2.0 - 1.0, 0.0, 1.0);
  } else {
    // A mesh: its normal and its point in the world.
    vA = uNormalMat * aSecond;
    vB = (uModel * vec4(aPos, 1.0)).xyz;
    gl_Position = uMvp * vec4(aPos, 1.0);
  }
}
)";
constexpr int kWorldMesh = 0, kWorldSky = 1, kWorldShadow = 2, kWorldUi = 3;

const char* const kMeshFs = R"(
in vec3 vA;  // the normal
in vec3 vB;  // the point in the world
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end; no fog unless end > start
out vec4 fragColor;
float FogAmount(float dist) {
  if (uFogRange.y <= uFogRange.x) return 0.0;
  return clamp((dist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
}
void main() {
  vec3 n = normalize(vA);
  float diff = max(dot(n, uToLight), 0.0);
  // The sky side a little brighter than the ground side keeps unlit faces from looking flat.
  float hemi = 0.85 + 0.15 * n.y;
  vec3 v = normalize(uCameraPos - vB);
  vec3 h = normalize(uToLight + v);
  float specular = diff > 0.0 ? pow(max(dot(n, h), 0.0), 24.0) * 0.16 : 0.0;
  vec3 lit = uColor.rgb * (uAmbient * hemi + (1.0 - uAmbient) * diff * uLightColor)
           + specular * uLightColor;
  lit = mix(lit, uFogColor, FogAmount(length(uCameraPos - vB)));
  fragColor = vec4(lit * uColor.a, uColor.a);
}
)";

const char* const kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 world = aCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCenterSize.w;
  vCorner = aCorner * 2.0;
  vColor = aColor;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Each billboard is shaded as the sphere it stands for, so particles catch the light.
const char* const kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 fragColor;
void main() {
  float r2 = dot(vCorner, vCorner);
  if (r2 > 1.0) discard;
  vec3 n = normalize(uRight * vCorner.x + uUp * vCorner.y - uForward * sqrt(1.0 - r2));
  float diff = max(dot(n, uToLight), 0.0);
  vec3 lit = vColor.rgb * (uAmbient + (1.0 - uAmbient) * diff * uLightColor);
  vec3 c = mix(lit, vColor.rgb, 0.3);
  float a = vColor.a * (1.0 - smoothstep(0.8, 1.0, sqrt(r2)));
  fragColor = vec4(c * a, a);
}
)";

// The sky: a full-screen gradient drawn before anything else, bottom colour to top colour.
// The sky and its far hills: flat-coloured triangles in screen space (0..1), coloured per
// vertex. Built on the CPU each frame: a software rasteriser pays per pixel, so the shading is
// the cheapest there is, and the gradient and the ridges live in the few vertices.
// Of kWorldVs's outputs the sky uses the colour alone; the rest is read where it changes
// nothing (uNever is never set), so that its inputs are the set every program gets.
const char* const kSkyFs = R"(
in vec3 vA;  // the colour
in vec3 vB;
uniform bool uNever;
out vec4 fragColor;
void main() {
  fragColor = vec4(vA, 1.0);
  if (uNever) fragColor = vec4(vB, 1.0);
}
)";

// A blob shadow: a flat ellipse on a box's top face, dark in the middle, fading to nothing.
// As the sky, it reads what it does not use where that changes nothing.
const char* const kShadowFs = R"(
in vec3 vA;  // the corner, -1..1, in x and y
in vec3 vB;
uniform float uStrength;
uniform bool uNever;
out vec4 fragColor;
void main() {
  float r = length(vA.xy);
  float a = uStrength * (1.0 - smoothstep(0.25, 1.0, r));
  fragColor = vec4(0.02, 0.03, 0.08, 1.0) * a;
  if (uNever) fragColor = vec4(vA.z, vB);
}
)";

const char* const kUiFs = R"(
in vec3 vA;  // the texture's coordinates in x and y
in vec3 vB;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform bool uNever;
out vec4 fragColor;
void main() {
  fragColor = texture(uTex, vA.xy) * uColor;
  if (uNever) fragColor = vec4(vA.z, vB);
}
)";

// Sprites drawn nine-sliced: their corners keep their size however the rect is stretched.
// Border in texels of the file; names as tools/make_sprites.cpp writes them.
struct SliceRule {
  const char* name;
  float border;
};
constexpr SliceRule kSliced[] = {{"button", 44}, {"panel", 44}, {"bar_bg", 30}, {"bar_fill", 30}};

glm::vec4 ToVec4(Color c) {
  return glm::vec4(c.r, c.g, c.b, c.a) / 255.0f;
}
glm::vec4 Premultiply(glm::vec4 c) {
  return {glm::vec3(c) * c.a, c.a};
}

// The scene's rotation order: roll about Z, then pitch about X, then yaw about Y.
glm::mat3 EulerRotation(glm::vec3 degrees) {
  glm::mat4 r = glm::rotate(glm::mat4(1.0f), glm::radians(degrees.y), {0, 1, 0});
  r = glm::rotate(r, glm::radians(degrees.x), {1, 0, 0});
  r = glm::rotate(r, glm::radians(degrees.z), {0, 0, 1});
  return glm::mat3(r);
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

struct Sprite {
  TextureInfo texture;  // id 0: the file is missing, drawn as a plain rect
  float border = 0;     // texels; 0 = not sliced
};

struct MeshUniforms {
  GLint mvp, model, normalMat, color, toLight, lightColor, ambient, cameraPos, fogColor, fogRange;
};
struct ParticleUniforms {
  GLint viewProj, right, up, forward, toLight, lightColor, ambient;
};
struct UiUniforms {
  GLint rect, uv, canvas, tex, color;
};
struct ShadowUniforms {
  GLint viewProj, center, radius, strength;
};

}  // namespace

struct Renderer::Impl {
  bool gles = false;
  std::string assetsDir;
  GLuint meshProgram = 0, particleProgram = 0, uiProgram = 0, skyProgram = 0, shadowProgram = 0;
  ProgramCache programs;  // where the programs come from, and their binaries for the next start
  GLuint skyVao = 0, skyVbo = 0;
  GLsizeiptr skyCapacity = 0;  // bytes allocated in skyVbo
  std::vector<float> skyData;
  ShadowUniforms shu{};
  std::vector<BlobShadow> shadows;
  MeshUniforms mu{};
  ParticleUniforms pu{};
  UiUniforms uu{};
  GpuMesh box, sphere;
  GLuint particleVao = 0, particleCornerVbo = 0, particleInstanceVbo = 0;
  GLuint shadowVao = 0;  // the particles' corners alone: the world's shader reads no more
  GLsizeiptr particleCapacity = 0;  // bytes allocated in particleInstanceVbo
  std::vector<float> particleData;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint whiteTexture = 0;
  std::unordered_map<std::string, Sprite> sprites;
  SpritePreload* preload = nullptr;  // sprites decoded ahead, if started
  bool textureStorage = false;       // the sprites' levels made at once (HasTextureStorage)
  std::string spritePath;
  TextCache text;
  // The language of the frame being drawn (nullptr: English), and what a text shows in it.
  const Translator* texts = nullptr;
  const std::string& Shown(const std::string& english) const {
    return texts != nullptr ? texts->Translate(english) : english;
  }
  std::vector<AdOverlayText> adTexts;
  UiItem adItem;  // each of them, as a text to fit
  FontMetrics metrics;  // the same font as `text`, for wrapping and shrinking
  // Layouts by text, box and style; a steady frame finds every text here and allocates
  // nothing. Emptied when it grows past kMaxFits (a counting label adds one per value); the
  // places of its layouts are made at Init and reused, so a new layout allocates nothing.
  using Fits = std::unordered_map<std::string, TextFit>;
  static constexpr std::size_t kMaxFits = 256;
  static constexpr std::size_t kFitRoom = 128;  // bytes of text and style each place holds
  Fits fits;
  std::vector<Fits::node_type> spareFits;
  std::string fitKey;
  std::vector<std::uint8_t> readback, flipped;
  int drawCalls = 0;
  CanvasSize canvas;
  bool imgStarted = false;
  bool drawnOnce = false;  // a frame has been drawn

  // Per-frame camera, kept for the particle pass.
  glm::mat4 viewProj{1.0f};
  glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};

  bool Init(std::string& error);
  void Shutdown();
  GpuMesh Upload(const MeshGeometry& g);
  void DrawScene(const FrameData& frame, int w, int h);
  void DrawMesh(const GpuMesh& mesh, const glm::mat4& model, glm::vec4 color);
  void DrawParticles(const FrameData& frame);
  void DrawUi(const std::vector<UiItem>& items);
  void DrawAd(const AdView& ad);
  void DrawOverlayText(const std::string& textValue);
  const Sprite* FindSprite(const std::string& name);
  void Quad(const CanvasRect& r, glm::vec4 uv, GLuint texture, glm::vec4 premultipliedColor);
  void Image(const CanvasRect& r, const Sprite* sprite, glm::vec4 color);
  // Draws `s` inside `r` aligned horizontally and centred vertically; returns its width.
  // Lines are broken at '\n' only.
  float Text(std::string_view s, const CanvasRect& r, float fontSize, TextAlign align,
             glm::vec4 color);
  // Draws a UI text fitted to its rect: wrapped and shrunk as the item asks.
  void FittedText(const UiItem& item, const CanvasRect& r, glm::vec4 color);
};

GpuMesh Renderer::Impl::Upload(const MeshGeometry& g) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)),
               g.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint16_t)), g.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(g.indices.size());
  return m;
}

bool Renderer::Impl::Init(std::string& error) {
  meshProgram = programs.Build("mesh", gles, kWorldVs, kMeshFs, error);
  if (meshProgram == 0) return false;
  particleProgram = programs.Build("particle", gles, kParticleVs, kParticleFs, error);
  if (particleProgram == 0) return false;
  uiProgram = programs.Build("ui", gles, kWorldVs, kUiFs, error);
  if (uiProgram == 0) return false;
  skyProgram = programs.Build("sky", gles, kWorldVs, kSkyFs, error);
  if (skyProgram == 0) return false;
  shadowProgram = programs.Build("shadow", gles, kWorldVs, kShadowFs, error);
  if (shadowProgram == 0) return false;
  for (auto [program, kind] : {std::pair{meshProgram, kWorldMesh}, std::pair{skyProgram, kWorldSky},
                               std::pair{shadowProgram, kWorldShadow}, std::pair{uiProgram, kWorldUi}}) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uKind"), kind);
  }
  glUseProgram(0);
  auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  mu = {loc(meshProgram, "uMvp"),       loc(meshProgram, "uModel"),
        loc(meshProgram, "uNormalMat"), loc(meshProgram, "uColor"),
        loc(meshProgram, "uToLight"),   loc(meshProgram, "uLightColor"),
        loc(meshProgram, "uAmbient"),   loc(meshProgram, "uCameraPos"),
        loc(meshProgram, "uFogColor"),  loc(meshProgram, "uFogRange")};
  glGenVertexArrays(1, &skyVao);
  glBindVertexArray(skyVao);
  glGenBuffers(1, &skyVbo);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kSkyFloats * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kSkyFloats * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  skyData.reserve(frame::SkyFloatsAtMost(9.0f / 16.0f, frame::kMostStars));
  fits.reserve(kMaxFits);
  spareFits.reserve(kMaxFits);
  while (spareFits.size() < kMaxFits) {
    spareFits.push_back(fits.extract(fits.emplace(std::string(), TextFit{}).first));
    spareFits.back().key().reserve(kFitRoom);
    spareFits.back().mapped().lines.reserve(kFitRoom);
  }
  fitKey.reserve(kFitRoom);
  shu = {loc(shadowProgram, "uViewProj"), loc(shadowProgram, "uCenter"),
         loc(shadowProgram, "uRadius"), loc(shadowProgram, "uStrength")};
  shadows.reserve(64);
  pu = {loc(particleProgram, "uViewProj"), loc(particleProgram, "uRight"),
        loc(particleProgram, "uUp"),       loc(particleProgram, "uForward"),
        loc(particleProgram, "uToLight"),  loc(particleProgram, "uLightColor"),
        loc(particleProgram, "uAmbient")};
  uu = {loc(uiProgram, "uRect"), loc(uiProgram, "uUv"), loc(uiProgram, "uCanvas"),
        loc(uiProgram, "uTex"), loc(uiProgram, "uColor")};

  box = Upload(BuildUnitBox());
  sphere = Upload(BuildUnitSphere(kSphereSegments, kSphereRings));

  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                           -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
  glGenVertexArrays(1, &particleVao);
  glBindVertexArray(particleVao);
  glGenBuffers(1, &particleCornerVbo);
  glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &particleInstanceVbo);
  glBindBuffer(GL_ARRAY_BUFFER, particleInstanceVbo);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<const void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glGenVertexArrays(1, &shadowVao);
  glBindVertexArray(shadowVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);

  const float quad[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &uiVao);
  glBindVertexArray(uiVao);
  glGenBuffers(1, &uiVbo);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);

  textureStorage = HasTextureStorage();
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    error = std::string("Cannot start SDL2_image for PNG: ") + IMG_GetError();
    return false;
  }
  imgStarted = true;

  const std::vector<std::string> fonts = {
      assetsDir + "/fonts/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  if (!text.Init(fonts, error)) return false;
  // The layout measures with the fonts the texts are drawn with: each size opened once, and
  // the glyphs it measured already loaded when the text is drawn.
  metrics.ShareFonts(&text.Fonts());
  if (!metrics.Open(text.FontPath(), error)) return false;

  particleData.reserve(8 * 256);
  sprites.reserve(32);
  const GLenum glError = glGetError();
  if (glError != GL_NO_ERROR) {
    error = "OpenGL error while setting up the renderer: 0x" + std::to_string(glError);
    return false;
  }
  return true;
}

void Renderer::Impl::Shutdown() {
  programs.Forget();
  fits.clear();
  metrics.Close();
  metrics.ShareFonts(nullptr);
  text.Shutdown();
  for (auto& [name, sprite] : sprites) glDeleteTextures(1, &sprite.texture.id);
  sprites.clear();
  for (GpuMesh* m : {&box, &sphere}) {
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
    glDeleteVertexArrays(1, &m->vao);
    *m = {};
  }
  glDeleteBuffers(1, &particleCornerVbo);
  glDeleteBuffers(1, &particleInstanceVbo);
  glDeleteVertexArrays(1, &particleVao);
  glDeleteVertexArrays(1, &shadowVao);
  shadowVao = 0;
  glDeleteBuffers(1, &uiVbo);
  glDeleteVertexArrays(1, &uiVao);
  glDeleteTextures(1, &whiteTexture);
  glDeleteProgram(meshProgram);
  glDeleteProgram(particleProgram);
  glDeleteProgram(uiProgram);
  glDeleteProgram(skyProgram);
  glDeleteProgram(shadowProgram);
  skyProgram = shadowProgram = 0;
  glDeleteBuffers(1, &skyVbo);
  glDeleteVertexArrays(1, &skyVao);
  skyVbo = skyVao = 0;
  skyCapacity = 0;
  particleVao = particleCornerVbo = particleInstanceVbo = uiVbo = uiVao = whiteTexture = 0;
  meshProgram = particleProgram = uiProgram = 0;
  particleCapacity = 0;
  if (imgStarted) {
    IMG_Quit();
    imgStarted = false;
  }
}

void Renderer::Impl::DrawMesh(const GpuMesh& mesh, const glm::mat4& model, glm::vec4 color) {
  const glm::mat4 mvp = viewProj * model;
  const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(mu.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
  glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(mu.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
  glUniform4fv(mu.color, 1, glm::value_ptr(color));
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls;
}

void Renderer::Impl::DrawScene(const FrameData& frame, int w, int h) {
  const CameraData& cam = frame.camera;
  const glm::mat3 rot = EulerRotation(cam.eulerDegrees);
  forward = rot * glm::vec3(0, 0, 1);
  up = rot * glm::vec3(0, 1, 0);
  right = rot * glm::vec3(1, 0, 0);
  // Left-handed view and projection: looking along +Z with +Y up puts +X on the right, as
  // in the engine the scenes come from.
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  const float nearPlane = std::max(cam.nearPlane, 0.001f);
  const float farPlane = std::max(cam.farPlane, nearPlane + 0.01f);
  const glm::mat4 proj = glm::perspectiveLH_NO(
      glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)), aspect, nearPlane, farPlane);
  const glm::vec3 eye = cam.position + right * cam.viewOffset.x + up * cam.viewOffset.y;
  const glm::mat4 view = glm::lookAtLH(eye, eye + forward, up);
  viewProj = proj * view;

  const glm::vec3 lightDir = glm::length(frame.light.direction) > 1e-6f
                                 ? glm::normalize(frame.light.direction)
                                 : glm::vec3(0, -1, 0);
  const glm::vec3 toLight = -lightDir;
  const glm::vec3 lightColor = glm::vec3(ToVec4(frame.light.color));
  const float ambient = std::clamp(frame.light.ambient, 0.0f, 1.0f);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // a mirrored world matrix must not make a mesh vanish
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  if (!frame.meshes.empty()) {
    glUseProgram(meshProgram);
    glUniform3fv(mu.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(mu.lightColor, 1, glm::value_ptr(lightColor));
    glUniform1f(mu.ambient, ambient);
    glUniform3fv(mu.cameraPos, 1, glm::value_ptr(cam.position));
    const glm::vec3 fogColor = glm::vec3(ToVec4(cam.fogColor));
    glUniform3fv(mu.fogColor, 1, glm::value_ptr(fogColor));
    glUniform2f(mu.fogRange, cam.fogStart, cam.fogEnd);
    for (const MeshItem& item : frame.meshes) {
      const glm::vec4 main = Premultiply(ToVec4(item.color));
      switch (item.shape) {
        case MeshShape::Box:
          DrawMesh(box, item.model, main);
          break;
        case MeshShape::Sphere:
          DrawMesh(sphere, item.model, main);
          break;
        case MeshShape::Character: {
          const glm::vec4 base = ToVec4(item.color);
          const glm::vec4 accent = ToVec4(item.accent);
          for (const CharacterPart& part : CharacterParts(item.variant)) {
            const glm::vec4 c{PartRgb(part.color, glm::vec3(base), glm::vec3(accent)), base.a};
            DrawMesh(part.shape == PartShape::Box ? box : sphere, item.model * part.local,
                     Premultiply(c));
          }
          break;
        }
      }
    }
  }

  ComputeBlobShadows(frame.meshes, shadows);
  if (!shadows.empty()) {
    // Over the opaque faces they lie on, tested against their depth but not writing it.
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(shu.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glDepthMask(GL_FALSE);
    glBindVertexArray(shadowVao);
    for (const BlobShadow& blob : shadows) {
      glUniform3fv(shu.center, 1, glm::value_ptr(blob.center));
      glUniform2fv(shu.radius, 1, glm::value_ptr(blob.radius));
      glUniform1f(shu.strength, blob.strength);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      ++drawCalls;
    }
    glDepthMask(GL_TRUE);
  }

  if (!frame.particles.empty()) {
    glUseProgram(particleProgram);
    glUniformMatrix4fv(pu.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(pu.right, 1, glm::value_ptr(right));
    glUniform3fv(pu.up, 1, glm::value_ptr(up));
    glUniform3fv(pu.forward, 1, glm::value_ptr(forward));
    glUniform3fv(pu.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(pu.lightColor, 1, glm::value_ptr(lightColor));
    glUniform1f(pu.ambient, ambient);
    DrawParticles(frame);
  }
}

void Renderer::Impl::DrawParticles(const FrameData& frame) {
  particleData.clear();
  for (const ParticleItem& p : frame.particles) {
    const glm::vec4 c = ToVec4(p.color);
    particleData.insert(particleData.end(),
                        {p.position.x, p.position.y, p.position.z, p.size, c.r, c.g, c.b, c.a});
  }
  const auto bytes = static_cast<GLsizeiptr>(particleData.size() * sizeof(float));
  glBindBuffer(GL_ARRAY_BUFFER, particleInstanceVbo);
  if (bytes > particleCapacity) {
    particleCapacity = std::max<GLsizeiptr>(bytes, particleCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, particleCapacity, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, particleData.data());
  // Transparent: tested against the scene's depth, but not hiding one another.
  glDepthMask(GL_FALSE);
  glBindVertexArray(particleVao);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(frame.particles.size()));
  ++drawCalls;
  glDepthMask(GL_TRUE);
}

const Sprite* Renderer::Impl::FindSprite(const std::string& name) {
  auto it = sprites.find(name);
  if (it != sprites.end()) return &it->second;
  Sprite sprite;
  const std::string file = name.find('.') == std::string::npos ? name + ".png" : name;
  spritePath = assetsDir + "/sprites/" + file;
  std::optional<PreparedImage> ready;
  if (preload != nullptr) ready = preload->Take(file);
  if (ready) {
    sprite.texture = UploadPrepared(*ready, textureStorage);
  } else if (SDL_Surface* surface = LoadSpriteSurface(spritePath)) {
    sprite.texture = UploadSurface(surface, true, textureStorage);
    SDL_FreeSurface(surface);
  } else {
    std::fprintf(stderr, "warning: sprite '%s' cannot be loaded (%s); drawn as a plain rect\n",
                 name.c_str(), IMG_GetError());
  }
  const std::string stem = name.substr(0, name.find('.'));
  for (const SliceRule& rule : kSliced)
    if (stem == rule.name) sprite.border = rule.border;
  return &sprites.emplace(name, sprite).first->second;
}

void Renderer::Impl::Quad(const CanvasRect& r, glm::vec4 uv, GLuint texture,
                          glm::vec4 premultipliedColor) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform4f(uu.rect, r.x, r.y, r.w, r.h);
  glUniform4fv(uu.uv, 1, glm::value_ptr(uv));
  glUniform4fv(uu.color, 1, glm::value_ptr(premultipliedColor));
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++drawCalls;
}

void Renderer::Impl::Image(const CanvasRect& r, const Sprite* sprite, glm::vec4 color) {
  const glm::vec4 pc = Premultiply(color);
  if (sprite == nullptr || sprite->texture.id == 0) {
    Quad(r, {0, 0, 1, 1}, whiteTexture, pc);
    return;
  }
  const TextureInfo& t = sprite->texture;
  if (sprite->border <= 0) {
    Quad(r, {0, 0, 1, 1}, t.id, pc);
    return;
  }
  const float b = std::min({sprite->border, r.w * 0.5f, r.h * 0.5f});
  const float bu = sprite->border / static_cast<float>(t.width);
  const float bv = sprite->border / static_cast<float>(t.height);
  const float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
  const float us[4] = {0, bu, 1 - bu, 1};
  const float ys[4] = {r.y + r.h, r.y + r.h - b, r.y + b, r.y};  // top to bottom
  const float vs[4] = {0, bv, 1 - bv, 1};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const CanvasRect cell{xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]};
      if (cell.w <= 0 || cell.h <= 0) continue;
      Quad(cell, {us[col], vs[row], us[col + 1], vs[row + 1]}, t.id, pc);
    }
  }
}

float Renderer::Impl::Text(std::string_view s, const CanvasRect& r, float fontSize, TextAlign align,
                           glm::vec4 color) {
  const float scale = canvas.scale;
  const TextureInfo* t = text.Get(s, static_cast<int>(std::lround(fontSize * scale)), align);
  if (t == nullptr) return 0;
  const float tw = static_cast<float>(t->width) / scale;
  const float th = static_cast<float>(t->height) / scale;
  float x = r.x + (r.w - tw) * 0.5f;
  if (align == TextAlign::Left) x = r.x;
  if (align == TextAlign::Right) x = r.x + r.w - tw;
  float y = r.y + (r.h - th) * 0.5f;
  // Whole pixels keep the glyphs as sharp as SDL2_ttf drew them.
  x = std::round(x * scale) / scale;
  y = std::round(y * scale) / scale;
  Quad({x, y, tw, th}, {0, 0, 1, 1}, t->id, Premultiply(color));
  return tw;
}

void Renderer::Impl::FittedText(const UiItem& item, const CanvasRect& r, glm::vec4 color) {
  const std::string& shown = Shown(item.text);
  fitKey.assign(shown);
  char style[96];
  std::snprintf(style, sizeof style, "\x1f%.2f %.2f %.2f %.2f %d %d %.3f", r.w, r.h, item.fontSize,
                item.minFontSize, item.wrap ? 1 : 0, item.shrink ? 1 : 0, canvas.scale);
  fitKey.append(style);
  auto it = fits.find(fitKey);
  if (it == fits.end()) {
    if (fits.size() >= kMaxFits) {
      while (!fits.empty() && spareFits.size() < spareFits.capacity())
        spareFits.push_back(fits.extract(fits.begin()));
      fits.clear();
    }
    TextFitRequest request;
    request.boxWidth = r.w;
    request.boxHeight = r.h;
    request.fontSize = item.fontSize;
    request.wrap = item.wrap;
    request.shrink = item.shrink;
    request.minFontSize = item.minFontSize;
    Fits::node_type place;
    if (!spareFits.empty()) {
      place = std::move(spareFits.back());
      spareFits.pop_back();
    } else {
      place = fits.extract(fits.emplace(std::string(), TextFit{}).first);
    }
    place.key().assign(fitKey);
    FitText(shown, request, metrics, place.mapped());
    it = fits.insert(std::move(place)).position;
  }
  Text(it->second.lines, r, it->second.fontSize, item.align, color);
}

void Renderer::Impl::DrawUi(const std::vector<UiItem>& items) {
  for (const UiItem& item : items) {
    glm::vec4 c = ToVec4(item.color);
    if (item.pressed) c = {glm::vec3(c) * 0.72f, c.a};
    if (item.disabled) {
      // Waiting, not broken: the colour drains to a calm grey-blue but stays solid, and the
      // button's image carries an hourglass.
      const float grey = glm::dot(glm::vec3(c), glm::vec3(0.3f, 0.59f, 0.11f));
      c = {glm::mix(glm::vec3(c), glm::vec3(grey * 0.55f + 0.3f) * glm::vec3(0.92f, 0.95f, 1.0f),
                    0.75f),
           c.a};
    }
    const CanvasRect r{item.x, item.y, item.w, item.h};
    if (item.kind == UiItem::Kind::Text) {
      FittedText(item, r, c);
      continue;
    }
    const Sprite* sprite = item.sprite.empty() ? nullptr : FindSprite(item.sprite);
    if (item.fillHorizontal) {
      const float fill = std::clamp(item.fill, 0.0f, 1.0f);
      if (fill <= 0) continue;
      const float s = canvas.scale;
      const int x0 = static_cast<int>(std::floor(r.x * s));
      const int x1 = static_cast<int>(std::lround((r.x + r.w * fill) * s));
      const int y0 = static_cast<int>(std::floor(r.y * s));
      const int y1 = static_cast<int>(std::ceil((r.y + r.h) * s));
      glEnable(GL_SCISSOR_TEST);
      glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
      Image(r, sprite, c);
      glDisable(GL_SCISSOR_TEST);
    } else {
      Image(r, sprite, c);
    }
    if (item.notReady) {
      // A round badge astride the top-right corner, like a notification dot.
      const float d = std::min({r.w, r.h, 120.0f}) * 0.5f;
      const CanvasRect badge{r.x + r.w - d * 0.75f, r.y + r.h - d * 0.75f, d, d};
      Image(badge, FindSprite("circle"), {0.2f, 0.24f, 0.34f, 0.95f});
      const float inset = d * 0.2f;
      Image({badge.x + inset, badge.y + inset, d - 2 * inset, d - 2 * inset}, FindSprite("wait"),
            {1, 1, 1, 1});
    }
  }
}

void Renderer::Impl::DrawAd(const AdView& ad) {
  const float cw = canvas.width, ch = canvas.height;
  Quad({0, 0, cw, ch}, {0, 0, 1, 1}, whiteTexture, Premultiply({0.05f, 0.06f, 0.1f, 0.96f}));
  // A coloured band behind the title, so the advert reads as a different "app".
  Quad({0, ch * 0.52f, cw, 420}, {0, 0, 1, 1}, whiteTexture,
       Premultiply({0.16f, 0.42f, 0.86f, 1.0f}));

  Image(AdRingRect(cw, ch), FindSprite("circle"), {1, 1, 1, 0.14f});
  Image(AdCloseButtonRect(cw, ch), FindSprite("circle"), {0.95f, 0.95f, 0.97f, 1.0f});
  AdOverlayTexts(ad, cw, ch, adTexts);
  for (const AdOverlayText& t : adTexts) {
    adItem.text.assign(t.text);
    adItem.fontSize = t.fontSize;
    adItem.minFontSize = t.minFontSize;
    adItem.wrap = false;
    adItem.shrink = true;
    adItem.align = TextAlign::Center;
    FittedText(adItem, t.box, t.color);
  }
}

void Renderer::Impl::DrawOverlayText(const std::string& value) {
  const float fontSize = 34;
  const float margin = 16;
  const TextureInfo* t =
      text.Get(value, static_cast<int>(std::lround(fontSize * canvas.scale)), TextAlign::Left);
  if (t == nullptr) return;
  const float tw = static_cast<float>(t->width) / canvas.scale;
  const float th = static_cast<float>(t->height) / canvas.scale;
  const CanvasRect back{margin, canvas.height - margin - th - 12, tw + 24, th + 12};
  Quad(back, {0, 0, 1, 1}, whiteTexture, Premultiply({0, 0, 0, 0.45f}));
  Text(value, {back.x + 12, back.y, tw, back.h}, fontSize, TextAlign::Left, {1, 1, 1, 1});
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
  Shutdown();
}

bool Renderer::Init(const std::string& assetsDir, bool gles) {
  Shutdown();
  impl_ = std::make_unique<Impl>();
  impl_->assetsDir = assetsDir;
  impl_->gles = gles;
  impl_->programs = ProgramCache(programCacheFolder_);
  impl_->preload = preload_.get();
  error_.clear();
  if (!impl_->Init(error_)) {
    error_ = "Renderer: " + error_;
    preload_.reset();
    impl_->Shutdown();
    impl_.reset();
    return false;
  }
  return true;
}

void Renderer::PreloadSprites(const std::string& assetsDir) {
  if (preload_ != nullptr) return;
  preload_ = std::make_unique<SpritePreload>();
  preload_->Start(std::filesystem::path(assetsDir) / "sprites");
}

void Renderer::FinishSpritePreload() {
  if (preload_ != nullptr) preload_->Finish();
}

void Renderer::UseProgramCache(const std::string& folder) { programCacheFolder_ = folder; }

void Renderer::SaveProgramCache() {
  if (impl_ != nullptr) impl_->programs.Save();
}

void Renderer::Shutdown() {
  if (impl_ != nullptr && impl_->meshProgram != 0) {
    // The thread is done before SDL_image is shut down.
    preload_.reset();
    impl_->preload = nullptr;
    impl_->Shutdown();
  }
}

void Renderer::Draw(const FrameData& frame, int drawableW, int drawableH) {
  if (impl_ == nullptr || impl_->meshProgram == 0 || drawableW <= 0 || drawableH <= 0) return;
  Impl& d = *impl_;
  d.drawCalls = 0;
  d.texts = frame.texts;
  d.canvas = ComputeCanvasSize(drawableW, drawableH);
  d.metrics.SetScale(d.canvas.scale);
  glViewport(0, 0, drawableW, drawableH);
  const glm::vec4 clear = ToVec4(frame.camera.clear);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (frame.camera.skyTop.a > 0) {
    // Front to back with the depth test: each pixel is shaded once, which is what a software
    // rasteriser pays for.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(d.skyProgram);
    BuildSky(frame.camera, static_cast<float>(drawableW) / static_cast<float>(drawableH),
             d.skyData);
    const auto bytes = static_cast<GLsizeiptr>(d.skyData.size() * sizeof(float));
    glBindBuffer(GL_ARRAY_BUFFER, d.skyVbo);
    if (bytes > d.skyCapacity) {
      d.skyCapacity = bytes;
      glBufferData(GL_ARRAY_BUFFER, d.skyCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, d.skyData.data());
    glBindVertexArray(d.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(d.skyData.size() / kSkyFloats));
    ++d.drawCalls;
  }
  // The first frame makes the driver set up each kind of draw at its first use, which a
  // software driver does on this thread while its rasterising threads wait for the frame.
  // Handing each pass over as it is done lets them draw it meanwhile; later frames, with
  // nothing left to set up, are handed over whole at the swap.
  const bool firstFrame = !d.drawnOnce;
  d.drawnOnce = true;
  if (firstFrame) glFlush();

  d.DrawScene(frame, drawableW, drawableH);
  if (firstFrame) glFlush();

  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(d.uiProgram);
  glUniform2f(d.uu.canvas, d.canvas.width, d.canvas.height);
  glUniform1i(d.uu.tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(d.uiVao);
  d.DrawUi(frame.ui);
  if (frame.ad.visible) d.DrawAd(frame.ad);
  if (!frame.overlayText.empty()) d.DrawOverlayText(frame.overlayText);
  if (!frame.appUi.empty()) d.DrawUi(frame.appUi);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  d.text.EndFrame();
}

bool Renderer::SavePng(const std::string& path, int drawableW, int drawableH) {
  if (impl_ == nullptr || drawableW <= 0 || drawableH <= 0) {
    error_ = "SavePng: no renderer or an empty drawable";
    return false;
  }
  Impl& d = *impl_;
  const std::size_t rowBytes = static_cast<std::size_t>(drawableW) * 4;
  d.readback.resize(rowBytes * static_cast<std::size_t>(drawableH));
  d.flipped.resize(d.readback.size());
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, drawableW, drawableH, GL_RGBA, GL_UNSIGNED_BYTE, d.readback.data());
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error_ = "SavePng: glReadPixels failed with GL error " + std::to_string(e);
    return false;
  }
  // GL's rows run bottom to top, PNG's top to bottom; the alpha is forced opaque so the
  // picture looks as the screen did.
  for (int y = 0; y < drawableH; ++y) {
    const std::uint8_t* src =
        d.readback.data() + static_cast<std::size_t>(drawableH - 1 - y) * rowBytes;
    std::uint8_t* dst = d.flipped.data() + static_cast<std::size_t>(y) * rowBytes;
    std::copy(src, src + rowBytes, dst);
    for (std::size_t x = 3; x < rowBytes; x += 4) dst[x] = 255;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(d.flipped.data(), drawableW, drawableH, 32,
                                         static_cast<int>(rowBytes), SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) {
    error_ = std::string("SavePng: ") + SDL_GetError();
    return false;
  }
  const int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    error_ = "SavePng: cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

RendererStats Renderer::Stats() const {
  RendererStats s;
  if (impl_ == nullptr) return s;
  s.drawCalls = impl_->drawCalls;
  s.textTextures = static_cast<int>(impl_->text.Size());
  s.spriteTextures = static_cast<int>(impl_->sprites.size());
  const ProgramCacheStats& programs = impl_->programs.Stats();
  s.programsLoaded = programs.loaded;
  s.programsCompiled = programs.compiled;
  s.programsWritten = programs.written;
  return s;
}

const std::string& Renderer::FontPath() const {
  static const std::string none;
  return impl_ != nullptr ? impl_->text.FontPath() : none;
}

}  // namespace tj::render
