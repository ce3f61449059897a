// ParticleSystem: bursts of particles thrown from its object and simulated on the CPU.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "platform/frame/frame_data.h"
#include "platform/scene/component.h"

namespace tj {

class ParticleSystem : public Component {
 public:
  ParticleSystem() : Component(ComponentKind::Particles) {}
  std::int32_t count = 40;  // particles per burst
  float lifetime = 1.0f;    // seconds each particle lives
  float speed = 3.0f;       // world units per second at emission, the fastest particle
  float size = 0.25f;       // world units, billboard edge
  Color color{255, 150, 40, 255};
  float gravity = -4.0f;  // world units per second squared along Y; negative pulls down
  bool playOnStart = false;
  // Added to every particle's upward speed at emission, as a share of `speed`: above 0 the
  // burst leaves as a fountain rather than a ball.
  float upward = 0.0f;
  // Each particle takes one of a set of bright party colours instead of `color` (confetti).
  bool multicolor = false;

  // Emits a burst of `count` particles at the object's world position, in every direction.
  // A burst during a running one adds to it.
  void Play();
  // Whether any particle is still alive.
  bool IsPlaying() const { return !positions_.empty(); }
  // World positions of the live particles.
  const std::vector<glm::vec3>& Particles() const { return positions_; }
  // The colour particle `i` shows: it fades out over its life.
  Color ParticleColor(std::size_t i) const;

  void OnCreate() override;
  void OnStart() override;
  void OnEngineStep(double dt) override;

 private:
  // Bursts whose particles the lists have room for from creation on.
  static constexpr std::size_t kBurstsAtOnce = 4;
  float Random01();
  void Reserve(std::size_t particles);

  std::mt19937 rng_;
  bool seeded_ = false;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> velocities_;
  std::vector<float> ages_;
  std::vector<std::uint8_t> tints_;  // per particle: which party colour, with `multicolor`
};

}  // namespace tj
