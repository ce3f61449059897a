// Box2D built straight from a scene file, with no engine in between.
#include "bench/raw_world.h"

#include <cmath>

namespace tj::bench {

namespace {

// An absent key, a non-array or an array of fewer than two elements gives the fallback; elements
// past the second are ignored, so a three-element position loses its z.
glm::vec2 Vec2(const nlohmann::json& o, const char* key, glm::vec2 fallback) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_array() || it->size() < 2) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Counter-clockwise, in radians; a negated angle undoes the turn, which is how Add gets from world
// axes back to a body's own.
glm::vec2 Rotate(glm::vec2 v, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The first component of that type, or null. The pointer leads into the scene's JSON, so it holds
// only while that document lives.
const nlohmann::json* ComponentOf(const nlohmann::json& object, const char* type) {
  auto it = object.find("components");
  if (it == object.end()) return nullptr;
  for (const auto& c : *it) {
    if (c.value("type", "") == type) return &c;
  }
  return nullptr;
}

}  // namespace

RawWorld::RawWorld(const nlohmann::json& scene) : world_(b2Vec2(0.0f, -9.81f)) {
  for (const auto& object : scene.at("objects")) Add(object, Placed{}, nullptr, Placed{});
}

// Walks the tree depth first. `parent` is the world placement of the object above; `bodyAbove` and
// `bodyPlace` are the nearest ancestor's body and where it stood, so colliders on bodiless
// children join that body as extra fixtures.
void RawWorld::Add(const nlohmann::json& object, const Placed& parent, b2Body* bodyAbove,
                   const Placed& bodyPlace) {
  Placed here;
  glm::vec2 local = Vec2(object, "position", glm::vec2(0.0f));
  // Scale, then turn, then shift: local (1, 0) under a parent at (1, 0), turned 90 degrees and
  // scaled by 2, lands at (1, 2).
  here.position = parent.position + Rotate(local * parent.scale, parent.angle);
  float z = 0.0f;
  // Only the third angle, in degrees, matters in the plane.
  if (auto it = object.find("rotation"); it != object.end() && it->size() >= 3) {
    z = (*it)[2].get<float>();
  }
  here.angle = parent.angle + glm::radians(z);
  here.scale = parent.scale * Vec2(object, "scale", glm::vec2(1.0f));

  b2Body* body = bodyAbove;
  Placed bodyAt = bodyPlace;
  if (const nlohmann::json* rb = ComponentOf(object, "RigidBody")) {
    std::string type = rb->value("bodyType", "dynamic");
    b2BodyDef def;
    def.type = type == "kinematic" ? b2_kinematicBody
               : type == "static"  ? b2_staticBody
                                   : b2_dynamicBody;
    def.position.Set(here.position.x, here.position.y);
    def.angle = here.angle;
    def.fixedRotation = rb->value("fixedRotation", false);
    def.gravityScale = rb->value("gravityScale", 1.0f);
    body = world_.CreateBody(&def);
    bodyAt = here;
    if (def.type != b2_staticBody) moving_.push_back(body);
    if (const nlohmann::json* anim = ComponentOf(object, "Animator")) {
      auto states = anim->find("states");
      for (auto st = states == anim->end() ? anim->end() : states->begin();
           states != anim->end() && st != states->end(); ++st) {
        const nlohmann::json& state = *st;
        auto tracks = state.find("tracks");
        if (tracks == state.end()) break;
        for (const auto& track : *tracks) {
          // An empty path means the track moves this object itself, not a child.
          if (track.value("path", "") != "" || track.value("property", "") != "localPosition") continue;
          Mover m;
          m.body = body;
          m.duration = state.value("duration", 1.0f);
          m.loop = state.value("loop", true);
          for (const auto& key : track.at("keys")) {
            m.times.push_back(key.at("t").get<float>());
            m.points.push_back(Vec2(key, "value", here.position));
          }
          // A track without keys is dropped because Step takes points.back() unconditionally.
          if (!m.times.empty()) movers_.push_back(std::move(m));
        }
        break;  // the default state only
      }
    }
  }
  for (const char* kind : {"BoxCollider", "CircleCollider"}) {
    auto comps = object.find("components");
    if (comps == object.end()) break;
    for (const auto& c : *comps) {
      if (c.value("type", "") != kind) continue;
      b2Body* owner = body;
      Placed ownerAt = bodyAt;
      // With no body above, each collider gets a static body of its own, b2BodyDef's default type.
      if (!owner) {
        b2BodyDef def;
        def.position.Set(here.position.x, here.position.y);
        def.angle = here.angle;
        owner = world_.CreateBody(&def);
        ownerAt = here;
      }
      // A mirrored object has a negative scale: sizes take its absolute value, while the offset
      // keeps the sign and flips sides.
      glm::vec2 scale = glm::abs(here.scale);
      glm::vec2 offset = Vec2(c, "offset", glm::vec2(0.0f)) * here.scale;
      // The centre in the owner's axes: for an owner at (2, 0) turned 90 degrees, world point (2,
      // 3) becomes (3, 0).
      glm::vec2 centre =
          Rotate(here.position + Rotate(offset, here.angle) - ownerAt.position, -ownerAt.angle);
      b2PolygonShape box;
      b2CircleShape circle;
      b2FixtureDef def;
      if (std::string(kind) == "BoxCollider") {
        // SetAsBox wants half extents; the floor keeps a zero-sized box from collapsing into a
        // degenerate polygon.
        glm::vec2 half = glm::max(Vec2(c, "size", glm::vec2(1.0f)) * scale * 0.5f, glm::vec2(0.0025f));
        box.SetAsBox(half.x, half.y, b2Vec2(centre.x, centre.y), here.angle - ownerAt.angle);
        def.shape = &box;
      } else {
        circle.m_p.Set(centre.x, centre.y);
        // A circle cannot stretch, so the larger axis wins: radius 0.5 at scale (2, 1) gives 1.
        circle.m_radius = c.value("radius", 0.5f) * std::max(scale.x, scale.y);
        def.shape = &circle;
      }
      def.isSensor = c.value("isTrigger", false);
      def.density = def.isSensor ? 0.0f : 1.0f;
      def.friction = c.value("friction", 0.4f);
      def.restitution = c.value("bounciness", 0.0f);
      owner->CreateFixture(&def);
    }
  }
  if (auto it = object.find("children"); it != object.end()) {
    for (const auto& child : *it) Add(child, here, body, bodyAt);
  }
}

void RawWorld::Step() {
  constexpr float kStep = 1.0f / 60.0f;
  time_ += kStep;
  for (Mover& m : movers_) {
    // A looping mover wraps: at 5 s with a duration of 2 it reads its keys at 1.
    float t = static_cast<float>(m.loop ? std::fmod(time_, static_cast<double>(m.duration)) : time_);
    // Past the last key the mover rests on the last point.
    glm::vec2 at = m.points.back();
    for (std::size_t i = 1; i < m.times.size(); ++i) {
      if (t <= m.times[i]) {
        float span = m.times[i] - m.times[i - 1];
        // Two keys at the same time would divide by zero; the later one is taken instead.
        float k = span > 0.0f ? (t - m.times[i - 1]) / span : 1.0f;
        at = glm::mix(m.points[i - 1], m.points[i], k);
        break;
      }
    }
    m.body->SetTransform(b2Vec2(at.x, at.y), m.body->GetAngle());
    m.body->SetAwake(true);
  }
  world_.Step(kStep, 8, 3);
  for (b2Body* b : moving_) sink_ += glm::vec2(b->GetPosition().x, b->GetPosition().y);
}

}  // namespace tj::bench
