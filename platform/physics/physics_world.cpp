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
  // An unturned body (most of them) gives a difference of exactly zero, which wraps to zero.
  const float turn = a.angle - b.angle;
  return std::abs(a.position.x - b.position.x) <= kPositionTolerance &&
         std::abs(a.position.y - b.position.y) <= kPositionTolerance &&
         (turn == 0.0f || std::abs(WrapDegrees(turn)) <= kAngleTolerance);
}

// Whether SamePose(p, p) holds: every part a finite number.
bool Finite(const Pose& p) {
  return std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.angle);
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
  // What an object's chain of physics records holds (SceneObject::PhysicsRecords): a step
  // that finds the object or a parent placed looks again at each record on it.
  struct Record {
    Impl* world = nullptr;
    Record* nextOnObject = nullptr;
    bool isBody = false;
    // Its place in `bodies` or `fixtures`, which is the order the step looks at records in.
    std::size_t index = 0;
    // On the list of records the next step looks at. A record leaves it when it has settled,
    // or is switched off and was dealt with, and comes back when something that could change
    // it happens.
    bool queued = false;
    bool parked = false;  // switched off, and nothing left to do for that
    // Each kind of record ends with `linkedTo`, the object whose chain it is on, while it is:
    // read at a structure change only, it stays off the cache lines a step reads.
  };
  // Where an object's placement was last read: the scene's structure version and the sum of
  // its and its parents' transform changes at that moment. While both are the same, reading
  // it again gives exactly the same numbers, so the reading is skipped.
  struct Stamp {
    std::uint64_t structure = 0;  // 0: never read
    std::uint64_t changes = 0;
    bool operator==(const Stamp&) const = default;
  };
  // Aligned to a cache line, so what a step reads of a record spans as few lines as it can.
  struct alignas(64) Body : Record {
    // First, together, what the look at a moved body reads and writes; the handles after.
    // Enabled, and where its object is, when last looked at: until its mass, an outline, the
    // activation of any object or its placement changes, looking again finds nothing to do.
    // A body Box2D moves needs no look before the next step either: the step after it moved
    // writes its object back, and nothing but a step or this world moves a b2Body.
    bool settled = false;
    bool readIsSame = true;  // SamePose(readPose, objectPose), kept as either changes
    bool massChanged = true;
    bool outlineChanged = false;
    bool solo = false;  // the static body of one collider with no rigid body above it
    // The same object as `object` without the liveness check: every record left after the
    // removal pass at a structure change is of a live object, and nothing can die before the
    // next change.
    SceneObject* liveObject = nullptr;
    b2Body* body = nullptr;
    Pose objectPose;  // where the object was when the body last set it or was set from it
    Pose readPose;    // the object's pose when last read, at readStamp
    Stamp readStamp;
    // The scene's moved mark when readStamp was last found to hold: while the object's
    // MovedMark() is no later, neither it nor a parent has been set since, so the sum of
    // their changes is still readStamp's.
    std::uint64_t readMark = 0;
    b2Vec2 bodyPosition{0.0f, 0.0f};  // the body's pose at that moment
    float bodyAngle = 0.0f;           // radians
    // Its object's number of parents, counted at structure version depthVersion.
    int depth = 0;
    std::uint64_t depthVersion = 0;
    Ref<RigidBody> rigidBody;  // empty for the static body of a lone collider
    Ref<SceneObject> object;
    Ref<SceneObject> linkedTo;
  };
  struct alignas(64) Fixture : Record {
    // First, together, what a step looks at for a collider that has not changed.
    Collider* liveCollider = nullptr;  // owner.collider, live as a Body's liveObject is
    // The collider was active, with its fixture on the body it belongs on, placed and given
    // its fields as they were, when last looked at.
    bool settled = false;
    const Body* readOn = nullptr;
    // What the placement was last worked out from; the same inputs give the same placement.
    std::uint64_t readMark = 0;  // as a Body's
    Stamp readStamp;
    glm::vec2 readOffset{0.0f};
    Collider::Outline readOutline;
    // What the fixture was last given, as it holds it: nothing else sets these.
    float friction = 0.0f;
    float restitution = 0.0f;
    bool sensor = false;
    FixtureOwner owner;    // what the b2Fixture's user data points at
    Body* body = nullptr;  // the body it is a fixture of, while it is one
    Body* solo = nullptr;  // its own static body, while no rigid body is above it
    b2Fixture* fixture = nullptr;
    Placement placed;
    // The nearest rigid body on the object or above it, as found at structure version
    // aboveVersion: only a structure change can bring one, take one away or move the
    // collider under another.
    Body* above = nullptr;
    std::uint64_t aboveVersion = 0;
    Ref<SceneObject> linkedTo;
  };
  // A body Box2D can move, next to its record, so that the look after a step goes straight to
  // both.
  struct Movable {
    b2Body* body;
    Body* record;
  };
  struct WriteEntry {
    int depth;
    std::size_t order;
    Body* body;
  };

  explicit Impl(Scene& s) : scene(s), world(b2Vec2(0.0f, kGravity)) {
    world.SetContactListener(&queue);
    writeOrder.reserve(64);
    movable.reserve(64);
  }

  ~Impl() {
    // The components and objects outlive the world by a moment when a scene is replaced; none
    // may keep a pointer into it.
    for (auto& b : bodies) {
      if (RigidBody* rb = b->rigidBody.Get()) rb->LinkBody(nullptr);
      if (SceneObject* o = b->linkedTo.Get()) o->SetPhysicsRecords(nullptr);
    }
    for (auto& f : fixtures) {
      if (Collider* c = f->owner.collider.Get()) c->UnlinkPhysics();
      if (SceneObject* o = f->linkedTo.Get()) o->SetPhysicsRecords(nullptr);
    }
    for (const Ref<SceneObject>& o : leavesChildren) {
      if (SceneObject* object = o.Get()) object->SetMoveLeavesChildren(false);
    }
  }

  void Step(float dt) {
    version = scene.StructureVersion();
    mark = scene.MarkMoved();
    // Only a change to the scene's structure can destroy a body or collider or bring one not
    // yet seen.
    const bool structureSame = version == scannedVersion;
    if (!structureSame) {
      RemoveGone();
      AddNew();
      scannedVersion = version;
    }
    // A change to the structure or to any object's activation is looked for everywhere, as
    // it can reach any record; otherwise only the records on the list are looked at, with
    // those of every object placed since the last step.
    const bool everything = !structureSame || scene.ActivationVersion() != seenActivation;
    if (!everything && !scene.StampedWithRecords().empty()) QueueStamped();
    UpdateFixtures(everything);
    if (!structureSame) MarkMovesThatLeaveChildren();
    UpdateBodies(everything);
    world.Step(dt, kVelocityIterations, kPositionIterations);
    WriteBack();
    if (!queue.Events().empty()) Dispatch();
  }

  // --- which moves leave what lies below as it was ---

  // The body record on `object` of this world, or nullptr.
  Body* BodyOn(const SceneObject& object) const {
    for (auto* r = static_cast<Record*>(object.PhysicsRecords()); r; r = r->nextOnObject) {
      if (r->world == this && r->isBody) return static_cast<Body*>(r);
    }
    return nullptr;
  }

  // An object with a body, whose records below are all colliders with their fixture on that
  // body, is moved without its children changing anything this world read: their places on
  // the body are worked out from what lies between them and it, and from its turn and scale.
  // Worked out again with every change of the structure, after the colliders have found their
  // bodies; a collider switched off since has no fixture to place, and is placed afresh when
  // it comes back.
  void MarkMovesThatLeaveChildren() {
    for (const Ref<SceneObject>& o : leavesChildren) {
      if (SceneObject* object = o.Get()) object->SetMoveLeavesChildren(false);
    }
    leavesChildren.clear();
    for (const auto& b : bodies) b->liveObject->SetMoveLeavesChildren(true);
    for (const auto& f : fixtures) {
      for (SceneObject* p = f->liveCollider->Object().Parent(); p; p = p->Parent()) {
        if (const Body* on = BodyOn(*p); on && on != f->body) p->SetMoveLeavesChildren(false);
      }
    }
    for (const auto& b : bodies) {
      for (SceneObject* p = b->liveObject->Parent(); p; p = p->Parent()) {
        p->SetMoveLeavesChildren(false);
      }
    }
    for (const auto& b : bodies) {
      if (b->liveObject->MoveLeavesChildren()) leavesChildren.emplace_back(*b->liveObject);
    }
  }

  // --- the records the next step looks at ---

  template <class R>
  void Link(R& r, SceneObject& object) {
    r.world = this;
    r.linkedTo = Ref<SceneObject>(object);
    r.nextOnObject = static_cast<Record*>(object.PhysicsRecords());
    object.SetPhysicsRecords(static_cast<void*>(&r));
  }

  // A destroyed object's chain is never read again, so it is left as it is.
  template <class R>
  static void Unlink(R& r) {
    SceneObject* object = r.linkedTo.Get();
    r.linkedTo = Ref<SceneObject>();
    if (!object) return;
    auto* first = static_cast<Record*>(object->PhysicsRecords());
    if (first == &r) {
      object->SetPhysicsRecords(static_cast<void*>(r.nextOnObject));
      return;
    }
    for (Record* p = first; p; p = p->nextOnObject) {
      if (p->nextOnObject == &r) {
        p->nextOnObject = r.nextOnObject;
        return;
      }
    }
  }

  void Queue(Fixture& f) {
    if (f.queued) return;
    f.queued = true;
    fixtureQueue.push_back(&f);
  }
  void Queue(Body& b) {
    if (b.queued) return;
    b.queued = true;
    bodyQueue.push_back(&b);
  }

  // A collider's field was set.
  static void ColliderChanged(void* record) {
    auto* f = static_cast<Fixture*>(record);
    f->world->Queue(*f);
  }

  void QueueStamped() {
    for (SceneObject* object : scene.StampedWithRecords()) {
      if (object->Destroyed()) continue;
      for (auto* r = static_cast<Record*>(object->PhysicsRecords()); r; r = r->nextOnObject) {
        if (r->world != this) continue;
        if (r->isBody) {
          Queue(static_cast<Body&>(*r));
        } else if (auto& f = static_cast<Fixture&>(*r); !PlacementHolds(f, *object)) {
          Queue(f);
        }
      }
    }
  }

  // Whether a settled collider whose object or a parent was placed is still placed as it
  // was on its body (a mover's own outline, a trigger volume under it): looking at it would
  // find nothing to do. Only for a step that looks at the queued records alone, so the
  // structure and every activation are as they were; a field set since would have queued
  // it. The mark is taken on, as the placement is worked out from the same changes.
  bool PlacementHolds(Fixture& f, const SceneObject& object) const {
    if (f.queued || !f.settled || f.readStamp.structure != version) return false;
    if (!PlacementStands(f, object)) return false;
    f.readMark = mark;
    return true;
  }

  // Looks at every record, or at the queued ones in the order of `all`; those left unsettled
  // stay queued for the next step.
  template <class R, class Visit>
  static void Pass(bool everything, std::vector<std::unique_ptr<R>>& all, std::vector<R*>& queued,
                   Visit visit) {
    if (everything) {
      queued.clear();
      for (auto& r : all) {
        r->queued = false;
        visit(*r);
        if (!r->settled && !r->parked) {
          r->queued = true;
          queued.push_back(r.get());
        }
      }
      return;
    }
    if (queued.empty()) return;
    auto byIndex = [](const R* a, const R* b) { return a->index < b->index; };
    // Mostly one record, or a few already in order.
    if (!std::is_sorted(queued.begin(), queued.end(), byIndex)) {
      std::sort(queued.begin(), queued.end(), byIndex);
    }
    std::size_t kept = 0;
    for (R* r : queued) {
      visit(*r);
      if (!r->settled && !r->parked) {
        queued[kept++] = r;
      } else {
        r->queued = false;
      }
    }
    queued.resize(kept);
  }

  template <class R>
  static void Renumber(std::vector<std::unique_ptr<R>>& all) {
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->index = i;
  }

  // --- bringing the bodies in line with the scene ---

  void DestroyBody(Body& b) {
    // Box2D frees the fixtures with the body; the records that pointed at them let go.
    world.DestroyBody(b.body);
    b.body = nullptr;
    Unlink(b);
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
    Queue(*f.body);
    f.body = nullptr;
    f.fixture = nullptr;
  }

  void RemoveGone() {
    for (auto& f : fixtures) {
      if (f->owner.collider) continue;
      if (f->fixture) RemoveFixture(*f);
      if (f->solo) DestroyBody(*f->solo);
      Unlink(*f);
    }
    std::erase_if(fixtures, [](const auto& f) { return !f->owner.collider; });
    Renumber(fixtures);
    for (auto& b : bodies) {
      if (b->body && !b->solo && !b->rigidBody) DestroyBody(*b);
    }
    std::erase_if(bodies, [](const auto& b) { return b->body == nullptr; });
    Renumber(bodies);
    bodyDestroyed = false;
    bodiesChanged = true;
  }

  Stamp StampOf(const SceneObject& object) const {
    return {version, object.GetTransform().ChangesWithParents()};
  }

  Body& MakeBody(SceneObject& object, RigidBody* rb) {
    auto record = std::make_unique<Body>();
    Body& b = *record;
    b.isBody = true;
    b.index = bodies.size();
    b.rigidBody = Ref<RigidBody>(rb);
    b.solo = rb == nullptr;
    b.object = Ref<SceneObject>(object);
    b.liveObject = &object;
    b.objectPose = PoseOf(object);
    b.readPose = b.objectPose;
    b.readIsSame = SamePose(b.readPose, b.objectPose);
    b.readStamp = StampOf(object);
    b.readMark = mark;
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
    bodiesChanged = true;
    b.bodyPosition = b.body->GetPosition();
    b.bodyAngle = b.body->GetAngle();
    if (rb) rb->LinkBody(b.body);
    bodies.push_back(std::move(record));
    Link(b, object);
    Queue(b);
    return b;
  }

  // The scene index lists the bodies and the colliders each in scene order: the bodies are
  // made in that order, and the colliders' records follow it.
  void AddNew() {
    const SceneIndex& index = scene.Index();
    for (Component* c : index.OfKind(ComponentKind::Body)) {
      auto* rb = static_cast<RigidBody*>(c);
      if (!rb->LinkedBody()) MakeBody(rb->Object(), rb);
    }
    for (Component* c : index.OfKind(ComponentKind::Collider)) {
      auto* collider = static_cast<Collider*>(c);
      if (collider->TrackedByPhysics()) continue;
      auto f = std::make_unique<Fixture>();
      f->owner.collider = Ref<Collider>(collider);
      f->liveCollider = collider;
      f->index = fixtures.size();
      collider->LinkPhysics(f.get(), &ColliderChanged);
      Link(*f, collider->Object());
      fixtures.push_back(std::move(f));
    }
    // Each record is on its list at most once, so a step's queueing allocates nothing. A
    // body is a rigid body's or a lone collider's.
    std::size_t rigid = 0;
    for (const auto& b : bodies) rigid += b->solo ? 0 : 1;
    RoomFor(fixtureQueue, fixtures.size());
    RoomFor(bodyQueue, rigid + fixtures.size());
  }

  template <class T>
  static void RoomFor(std::vector<T>& list, std::size_t count) {
    if (list.capacity() < count) list.reserve(2 * count);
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
      p.centre = collider.Offset() * glm::vec2(worldScale.x, worldScale.y);
    } else {
      Pose bodyPose = PoseOf(*body.liveObject);
      glm::vec4 centre = t.WorldMatrix() * glm::vec4(collider.Offset(), 0.0f, 1.0f);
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
    def.density = collider.IsTrigger() ? 0.0f : 1.0f;
    def.friction = collider.Friction();
    def.restitution = collider.Bounciness();
    def.isSensor = collider.IsTrigger();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&f.owner);
    f.owner.party = body.object;
    f.fixture = body.body->CreateFixture(&def);
    f.sensor = f.fixture->IsSensor();
    f.friction = f.fixture->GetFriction();
    f.restitution = f.fixture->GetRestitution();
    f.body = &body;
    f.placed = p;
    body.massChanged = true;
    Queue(body);
  }

  // A moved or rescaled collider keeps its fixture, so the contacts it is in go on and no
  // spurious leave and enter are reported.
  void Reshape(Fixture& f, const Placement& p) {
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
    Queue(*f.body);
  }

  void Refresh(Fixture& f, const Collider& collider) {
    if (f.sensor != collider.IsTrigger()) {
      f.fixture->SetSensor(collider.IsTrigger());
      f.fixture->SetDensity(collider.IsTrigger() ? 0.0f : 1.0f);
      f.sensor = f.fixture->IsSensor();
      f.body->massChanged = true;
      Queue(*f.body);
      // What rests on a collider that has just become a trigger falls through it.
      Wake(*f.body->body);
    }
    if (f.friction != collider.Friction()) {
      f.fixture->SetFriction(collider.Friction());
      f.friction = f.fixture->GetFriction();
    }
    if (f.restitution != collider.Bounciness()) {
      f.fixture->SetRestitution(collider.Bounciness());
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
    const SceneObject& object = collider.Object();
    bool sameInputs = f.readOn == &body && f.readOffset == collider.Offset() &&
                      SameOutline(f.readOutline, outline);
    // Nothing on the way up has been placed since the stamp was last found to hold.
    if (sameInputs && f.readStamp.structure == version && object.MovedMark() <= f.readMark) {
      return nullptr;
    }
    // On the body's own object the outline turns and moves with the body, so only the
    // scale goes into it; on a child, what lies between it and the body, and how the body
    // is turned and scaled. A body that only moves (a mover, one written back after a step)
    // leaves its children's placements as they were, and they are not worked out again.
    const Transform& t = object.GetTransform();
    Stamp stamp{version, &object == body.liveObject ? t.ScaleChangesWithParents()
                                                    : ChildPlacementChanges(object, body)};
    f.readMark = mark;
    if (sameInputs && f.readStamp == stamp) return nullptr;
    out = PlaceIn(body, collider, outline);
    f.readOn = &body;
    f.readStamp = stamp;
    f.readOffset = collider.Offset();
    f.readOutline = outline;
    return &out;
  }

  // The changes a child collider's placement on `body` is worked out from: the placements
  // of its object and of every object up to the body's, and the turns and scales of the
  // body's object and its parents.
  static std::uint64_t ChildPlacementChanges(const SceneObject& object, const Body& body) {
    std::uint64_t sum = body.liveObject->GetTransform().TurnAndScaleChangesWithParents();
    for (const SceneObject* o = &object; o && o != body.liveObject; o = o->Parent()) {
      sum += o->GetTransform().Changes();
    }
    return sum;
  }

  // Whether the collider's placement on the body it was last placed on is worked out from
  // what it was then: nothing on the way up has been placed since, or only the body (or a
  // parent of it) has moved without turning or scaling. Only while the structure stands.
  bool PlacementStands(const Fixture& f, const SceneObject& object) const {
    if (object.MovedMark() <= f.readMark) return true;
    if (!f.readOn) return false;
    const Transform& t = object.GetTransform();
    return f.readStamp.changes == (&object == f.readOn->liveObject
                                       ? t.ScaleChangesWithParents()
                                       : ChildPlacementChanges(object, *f.readOn));
  }

  // Whether looking at a settled collider again would find nothing to do.
  bool StillSettled(const Fixture& f, const Collider& collider, bool activationSame) const {
    return activationSame && f.readStamp.structure == version &&
           PlacementStands(f, collider.Object()) && f.readOffset == collider.Offset() &&
           f.sensor == collider.IsTrigger() && f.friction == collider.Friction() &&
           f.restitution == collider.Bounciness() && SameOutline(f.readOutline, collider.Shape());
  }

  void UpdateFixture(Fixture& f, bool activationSame) {
    Collider& collider = *f.liveCollider;
    if (f.settled && StillSettled(f, collider, activationSame)) return;
    f.settled = false;
    f.parked = false;
    SceneObject& object = collider.Object();
    Body* want = BodyAbove(f, object);
    if (want && f.solo) DestroyBody(*f.solo);  // a rigid body has come above it
    if (!want) {
      if (!f.solo) f.solo = &MakeBody(object, nullptr);
      want = f.solo;
    }
    bool active = object.ActiveInHierarchy();
    if (f.fixture && (f.body != want || !active)) RemoveFixture(f);
    if (!active) {
      // Looking again finds the same until the activation or structure changes.
      f.parked = true;
      return;
    }
    Placement p;
    if (!f.fixture) {
      f.readOn = nullptr;  // worked out afresh for the new fixture
      MakeFixture(f, *want, *PlacementIfChanged(f, *want, collider, p));
      return;
    }
    if (PlacementIfChanged(f, *want, collider, p) && !p.Near(f.placed)) Reshape(f, p);
    Refresh(f, collider);
    f.settled = true;
  }

  void UpdateFixtures(bool everything) {
    const bool activationSame = scene.ActivationVersion() == seenActivation;
    Pass(everything, fixtures, fixtureQueue,
         [this, activationSame](Fixture& f) { UpdateFixture(f, activationSame); });
    if (bodyDestroyed) {
      std::erase_if(bodies, [](const auto& b) { return b->body == nullptr; });
      Renumber(bodies);
      bodyDestroyed = false;
      bodiesChanged = true;
      // The queue may hold the records just freed; every body is looked at instead.
      bodiesGone = true;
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

  void UpdateBody(Body& b, bool activationSame) {
    if (b.settled && activationSame && !b.massChanged && !b.outlineChanged &&
        b.readStamp.structure == version && b.liveObject->MovedMark() <= b.readMark) {
      return;
    }
    b.settled = false;
    b.parked = false;
    if (b.massChanged) ApplyMass(b);
    b.massChanged = false;
    SceneObject* object = b.liveObject;
    if (!LiveAndActive(object)) {
      if (b.body->IsEnabled()) b.body->SetEnabled(false);
      b.outlineChanged = false;
      // Looking again finds the same until the activation or structure changes.
      b.parked = true;
      return;
    }
    if (b.readStamp.structure != version || object->MovedMark() > b.readMark) {
      Stamp stamp = StampOf(*object);
      if (stamp != b.readStamp) {
        b.readPose = PoseOf(*object);
        b.readIsSame = SamePose(b.readPose, b.objectPose);
        b.readStamp = stamp;
      }
      b.readMark = mark;
    }
    const Pose& now = b.readPose;
    bool wasDisabled = !b.body->IsEnabled();
    if (wasDisabled || !b.readIsSame) {
      // Moved by game code, a tween, an animation or a parent: the body follows, with the
      // velocity it had.
      b.body->SetTransform(b2Vec2(now.position.x, now.position.y), glm::radians(now.angle));
      Wake(*b.body);
      b.objectPose = now;
      // A pose is the same as itself, unless a coordinate is not a number.
      b.readIsSame = Finite(now);
    } else if (b.outlineChanged) {
      // Box2D refreshes a fixture's bounds when its body is placed.
      b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
      Wake(*b.body);
    }
    b.outlineChanged = false;
    if (wasDisabled) b.body->SetEnabled(true);
    b.bodyPosition = b.body->GetPosition();
    b.bodyAngle = b.body->GetAngle();
    b.settled = b.readIsSame;
  }

  void UpdateBodies(bool everything) {
    const std::uint64_t activation = scene.ActivationVersion();
    const bool activationSame = activation == seenActivation;
    seenActivation = activation;
    Pass(everything || bodiesGone, bodies, bodyQueue,
         [this, activationSame](Body& b) { UpdateBody(b, activationSame); });
    bodiesGone = false;
  }

  // The bodies that Box2D can move, in the order of `bodies`.
  void ListMovable() {
    movable.clear();
    for (const auto& b : bodies) {
      if (!b->solo && b->body->GetType() != b2_staticBody) movable.push_back({b->body, b.get()});
    }
    bodiesChanged = false;
  }

  // --- after the step ---

  static bool Moved(const Movable& m) {
    return m.body->GetPosition() != m.record->bodyPosition ||
           m.body->GetAngle() != m.record->bodyAngle;
  }

  void WriteBack() {
    if (bodiesChanged) ListMovable();
    // Mostly every body is where it was, asleep or at rest, and there is nothing to write.
    for (const Movable* m = movable.data(), *end = m + movable.size(); m != end; ++m) {
      if (Moved(*m)) {
        WriteMoved(m, end);
        return;
      }
    }
  }

  // Writes back those of [first, end) that moved, `first` the first of them.
  void WriteMoved(const Movable* first, const Movable* end) {
    writeOrder.clear();
    for (const Movable* m = first; m != end; ++m) {
      Body& b = *m->record;
      if (!Moved(*m) || !m->body->IsEnabled()) continue;
      SceneObject* object = b.object.Get();
      if (!object) continue;
      if (b.depthVersion != version) {
        // Only a structure change can give the object other parents.
        b.depth = 0;
        for (SceneObject* p = object->Parent(); p; p = p->Parent()) ++b.depth;
        b.depthVersion = version;
      }
      writeOrder.push_back({b.depth, b.index, &b});
    }
    // Children first: a parent written after them carries them along, as riding needs.
    if (writeOrder.size() > 1) {
      std::sort(writeOrder.begin(), writeOrder.end(),
                [](const WriteEntry& x, const WriteEntry& y) {
                  return x.depth != y.depth ? x.depth > y.depth : x.order < y.order;
                });
    }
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
      b.readMark = mark;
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
  std::vector<WriteEntry> writeOrder;
  std::vector<Movable> movable;
  // The objects this world marked as moving without their children (MarkMovesThatLeaveChildren).
  std::vector<Ref<SceneObject>> leavesChildren;
  // The records the next step looks at, in no order (see Record::queued).
  std::vector<Fixture*> fixtureQueue;
  std::vector<Body*> bodyQueue;
  bool bodiesChanged = true;
  bool bodiesGone = false;  // bodies were freed since the body queue was last made
  std::uint64_t seenActivation = 0;
  std::uint64_t scannedVersion = 0;
  std::uint64_t version = 0;  // the scene's structure version at the start of this step
  std::uint64_t mark = 0;     // the scene's moved mark taken at the start of this step
  bool bodyDestroyed = false;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
  impl_->Step(dt);
}

}  // namespace tj
