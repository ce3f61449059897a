// Placeholder until the Box2D world lands: no bodies, no events.
#include "platform/physics/physics_world.h"

namespace tj {
struct PhysicsWorld::Impl {};
PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float) {}
}  // namespace tj
