// Particle bursts: emission with a per-system random sequence, and the motion of each particle.
#include "platform/fx/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/load/component_registry.h"
#include "platform/scene/scene_object.h"

namespace tj {

namespace {

// More would be a scene mistake rather than an effect, and would cost a visible frame.
constexpr std::int32_t kMaxBurst = 10000;

[[maybe_unused]] const bool registered =
    RegisterComponent<ParticleSystem>("ParticleSystem", [](TypeBuilder<ParticleSystem>& t) {
      t.Field("count", &ParticleSystem::count, checks::Within(0, kMaxBurst));
      t.Field("lifetime", &ParticleSystem::lifetime, checks::Above(0.0f));
      t.Field("speed", &ParticleSystem::speed, checks::Within(0.0f, 1e6f));
      t.Field("size", &ParticleSystem::size, checks::Within(0.0f, 1e6f));
      t.Field("color", &ParticleSystem::color)
          .Field("gravity", &ParticleSystem::gravity)
          .Field("playOnStart", &ParticleSystem::playOnStart)
          .Field("multicolor", &ParticleSystem::multicolor);
      t.Field("upward", &ParticleSystem::upward, checks::Within(-100.0f, 100.0f));
    });

// FNV-1a: a seed that depends only on where the system sits in its scene, so a run repeats.
std::uint32_t HashPath(const std::string& path) {
  std::uint32_t h = 2166136261u;
  for (unsigned char ch : path) {
    h ^= ch;
    h *= 16777619u;
  }
  return h;
}

constexpr Color kPartyColors[] = {{255, 80, 90, 255},   {255, 200, 40, 255},  {80, 200, 255, 255},
                                  {120, 230, 110, 255}, {200, 110, 255, 255}, {255, 255, 255, 255}};
constexpr std::size_t kPartyColorCount = sizeof(kPartyColors) / sizeof(kPartyColors[0]);

}  // namespace

float ParticleSystem::Random01() {
  // mt19937's output is fixed by the standard; the library's distributions are not, so the
  // conversion to [0, 1) is done here.
  return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::OnCreate() {
  // A copy of a template starts with no particles of the template's and its own sequence.
  positions_.clear();
  velocities_.clear();
  ages_.clear();
  tints_.clear();
  rng_.seed(HashPath(Object().Path()));
  seeded_ = true;
  if (count > 0) Reserve(static_cast<std::size_t>(count) * kBurstsAtOnce);
}

void ParticleSystem::Reserve(std::size_t particles) {
  positions_.reserve(particles);
  velocities_.reserve(particles);
  ages_.reserve(particles);
  tints_.reserve(particles);
}

void ParticleSystem::OnStart() {
  if (playOnStart) Play();
}

void ParticleSystem::Play() {
  if (!seeded_) {
    rng_.seed(HashPath(Object().Path()));
    seeded_ = true;
  }
  if (count <= 0) return;
  std::size_t n = static_cast<std::size_t>(count);
  // Room for a few bursts was taken at creation; only more at once than that grows the
  // lists, by doubling, so the frames that follow allocate nothing.
  if (positions_.size() + n > positions_.capacity()) {
    Reserve(std::max(positions_.size() + n, 2 * positions_.capacity()));
  }
  glm::vec3 origin = Object().GetTransform().Position();
  for (std::size_t i = 0; i < n; ++i) {
    // A uniform direction on the sphere, and a speed between half and all of `speed`.
    float z = 2.0f * Random01() - 1.0f;
    float phi = 2.0f * std::numbers::pi_v<float> * Random01();
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    glm::vec3 dir{r * std::cos(phi), r * std::sin(phi), z};
    float s = speed * (0.5f + 0.5f * Random01());
    glm::vec3 v = dir * s;
    v.y += upward * speed;
    positions_.push_back(origin);
    velocities_.push_back(v);
    ages_.push_back(0.0f);
    tints_.push_back(static_cast<std::uint8_t>((positions_.size() - 1) % kPartyColorCount));
  }
  WakeEngineStep();
}

void ParticleSystem::OnEngineStep(double dt) {
  // With no particle in the air there is nothing to move until the next burst.
  if (positions_.empty()) {
    RestEngineStep();
    return;
  }
  float step = static_cast<float>(dt);
  std::size_t i = 0;
  while (i < positions_.size()) {
    ages_[i] += step;
    if (ages_[i] >= lifetime) {
      // Order does not matter to the picture; swapping keeps the removal constant time.
      positions_[i] = positions_.back();
      velocities_[i] = velocities_.back();
      ages_[i] = ages_.back();
      tints_[i] = tints_.back();
      positions_.pop_back();
      velocities_.pop_back();
      ages_.pop_back();
      tints_.pop_back();
      continue;
    }
    velocities_[i].y += gravity * step;
    positions_[i] += velocities_[i] * step;
    ++i;
  }
  if (positions_.empty()) RestEngineStep();
}

Color ParticleSystem::ParticleColor(std::size_t i) const {
  Color c = multicolor ? kPartyColors[tints_[i]] : color;
  float left = lifetime > 0.0f ? 1.0f - ages_[i] / lifetime : 0.0f;
  c.a = static_cast<std::uint8_t>(
      std::lround(std::clamp(left, 0.0f, 1.0f) * (multicolor ? 255 : color.a)));
  return c;
}

}  // namespace tj
