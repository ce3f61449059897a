// ContactQueue: contacts of solid fixtures begin; a trigger fixture's overlaps begin and end.
#include "platform/physics/contact_queue.h"

namespace tj {

namespace {

const FixtureOwner* OwnerOf(b2Fixture* fixture) {
  return reinterpret_cast<const FixtureOwner*>(fixture->GetUserData().pointer);
}

}  // namespace

// Runs inside Box2D's step, where the world is locked against changes, so it only queues an event.
// Fixtures without an owner are skipped.
void ContactQueue::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  const FixtureOwner* a = OwnerOf(fa);
  const FixtureOwner* b = OwnerOf(fb);
  if (!a || !b) return;
  PhysicsEvent e;
  e.a = *a;
  e.b = *b;
  // One sensor is enough to make this an overlap. Box2D computes no contact points for sensors, so
  // point and normal are filled only for solid pairs.
  if (fa->IsSensor() || fb->IsSensor()) {
    e.kind = PhysicsEvent::Kind::VolumeEnter;
  } else {
    e.kind = PhysicsEvent::Kind::ContactBegin;
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    int count = contact->GetManifold()->pointCount;
    glm::vec2 sum(0.0f);
    // Averages the contact points: (0, 0) and (2, 0) give (1, 0).
    for (int i = 0; i < count; ++i) sum += glm::vec2(world.points[i].x, world.points[i].y);
    if (count > 0) e.point = sum / static_cast<float>(count);
    // Box2D's normal points from fixture A to B, matching the order of e.a and e.b.
    e.normal = {world.normal.x, world.normal.y};
  }
  events_.push_back(std::move(e));
}

// Box2D also calls this when a touching fixture is destroyed, so its owner record must still be
// alive then.
void ContactQueue::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  // Solid contacts report only their beginning.
  if (!fa->IsSensor() && !fb->IsSensor()) return;
  const FixtureOwner* a = OwnerOf(fa);
  const FixtureOwner* b = OwnerOf(fb);
  if (!a || !b) return;
  PhysicsEvent e;
  e.kind = PhysicsEvent::Kind::VolumeLeave;
  e.a = *a;
  e.b = *b;
  events_.push_back(std::move(e));
}

}  // namespace tj
