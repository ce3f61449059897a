// Writes the UI sprites (assets/sprites/*.png), drawn from signed distance fields.
// Also the application icon at the sizes the desktop's icon theme and the web page want
// (assets/icons).
// Usage: make_sprites [sprites folder [icons folder]]
//        (default: the source tree's assets/sprites and assets/icons)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/frame/meshes.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- Drawing: shapes are signed distances in pixels (negative inside), y down. ----

using glm::vec2;
using glm::vec4;

float Circle(vec2 p, vec2 c, float r) {
  return glm::length(p - c) - r;
}

float RoundBox(vec2 p, vec2 center, vec2 half, float radius) {
  const vec2 q = glm::abs(p - center) - half + vec2(radius);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Capsule(vec2 p, vec2 a, vec2 b, float thickness) {
  const vec2 pa = p - a, ba = b - a;
  const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * t) - thickness * 0.5f;
}

float Polygon(vec2 p, const std::vector<vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const vec2 e = v[j] - v[i], w = p - v[i];
    const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// A ring of radius r and the given thickness, kept only between two angles (radians,
// measured from +X toward +Y, i.e. clockwise on screen since y points down).
float Arc(vec2 p, vec2 c, float r, float thickness, float from, float to) {
  const vec2 q = p - c;
  float a = std::atan2(q.y, q.x);
  while (a < from) a += 2 * kPi;
  const float ring = std::abs(glm::length(q) - r) - thickness * 0.5f;
  if (a <= to) return ring;
  // Outside the span: distance to the nearer rounded end.
  const vec2 e1 = c + r * vec2(std::cos(from), std::sin(from));
  const vec2 e2 = c + r * vec2(std::cos(to), std::sin(to));
  return std::min(glm::length(p - e1), glm::length(p - e2)) - thickness * 0.5f;
}

class Image {
 public:
  explicit Image(int size) : size_(size), px_(static_cast<std::size_t>(size * size), vec4(0)) {}

  // Paints `color` (straight alpha) over the image wherever the shape covers a pixel.
  template <class Shape>
  void Fill(vec4 color, Shape shape) {
    Each([&](vec2 p, vec4& dst) {
      const float cover = std::clamp(0.5f - shape(p), 0.0f, 1.0f) * color.a;
      const vec4 src(glm::vec3(color) * cover, cover);  // premultiplied
      dst = src + dst * (1.0f - cover);
    });
  }
  // Clears the image wherever the shape covers it (holes).
  template <class Shape>
  void Cut(Shape shape) {
    Each([&](vec2 p, vec4& dst) { dst *= 1.0f - std::clamp(0.5f - shape(p), 0.0f, 1.0f); });
  }

  // Paints, over the image, the premultiplied colour `shader` works out for each pixel centre.
  template <class Shader>
  void Shade(Shader shader) {
    Each([&](vec2 p, vec4& dst) {
      const vec4 src = shader(p);
      dst = src + dst * (1.0f - src.a);
    });
  }

  // Writes a compressed RGBA PNG through SDL2_image; false with SDL's message in `error`.
  bool Save(const std::string& path, std::string& error) const {
    std::vector<std::uint8_t> out;
    out.reserve(px_.size() * 4);
    for (const vec4& c : px_) {
      // Straight alpha in the file; fully transparent pixels keep white so that tools which
      // filter without premultiplying show no dark fringe.
      const vec4 s = c.a > 0.0001f ? vec4(glm::vec3(c) / c.a, c.a) : vec4(1, 1, 1, 0);
      for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(s[i], 0.0f, 1.0f) * 255)));
    }
    // RGBA32 names the byte order R, G, B, A in memory, whatever the machine.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), size_, size_, 32,
                                                              size_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
      error = SDL_GetError();
      return false;
    }
    const int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
      error = IMG_GetError();
      return false;
    }
    return true;
  }

 private:
  template <class F>
  void Each(F f) {
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x)
        f(vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
          px_[static_cast<std::size_t>(y * size_ + x)]);
  }
  int size_;
  std::vector<vec4> px_;
};

const vec4 kWhite{1, 1, 1, 1};
constexpr int kSize = 128;
const vec2 kCenter{64, 64};

Image Button() {
  // A lip of grey along the bottom gives the flat button some depth; the renderer slices it
  // with a 44-texel border, so the corners (radius 40) keep their shape.
  Image im(kSize);
  im.Fill({0.78f, 0.8f, 0.86f, 1}, [](vec2 p) { return RoundBox(p, kCenter, {64, 64}, 40); });
  im.Fill(kWhite, [](vec2 p) { return RoundBox(p, {64, 58}, {64, 58}, 40); });
  im.Fill({1, 1, 1, 0.35f}, [](vec2 p) { return RoundBox(p, {64, 30}, {50, 18}, 18); });
  return im;
}

Image Panel() {
  Image im(kSize);
  im.Fill({0.86f, 0.88f, 0.93f, 1}, [](vec2 p) { return RoundBox(p, kCenter, {64, 64}, 40); });
  im.Fill(kWhite, [](vec2 p) { return RoundBox(p, kCenter, {58, 58}, 34); });
  return im;
}

Image BarBackground() {
  Image im(kSize);
  im.Fill(kWhite, [](vec2 p) { return RoundBox(p, kCenter, {64, 64}, 28); });
  return im;
}

Image BarFill() {
  Image im(kSize);
  im.Fill({0.86f, 0.86f, 0.86f, 1}, [](vec2 p) { return RoundBox(p, kCenter, {64, 64}, 28); });
  im.Fill(kWhite, [](vec2 p) { return RoundBox(p, {64, 52}, {60, 48}, 26); });
  return im;
}

Image CircleSprite() {
  Image im(kSize);
  im.Fill(kWhite, [](vec2 p) { return Circle(p, kCenter, 62); });
  return im;
}

void Speaker(Image& im) {
  im.Fill(kWhite, [](vec2 p) { return RoundBox(p, {30, 64}, {12, 16}, 4); });
  const std::vector<vec2> cone = {{28, 48}, {60, 22}, {60, 106}, {28, 80}};
  im.Fill(kWhite, [&](vec2 p) { return Polygon(p, cone) - 2; });
}

Image SoundOn() {
  Image im(kSize);
  Speaker(im);
  im.Fill(kWhite, [](vec2 p) { return Arc(p, {60, 64}, 22, 9, -0.9f, 0.9f); });
  im.Fill(kWhite, [](vec2 p) { return Arc(p, {60, 64}, 42, 9, -0.95f, 0.95f); });
  return im;
}

Image SoundOff() {
  Image im(kSize);
  Speaker(im);
  im.Fill(kWhite, [](vec2 p) { return Capsule(p, {78, 46}, {114, 82}, 11); });
  im.Fill(kWhite, [](vec2 p) { return Capsule(p, {78, 82}, {114, 46}, 11); });
  return im;
}

Image Gear() {
  Image im(kSize);
  im.Fill(kWhite, [](vec2 p) { return Circle(p, kCenter, 40); });
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * kPi / 4;
    const vec2 dir(std::cos(a), std::sin(a));
    im.Fill(kWhite, [&](vec2 p) {
      const vec2 q = p - kCenter;
      const vec2 local(glm::dot(q, dir), glm::dot(q, vec2(-dir.y, dir.x)));
      return RoundBox(local, {46, 0}, {12, 10}, 4);
    });
  }
  im.Cut([](vec2 p) { return Circle(p, kCenter, 17); });
  return im;
}

Image Shirt() {
  Image im(kSize);
  const std::vector<vec2> shirt = {{46, 16},  {82, 16},  {118, 36}, {106, 62}, {94, 56},
                                   {94, 114}, {34, 114}, {34, 56},  {22, 62},  {10, 36}};
  im.Fill(kWhite, [&](vec2 p) { return Polygon(p, shirt) - 3; });
  im.Cut([](vec2 p) { return Circle(p, {64, 12}, 16); });
  return im;
}

Image Coin() {
  // Coloured, not tinted: the coin is gold whatever the UI colour (use white to keep it).
  Image im(kSize);
  im.Fill({0.86f, 0.55f, 0.08f, 1}, [](vec2 p) { return Circle(p, kCenter, 60); });
  im.Fill({1.0f, 0.79f, 0.2f, 1}, [](vec2 p) { return Circle(p, {64, 61}, 56); });
  im.Fill({0.93f, 0.64f, 0.1f, 1}, [](vec2 p) { return Circle(p, {64, 61}, 42); });
  im.Fill({1.0f, 0.86f, 0.35f, 1}, [](vec2 p) { return Circle(p, {64, 63}, 38); });
  std::vector<vec2> star;
  for (int i = 0; i < 10; ++i) {
    const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
    const float r = i % 2 == 0 ? 26.0f : 11.0f;
    star.push_back(vec2(64, 64) + r * vec2(std::cos(a), std::sin(a)));
  }
  im.Fill({0.9f, 0.6f, 0.08f, 1}, [&](vec2 p) { return Polygon(p, star); });
  im.Fill({1, 1, 1, 0.5f}, [](vec2 p) { return Arc(p, {64, 61}, 49, 4, 3.6f, 4.6f); });
  return im;
}

Image Play() {
  Image im(kSize);
  const std::vector<vec2> tri = {{38, 22}, {106, 64}, {38, 106}};
  im.Fill(kWhite, [&](vec2 p) { return Polygon(p, tri) - 6; });
  return im;
}

Image Retry() {
  Image im(kSize);
  // An open ring, gap at the top right, with an arrow head at its upper end.
  im.Fill(kWhite, [](vec2 p) { return Arc(p, kCenter, 38, 14, -1.2f, 4.4f); });
  const float a = -1.2f;
  const vec2 tip = kCenter + 38.0f * vec2(std::cos(a), std::sin(a));
  const vec2 tangent(-std::sin(a), std::cos(a));  // along the ring, toward growing angle
  const vec2 normal(std::cos(a), std::sin(a));
  const std::vector<vec2> head = {tip - tangent * 22.0f, tip + normal * 22.0f + tangent * 6.0f,
                                  tip - normal * 22.0f + tangent * 6.0f};
  im.Fill(kWhite, [&](vec2 p) { return Polygon(p, head) - 2; });
  return im;
}

Image Lock() {
  Image im(kSize);
  im.Fill(kWhite, [](vec2 p) { return Arc(p, {64, 54}, 26, 12, kPi, 2 * kPi); });
  im.Fill(kWhite, [](vec2 p) { return Capsule(p, {38, 54}, {38, 66}, 12); });
  im.Fill(kWhite, [](vec2 p) { return Capsule(p, {90, 54}, {90, 66}, 12); });
  im.Fill(kWhite, [](vec2 p) { return RoundBox(p, {64, 86}, {42, 32}, 10); });
  im.Cut([](vec2 p) { return Circle(p, {64, 80}, 9); });
  im.Cut([](vec2 p) { return RoundBox(p, {64, 94}, {4, 12}, 3); });
  return im;
}

Image Check() {
  Image im(kSize);
  im.Fill(kWhite, [](vec2 p) { return Capsule(p, {24, 66}, {52, 94}, 18); });
  im.Fill(kWhite, [](vec2 p) { return Capsule(p, {52, 94}, {106, 34}, 18); });
  return im;
}

Image Video() {
  // A film camera: a rounded body with a lens cone on its right, so "plays a video" reads at
  // a glance beside a label.
  Image im(kSize);
  im.Fill(kWhite, [](vec2 p) { return RoundBox(p, {52, 64}, {40, 28}, 10); });
  const std::vector<vec2> lens = {{90, 56}, {118, 38}, {118, 90}, {90, 72}};
  im.Fill(kWhite, [&](vec2 p) { return Polygon(p, lens) - 3; });
  const std::vector<vec2> play = {{42, 50}, {66, 64}, {42, 78}};
  im.Cut([&](vec2 p) { return Polygon(p, play) - 1; });
  return im;
}

Image Wait() {
  // An hourglass: shown on a button that is not ready yet.
  Image im(kSize);
  im.Fill(kWhite, [](vec2 p) { return RoundBox(p, {64, 18}, {38, 8}, 4); });
  im.Fill(kWhite, [](vec2 p) { return RoundBox(p, {64, 110}, {38, 8}, 4); });
  const std::vector<vec2> glass = {{34, 24}, {94, 24}, {70, 64}, {94, 104}, {34, 104}, {58, 64}};
  im.Fill(kWhite, [&](vec2 p) { return std::abs(Polygon(p, glass)) - 4; });
  const std::vector<vec2> sand = {{46, 100}, {82, 100}, {64, 80}};
  im.Fill(kWhite, [&](vec2 p) { return Polygon(p, sand); });
  const std::vector<vec2> top = {{50, 36}, {78, 36}, {64, 54}};
  im.Fill(kWhite, [&](vec2 p) { return Polygon(p, top); });
  return im;
}

// ---- Skin portraits: the nine character builds seen from the front, in their own colours. ----
// The builds are the game's own (platform/frame/meshes.h: character space about the unit cube,
// feet at y = -0.5, face toward -Z); the colours are those of the SKINS table in
// tools/scenes/make_scenes.py; change them together.

using glm::vec3;
using tj::frame::CharacterPart;
using tj::frame::PartShape;

struct SkinColors {
  vec3 main, accent;  // 0..255
};
const std::array<SkinColors, 9> kSkins = {{
    {{250, 200, 70}, {235, 90, 60}},
    {{90, 180, 250}, {250, 250, 250}},
    {{240, 110, 160}, {120, 60, 160}},
    {{120, 210, 110}, {60, 110, 50}},
    {{250, 140, 50}, {60, 60, 70}},
    {{170, 120, 240}, {250, 220, 90}},
    {{230, 230, 235}, {230, 70, 70}},
    {{70, 70, 85}, {90, 230, 230}},
    {{250, 90, 90}, {250, 230, 120}},
}};

// Where the ray o + t d (in the part's unit space) first meets the part: t, and the normal
// there (unit space); t < 0 when it misses.
float Hit(const CharacterPart& part, vec3 o, vec3 d, vec3& normal) {
  if (part.shape == PartShape::Box) {
    float near = -1e9f, far = 1e9f;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(d[i]) < 1e-9f) {
        if (std::abs(o[i]) > 0.5f) return -1;
        continue;
      }
      const float t1 = (-0.5f - o[i]) / d[i], t2 = (0.5f - o[i]) / d[i];
      if (std::min(t1, t2) > near) {
        near = std::min(t1, t2);
        normal = vec3(0);
        normal[i] = d[i] > 0 ? -1.0f : 1.0f;
      }
      far = std::min(far, std::max(t1, t2));
    }
    return near <= far && near > 0 ? near : -1;
  }
  const float a = glm::dot(d, d), b = glm::dot(o, d), c = glm::dot(o, o) - 0.25f;
  const float disc = b * b - a * c;
  if (disc < 0) return -1;
  const float t = (-b - std::sqrt(disc)) / a;
  if (t <= 0) return -1;
  normal =
      tj::frame::SphereFacetNormal(o + t * d, tj::frame::kSphereSegments, tj::frame::kSphereRings);
  return t;
}

// Paints character build `variant` over `im`, its origin at `origin` (pixels), at
// `pixelsPerUnit` pixels per unit of character space.
void DrawCharacter(Image& im, int variant, vec2 origin, float pixelsPerUnit) {
  const SkinColors& skin = kSkins[static_cast<std::size_t>(variant - 1)];
  const vec3 main = skin.main / 255.0f, accent = skin.accent / 255.0f;
  struct Placed {
    glm::mat4 toPart;
    glm::mat3 normalMat;
    vec3 color;
    const CharacterPart* part;
  };
  std::vector<Placed> placed;
  for (const CharacterPart& part : tj::frame::CharacterParts(variant))
    placed.push_back({glm::inverse(part.local), glm::transpose(glm::inverse(glm::mat3(part.local))),
                      tj::frame::PartRgb(part.color, main, accent), &part});

  // Shaded as the game's mesh shader does (ambient, sun, a little specular), but with a light
  // from above, in front and a little to the right, and more ambient than the shop's, so that
  // the faces keep their colours; the view is straight on, without perspective.
  const vec3 toLight = glm::normalize(vec3(0.35f, 0.8f, -1.0f));
  const vec3 toEye(0, 0, -1);
  constexpr float kAmbient = 0.72f, kSun = 1.1f;
  const float kPixelsPerUnit = pixelsPerUnit;
  constexpr int kSamples = 4;  // per side of a pixel

  const auto shade = [&](vec2 pixel) {
    vec4 sum(0);
    for (int sy = 0; sy < kSamples; ++sy)
      for (int sx = 0; sx < kSamples; ++sx) {
        const vec2 sub = pixel + (vec2(sx, sy) + 0.5f) / static_cast<float>(kSamples) - 0.5f;
        const vec3 o((sub.x - origin.x) / kPixelsPerUnit, (origin.y - sub.y) / kPixelsPerUnit, -10);
        const vec3 d(0, 0, 1);
        float best = -1;
        vec3 bestNormal(0), color(0);
        for (const Placed& p : placed) {
          vec3 n(0);
          const float t =
              Hit(*p.part, vec3(p.toPart * glm::vec4(o, 1)), vec3(p.toPart * glm::vec4(d, 0)), n);
          if (t > 0 && (best < 0 || t < best)) {
            best = t;
            bestNormal = glm::normalize(p.normalMat * n);
            color = p.color;
          }
        }
        if (best < 0) continue;
        const vec3 n = bestNormal;
        const float diff = std::max(glm::dot(n, toLight), 0.0f);
        const float hemi = 0.85f + 0.15f * n.y;
        const vec3 h = glm::normalize(toLight + toEye);
        const float specular =
            diff > 0 ? std::pow(std::max(glm::dot(n, h), 0.0f), 24.0f) * 0.16f : 0;
        const vec3 lit = color * (kAmbient * hemi + (1 - kAmbient) * kSun * diff) + specular;
        sum += vec4(glm::clamp(lit, 0.0f, 1.0f), 1);
      }
    return sum / static_cast<float>(kSamples * kSamples);
  };
  im.Shade(shade);
}

Image Portrait(int variant) {
  Image im(kSize);
  DrawCharacter(im, variant, {64, 63}, 100.0f);
  return im;
}

// The application icon at `size` pixels: the first skin hopping over a platform, on a
// rounded square of the level's sky. Drawn in a 128-unit space and scaled, so every size
// is the same picture.
Image AppIcon(int size) {
  Image im(size);
  const float k = 128.0f / static_cast<float>(size);
  const auto scaled = [k](auto shape) { return [k, shape](vec2 p) { return shape(p * k) / k; }; };
  im.Fill({0.13f, 0.2f, 0.34f, 1},
          scaled([](vec2 p) { return RoundBox(p, kCenter, {60, 60}, 24); }));
  im.Fill({0.19f, 0.3f, 0.47f, 1},
          scaled([](vec2 p) { return RoundBox(p, {64, 58}, {56, 52}, 20); }));
  im.Fill({0.3f, 0.78f, 0.5f, 1},
          scaled([](vec2 p) { return RoundBox(p, {64, 104}, {40, 7}, 4); }));
  im.Fill({1.0f, 0.84f, 0.25f, 1}, scaled([](vec2 p) { return Circle(p, {98, 30}, 9); }));
  DrawCharacter(im, 1, vec2(64, 56) / k, 70.0f / k);
  return im;
}

template <int K>
Image Skin() {
  return Portrait(K);
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::filesystem::path assets(TAPJUMP_SOURCE_ASSETS);
  const std::filesystem::path out = argc > 1 ? std::filesystem::path(argv[1]) : assets / "sprites";
  const std::filesystem::path icons = argc > 2 ? std::filesystem::path(argv[2]) : assets / "icons";
  for (const std::filesystem::path& dir : {out, icons}) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "make_sprites: cannot create %s: %s\n", dir.string().c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  struct Entry {
    const char* name;
    Image (*make)();
  };
  const Entry sprites[] = {
      {"button", Button},      {"panel", Panel},         {"bar_bg", BarBackground},
      {"bar_fill", BarFill},   {"circle", CircleSprite}, {"sound_on", SoundOn},
      {"sound_off", SoundOff}, {"settings", Gear},       {"shop", Shirt},
      {"coin", Coin},          {"play", Play},           {"retry", Retry},
      {"lock", Lock},          {"check", Check},         {"video", Video},
      {"wait", Wait},          {"skin1", Skin<1>},       {"skin2", Skin<2>},
      {"skin3", Skin<3>},      {"skin4", Skin<4>},       {"skin5", Skin<5>},
      {"skin6", Skin<6>},      {"skin7", Skin<7>},       {"skin8", Skin<8>},
      {"skin9", Skin<9>},
  };
  int failures = 0;
  for (const Entry& s : sprites) {
    const std::string path = (out / (std::string(s.name) + ".png")).string();
    std::string error;
    if (s.make().Save(path, error)) {
      std::printf("wrote %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "make_sprites: cannot write %s: %s\n", path.c_str(), error.c_str());
      ++failures;
    }
  }
  for (int size : {48, 128, 192, 256, 512}) {
    const std::string path = (icons / ("tapjump-" + std::to_string(size) + ".png")).string();
    std::string error;
    if (AppIcon(size).Save(path, error)) {
      std::printf("wrote %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "make_sprites: cannot write %s: %s\n", path.c_str(), error.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
