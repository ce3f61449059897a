// PhysicsWorld: the rigid bodies, colliders and triggers of one scene, over Box2D. The play
// is in the X-Y plane; each object keeps its Z.
#pragma once

#include <memory>

namespace tj {

class Scene;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step: bodies are brought in line with the scene (new, destroyed, set active or
  // inactive, moved by game code or a parent), the world steps, dynamic and kinematic bodies
  // write back their placement, then the contact and trigger events of the step are
  // dispatched. Gravity is 9.81 units/s² along -Y.
  void Step(float dt);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tj
