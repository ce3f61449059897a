// The baseline a level's frame is measured against: Box2D alone, stepping the bodies and
// shapes a scene file describes, with the kinematic movers carried along their key paths.
// It runs in the same executable as the game, so Box2D's step timer is off for both
// (platform/physics/box2d_clock.cpp).
#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace tj::bench {

class RawWorld {
 public:
  // Builds the world from a parsed scene file (the "objects" array and their children).
  explicit RawWorld(const nlohmann::json& scene);
  // One step: movers placed on their paths, then 1/60 s at 8 velocity and 3 position
  // iterations, then the moving bodies read back, as a game would.
  void Step();
  int BodyCount() const { return world_.GetBodyCount(); }

 private:
  struct Mover {
    b2Body* body = nullptr;
    float duration = 1.0f;
    bool loop = true;
    std::vector<float> times;
    std::vector<glm::vec2> points;
  };
  struct Placed {
    glm::vec2 position{0.0f};
    float angle = 0.0f;  // radians
    glm::vec2 scale{1.0f};
  };
  void Add(const nlohmann::json& object, const Placed& parent, b2Body* bodyAbove,
           const Placed& bodyPlace);

  b2World world_;
  std::vector<Mover> movers_;
  std::vector<b2Body*> moving_;
  double time_ = 0.0;
  glm::vec2 sink_{0.0f};
};

}  // namespace tj::bench
