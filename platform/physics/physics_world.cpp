// PhysicsWorld over Box2D: bodies kept in line with the scene before each step, written back
// after it, and the step's contact and trigger events handed to the components.
#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/contact_queue.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene.h"

namespace tj {

namespace {

constexpr float kGravity = -9.81f;  // units/s², along -Y
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// Box2D needs some area to work with; a collider squashed flat by its scale keeps a sliver.
constexpr float kMinHalfExtent = 0.5f * b2_linearSlop;
constexpr float kPositionTolerance = 1e-6f;  // world units
constexpr float kAngleTolerance = 1e-4f;     // degrees

float WrapDegrees(float degrees) {
  float a = std::fmod(degrees + 180.0f, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a - 180.0f;
}

// Where an object stands in the play's plane: X, Y and its angle about Z.
struct Pose {
  glm::vec2 position{0.0f};
  float angle = 0.0f;  // degrees
};

Pose PoseOf(const SceneObject& object) {
  const Transform& t = object.GetTransform();
  glm::vec3 p = t.Position();
  return {{p.x, p.y}, t.EulerAngles().z};
}

bool SamePose(const Pose& a, const Pose& b) {
  return std::abs(a.position.x - b.position.x) <= kPositionTolerance &&
         std::abs(a.position.y - b.position.y) <= kPositionTolerance &&
         std::abs(WrapDegrees(a.angle - b.angle)) <= kAngleTolerance;
}

bool LiveAndActive(const SceneObject* object) {
  return object && object->ActiveInHierarchy();
}

b2BodyType ToBox2d(RigidBody::BodyType type) {
  switch (type) {
    case RigidBody::BodyType::Kinematic:
      return b2_kinematicBody;
    case RigidBody::BodyType::Static:
      return b2_staticBody;
    case RigidBody::BodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

// A collider's outline in its body's frame.
struct Placement {
  Collider::Outline::Kind kind = Collider::Outline::Kind::Box;
  glm::vec2 centre{0.0f};
  float angle = 0.0f;  // degrees, relative to the body
  glm::vec2 halfExtents{0.0f};
  float radius = 0.0f;

  // Reading a child's placement through world matrices that move every step leaves noise
  // in the last bits; only a real move or resize counts.
  bool Near(const Placement& o) const {
    constexpr float kLength = 1e-5f;  // world units
    auto near = [](float a, float b) { return std::abs(a - b) <= kLength; };
    return kind == o.kind && near(centre.x, o.centre.x) && near(centre.y, o.centre.y) &&
           std::abs(WrapDegrees(angle - o.angle)) <= kAngleTolerance &&
           near(halfExtents.x, o.halfExtents.x) && near(halfExtents.y, o.halfExtents.y) &&
           near(radius, o.radius);
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  // Where an object's placement was last read: the scene's structure version and the sum of
  // its and its parents' transform changes at that moment. While both are the same, reading
  // it again gives exactly the same numbers, so the reading is skipped.
  struct Stamp {
    std::uint64_t structure = 0;  // 0: never read
    std::uint64_t changes = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Body {
    Ref<RigidBody> rigidBody;  // empty for the static body of a lone collider
    bool solo = false;         // the static body of one collider with no rigid body above it
    Ref<SceneObject> object;
    // The same object without the liveness check: every record left after the removal pass
    // at a structure change is of a live object, and nothing can die before the next change.
    SceneObject* liveObject = nullptr;
    b2Body* body = nullptr;
    Pose objectPose;  // where the object was when the body last set it or was set from it
    Pose readPose;    // the object's pose when last read, at readStamp
    bool readIsSame = true;  // SamePose(readPose, objectPose), kept as either changes
    Stamp readStamp;
    b2Vec2 bodyPosition{0.0f, 0.0f};  // the body's pose at that moment
    float bodyAngle = 0.0f;           // radians
    bool massChanged = true;
    bool outlineChanged = false;
  };
  struct Fixture {
    FixtureOwner owner;    // what the b2Fixture's user data points at
    Collider* liveCollider = nullptr;  // owner.collider, live as a Body's liveObject is
    Body* body = nullptr;  // the body it is a fixture of, while it is one
    Body* solo = nullptr;  // its own static body, while no rigid body is above it
    b2Fixture* fixture = nullptr;
    Placement placed;
    // What the fixture was last given, as it holds it: nothing else sets these.
    bool sensor = false;
    float friction = 0.0f;
    float restitution = 0.0f;
    // The nearest rigid body on the object or above it, as found at structure version
    // aboveVersion: only a structure change can bring one, take one away or move the
    // collider under another.
    Body* above = nullptr;
    std::uint64_t aboveVersion = 0;
    // What the placement was last worked out from; the same inputs give the same placement.
    const Body* readOn = nullptr;
    Stamp readStamp;
    glm::vec2 readOffset{0.0f};
    Collider::Outline readOutline;
  };
  struct WriteEntry {
    int depth;
    std::size_t order;
    Body* body;
  };

  explicit Impl(Scene& s) : scene(s), world(b2Vec2(0.0f, kGravity)) {
    world.SetContactListener(&queue);
    scratch.reserve(256);
    writeOrder.reserve(64);
  }

  ~Impl() {
    // The components outlive the world by a moment when a scene is replaced; none may keep a
    // pointer into it.
    for (auto& b : bodies) {
      if (RigidBody* rb = b->rigidBody.Get()) rb->LinkBody(nullptr);
    }
    for (auto& f : fixtures) {
      if (Collider* c = f->owner.collider.Get()) c->SetTrackedByPhysics(false);
    }
  }

  void Step(float dt) {
    version = scene.StructureVersion();
    // Only a change to the scene's structure can destroy a body or collider or bring one not
    // yet seen.
    if (version != scannedVersion) {
      RemoveGone();
      AddNew();
      scannedVersion = version;
    }
    UpdateFixtures();
    UpdateBodies();
    world.Step(dt, kVelocityIterations, kPositionIterations);
    WriteBack();
    Dispatch();
  }

  // --- bringing the bodies in line with the scene ---

  void DestroyBody(Body& b) {
    // Box2D frees the fixtures with the body; the records that pointed at them let go.
    world.DestroyBody(b.body);
    b.body = nullptr;
    bodyDestroyed = true;
    for (auto& f : fixtures) {
      if (f->body == &b) {
        f->body = nullptr;
        f->fixture = nullptr;
      }
      if (f->solo == &b) f->solo = nullptr;
    }
  }

  void RemoveFixture(Fixture& f) {
    f.body->body->DestroyFixture(f.fixture);
    f.body->massChanged = true;
    f.body = nullptr;
    f.fixture = nullptr;
  }

  void RemoveGone() {
    for (auto& f : fixtures) {
      if (f->owner.collider) continue;
      if (f->fixture) RemoveFixture(*f);
      if (f->solo) DestroyBody(*f->solo);
    }
    std::erase_if(fixtures, [](const auto& f) { return !f->owner.collider; });
    for (auto& b : bodies) {
      if (b->body && !b->solo && !b->rigidBody) DestroyBody(*b);
    }
    std::erase_if(bodies, [](const auto& b) { return b->body == nullptr; });
    bodyDestroyed = false;
  }

  Stamp StampOf(const SceneObject& object) const {
    return {version, object.GetTransform().ChangesWithParents()};
  }

  Body& MakeBody(SceneObject& object, RigidBody* rb) {
    auto record = std::make_unique<Body>();
    Body& b = *record;
    b.rigidBody = Ref<RigidBody>(rb);
    b.solo = rb == nullptr;
    b.object = Ref<SceneObject>(object);
    b.liveObject = &object;
    b.objectPose = PoseOf(object);
    b.readPose = b.objectPose;
    b.readIsSame = SamePose(b.readPose, b.objectPose);
    b.readStamp = StampOf(object);
    b2BodyDef def;
    def.type = rb ? ToBox2d(rb->bodyType) : b2_staticBody;
    def.position.Set(b.objectPose.position.x, b.objectPose.position.y);
    def.angle = glm::radians(b.objectPose.angle);
    if (rb) {
      def.gravityScale = rb->gravityScale;
      def.linearDamping = rb->linearDamping;
      def.fixedRotation = rb->fixedRotation;
    }
    def.enabled = object.ActiveInHierarchy();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = world.CreateBody(&def);
    b.bodyPosition = b.body->GetPosition();
    b.bodyAngle = b.body->GetAngle();
    if (rb) rb->LinkBody(b.body);
    bodies.push_back(std::move(record));
    return b;
  }

  void AddNew() {
    scene.CollectComponents(scratch);
    for (Component* c : scratch) {
      if (auto* rb = dynamic_cast<RigidBody*>(c)) {
        if (!rb->LinkedBody()) MakeBody(rb->Object(), rb);
      } else if (auto* collider = dynamic_cast<Collider*>(c)) {
        if (collider->TrackedByPhysics()) continue;
        auto f = std::make_unique<Fixture>();
        f->owner.collider = Ref<Collider>(collider);
        f->liveCollider = collider;
        collider->SetTrackedByPhysics(true);
        fixtures.push_back(std::move(f));
      }
    }
  }

  // The body of the nearest rigid body on the object or above it, or nullptr.
  static Body* RigidBodyAbove(SceneObject& object) {
    for (SceneObject* o = &object; o; o = o->Parent()) {
      if (RigidBody* rb = o->GetComponent<RigidBody>()) {
        if (b2Body* body = rb->LinkedBody()) {
          return reinterpret_cast<Body*>(body->GetUserData().pointer);
        }
      }
    }
    return nullptr;
  }

  Body* BodyAbove(Fixture& f, SceneObject& object) const {
    if (f.aboveVersion != version) {
      f.above = RigidBodyAbove(object);
      f.aboveVersion = version;
    }
    return f.above;
  }

  static Placement PlaceIn(const Body& body, const Collider& collider,
                           const Collider::Outline& outline) {
    const SceneObject& object = collider.Object();
    const Transform& t = object.GetTransform();
    glm::vec3 worldScale = t.WorldScale();
    glm::vec2 scale(std::abs(worldScale.x), std::abs(worldScale.y));
    Placement p;
    p.kind = outline.kind;
    if (&object == body.liveObject) {
      // On the body's own object the outline turns with the body: only the scale applies.
      p.centre = collider.offset * glm::vec2(worldScale.x, worldScale.y);
    } else {
      Pose bodyPose = PoseOf(*body.liveObject);
      glm::vec4 centre = t.WorldMatrix() * glm::vec4(collider.offset, 0.0f, 1.0f);
      glm::vec2 fromBody = glm::vec2(centre.x, centre.y) - bodyPose.position;
      float a = -glm::radians(bodyPose.angle);
      float c = std::cos(a), s = std::sin(a);
      p.centre = {c * fromBody.x - s * fromBody.y, s * fromBody.x + c * fromBody.y};
      p.angle = WrapDegrees(t.EulerAngles().z - bodyPose.angle);
    }
    if (outline.kind == Collider::Outline::Kind::Box) {
      p.halfExtents = glm::max(outline.size * scale * 0.5f, glm::vec2(kMinHalfExtent));
    } else {
      p.radius = std::max(outline.radius * std::max(scale.x, scale.y), kMinHalfExtent);
    }
    return p;
  }

  static void Shape(const Placement& p, b2PolygonShape& box, b2CircleShape& circle) {
    if (p.kind == Collider::Outline::Kind::Box) {
      box.SetAsBox(p.halfExtents.x, p.halfExtents.y, b2Vec2(p.centre.x, p.centre.y),
                   glm::radians(p.angle));
    } else {
      circle.m_p.Set(p.centre.x, p.centre.y);
      circle.m_radius = p.radius;
    }
  }

  void MakeFixture(Fixture& f, Body& body, const Placement& p) {
    const Collider& collider = *f.owner.collider;
    b2PolygonShape box;
    b2CircleShape circle;
    Shape(p, box, circle);
    b2FixtureDef def;
    def.shape = p.kind == Collider::Outline::Kind::Box ? static_cast<b2Shape*>(&box) : &circle;
    // A trigger stops nothing, so it weighs nothing either.
    def.density = collider.isTrigger ? 0.0f : 1.0f;
    def.friction = collider.friction;
    def.restitution = collider.bounciness;
    def.isSensor = collider.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&f.owner);
    f.owner.party = body.object;
    f.fixture = body.body->CreateFixture(&def);
    f.sensor = f.fixture->IsSensor();
    f.friction = f.fixture->GetFriction();
    f.restitution = f.fixture->GetRestitution();
    f.body = &body;
    f.placed = p;
    body.massChanged = true;
  }

  // A moved or rescaled collider keeps its fixture, so the contacts it is in go on and no
  // spurious leave and enter are reported.
  static void Reshape(Fixture& f, const Placement& p) {
    b2Shape* shape = f.fixture->GetShape();
    if (p.kind == Collider::Outline::Kind::Box) {
      static_cast<b2PolygonShape*>(shape)->SetAsBox(
          p.halfExtents.x, p.halfExtents.y, b2Vec2(p.centre.x, p.centre.y), glm::radians(p.angle));
    } else {
      auto* circle = static_cast<b2CircleShape*>(shape);
      circle->m_p.Set(p.centre.x, p.centre.y);
      circle->m_radius = p.radius;
    }
    f.placed = p;
    f.body->outlineChanged = true;
    f.body->massChanged = true;
  }

  static void Refresh(Fixture& f, const Collider& collider) {
    if (f.sensor != collider.isTrigger) {
      f.fixture->SetSensor(collider.isTrigger);
      f.fixture->SetDensity(collider.isTrigger ? 0.0f : 1.0f);
      f.sensor = f.fixture->IsSensor();
      f.body->massChanged = true;
    }
    if (f.friction != collider.friction) {
      f.fixture->SetFriction(collider.friction);
      f.friction = f.fixture->GetFriction();
    }
    if (f.restitution != collider.bounciness) {
      f.fixture->SetRestitution(collider.bounciness);
      f.restitution = f.fixture->GetRestitution();
    }
  }

  static bool SameOutline(const Collider::Outline& a, const Collider::Outline& b) {
    return a.kind == b.kind && a.size == b.size && a.radius == b.radius;
  }

  // The collider's placement on `body`, or nullptr when it is worked out from exactly what
  // it was last worked out from (so it is what it was then, and was already dealt with).
  const Placement* PlacementIfChanged(Fixture& f, const Body& body, const Collider& collider,
                                      Placement& out) const {
    Collider::Outline outline = collider.Shape();
    // On the body's own object the outline turns and moves with the body, so only the
    // scale goes into it.
    const SceneObject& object = collider.Object();
    const Transform& t = object.GetTransform();
    Stamp stamp{version, &object == body.liveObject ? t.ScaleChangesWithParents()
                                                    : t.ChangesWithParents()};
    if (f.readOn == &body && f.readStamp == stamp && f.readOffset == collider.offset &&
        SameOutline(f.readOutline, outline)) {
      return nullptr;
    }
    out = PlaceIn(body, collider, outline);
    f.readOn = &body;
    f.readStamp = stamp;
    f.readOffset = collider.offset;
    f.readOutline = outline;
    return &out;
  }

  void UpdateFixtures() {
    for (auto& f : fixtures) {
      Collider& collider = *f->liveCollider;
      SceneObject& object = collider.Object();
      Body* want = BodyAbove(*f, object);
      if (want && f->solo) DestroyBody(*f->solo);  // a rigid body has come above it
      if (!want) {
        if (!f->solo) f->solo = &MakeBody(object, nullptr);
        want = f->solo;
      }
      bool active = object.ActiveInHierarchy();
      if (f->fixture && (f->body != want || !active)) RemoveFixture(*f);
      if (!active) continue;
      Placement p;
      if (!f->fixture) {
        f->readOn = nullptr;  // worked out afresh for the new fixture
        MakeFixture(*f, *want, *PlacementIfChanged(*f, *want, collider, p));
        continue;
      }
      if (PlacementIfChanged(*f, *want, collider, p) && !p.Near(f->placed)) Reshape(*f, p);
      Refresh(*f, collider);
    }
    if (bodyDestroyed) {
      std::erase_if(bodies, [](const auto& b) { return b->body == nullptr; });
      bodyDestroyed = false;
    }
  }

  // The collider outlines are spread by area over the body's own mass.
  static void ApplyMass(Body& b) {
    RigidBody* rb = b.rigidBody.Get();
    if (!rb || b.body->GetType() != b2_dynamicBody) return;
    b.body->ResetMassData();
    b2MassData data;
    b.body->GetMassData(&data);
    float k = data.mass > 0.0f ? rb->mass / data.mass : 1.0f;
    data.mass = rb->mass;
    data.I *= k;
    b.body->SetMassData(&data);
  }

  // A body placed by hand, and what touches it, must not sleep through the change: a sleeping
  // body left in the air would stay there.
  static void Wake(b2Body& body) {
    if (body.GetType() != b2_staticBody) body.SetAwake(true);
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) e->other->SetAwake(true);
  }

  void UpdateBodies() {
    for (auto& bp : bodies) {
      Body& b = *bp;
      if (b.massChanged) ApplyMass(b);
      b.massChanged = false;
      SceneObject* object = b.liveObject;
      if (!LiveAndActive(object)) {
        if (b.body->IsEnabled()) b.body->SetEnabled(false);
        b.outlineChanged = false;
        continue;
      }
      Stamp stamp = StampOf(*object);
      if (stamp != b.readStamp) {
        b.readPose = PoseOf(*object);
        b.readIsSame = SamePose(b.readPose, b.objectPose);
        b.readStamp = stamp;
      }
      const Pose& now = b.readPose;
      bool wasDisabled = !b.body->IsEnabled();
      if (wasDisabled || !b.readIsSame) {
        // Moved by game code, a tween, an animation or a parent: the body follows, with the
        // velocity it had.
        b.body->SetTransform(b2Vec2(now.position.x, now.position.y), glm::radians(now.angle));
        Wake(*b.body);
        b.objectPose = now;
        b.readIsSame = SamePose(b.readPose, b.objectPose);
      } else if (b.outlineChanged) {
        // Box2D refreshes a fixture's bounds when its body is placed.
        b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
        Wake(*b.body);
      }
      b.outlineChanged = false;
      if (wasDisabled) b.body->SetEnabled(true);
      b.bodyPosition = b.body->GetPosition();
      b.bodyAngle = b.body->GetAngle();
    }
  }

  // --- after the step ---

  void WriteBack() {
    writeOrder.clear();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      Body& b = *bodies[i];
      if (b.solo || !b.body->IsEnabled() || b.body->GetType() == b2_staticBody) continue;
      if (b.body->GetPosition() == b.bodyPosition && b.body->GetAngle() == b.bodyAngle) continue;
      SceneObject* object = b.object.Get();
      if (!object) continue;
      int depth = 0;
      for (SceneObject* p = object->Parent(); p; p = p->Parent()) ++depth;
      writeOrder.push_back({depth, i, &b});
    }
    // Children first: a parent written after them carries them along, as riding needs.
    std::sort(writeOrder.begin(), writeOrder.end(), [](const WriteEntry& x, const WriteEntry& y) {
      return x.depth != y.depth ? x.depth > y.depth : x.order < y.order;
    });
    for (const WriteEntry& w : writeOrder) {
      Body& b = *w.body;
      Transform& t = b.object->GetTransform();
      b2Vec2 p = b.body->GetPosition();
      t.SetPosition({p.x, p.y, t.Position().z});
      RigidBody* rb = b.rigidBody.Get();
      if (rb && !rb->fixedRotation) {
        glm::vec3 e = t.EulerAngles();
        t.SetEulerAngles({e.x, e.y, glm::degrees(b.body->GetAngle())});
      }
      b.bodyPosition = p;
      b.bodyAngle = b.body->GetAngle();
      // Read before any parent is written, so that the parent's carry shows at the next step
      // as a move to push.
      b.objectPose = PoseOf(*b.object);
      b.readPose = b.objectPose;
      b.readIsSame = SamePose(b.readPose, b.objectPose);
      b.readStamp = StampOf(*b.object);
    }
  }

  // Every object the event names must still be there and active, checked again before each
  // component is called: an earlier handler may have set one inactive or destroyed it.
  static bool StillThere(const PhysicsEvent& e) {
    const Collider* a = e.a.collider.Get();
    const Collider* b = e.b.collider.Get();
    return a && b && a->Object().ActiveInHierarchy() && b->Object().ActiveInHierarchy() &&
           LiveAndActive(e.a.party.Get()) && LiveAndActive(e.b.party.Get());
  }

  template <class Call>
  static void DeliverTo(const Ref<SceneObject>& receiver, const PhysicsEvent& e, Call call) {
    for (std::size_t i = 0;; ++i) {
      if (!StillThere(e)) return;
      SceneObject* object = receiver.Get();
      if (!object || i >= object->Components().size()) return;
      Component* c = object->Components()[i].get();
      if (c->ActiveAndLive()) call(*c);
    }
  }

  static void Deliver(const PhysicsEvent& e) {
    using Kind = PhysicsEvent::Kind;
    if (e.kind == Kind::ContactBegin) {
      DeliverTo(e.a.party, e, [&e](Component& c) {
        c.OnContactBegin(Contact{e.b.party, e.b.collider, e.point, e.normal});
      });
      DeliverTo(e.b.party, e, [&e](Component& c) {
        c.OnContactBegin(Contact{e.a.party, e.a.collider, e.point, -e.normal});
      });
      return;
    }
    bool enter = e.kind == Kind::VolumeEnter;
    auto side = [enter](const FixtureOwner& self, const FixtureOwner& other,
                        const PhysicsEvent& ev) {
      Collider* own = self.collider.Get();
      if (!own) return;
      DeliverTo(Ref<SceneObject>(own->Object()), ev, [&other, enter](Component& c) {
        Collider& named = *other.collider;
        if (enter) {
          c.OnVolumeEnter(named);
        } else {
          c.OnVolumeLeave(named);
        }
      });
    };
    side(e.a, e.b, e);
    side(e.b, e.a, e);
  }

  void Dispatch() {
    // A handler never reaches Box2D's listener, but an event is copied before its delivery
    // all the same, so nothing it does can pull the queue from under it.
    for (std::size_t i = 0; i < queue.Events().size(); ++i) {
      PhysicsEvent e = queue.Events()[i];
      Deliver(e);
    }
    queue.Clear();
  }

  Scene& scene;
  ContactQueue queue;
  b2World world;
  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<std::unique_ptr<Fixture>> fixtures;
  std::vector<Component*> scratch;
  std::vector<WriteEntry> writeOrder;
  std::uint64_t scannedVersion = 0;
  std::uint64_t version = 0;  // the scene's structure version at the start of this step
  bool bodyDestroyed = false;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
  impl_->Step(dt);
}

}  // namespace tj
