// Transform math. Rotations apply Z, then X, then Y (R = Ry * Rx * Rz), in degrees.
#include "platform/scene/transform.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <atomic>
#include <cmath>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/scene/scene_object.h"

namespace tj {

// Turns local position, Euler angles and scale into a world placement and back. Setters write the
// local fields, raise version counters and tell the owner it moved. Rotation and matrices are
// worked out on reading and kept with the versions they came from. A world matrix first brings its
// parent's up to date and then compares stamps, so a change never has to be pushed down to the
// children.
glm::quat Transform::EulerToQuat(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

// The angles may differ from those the quaternion was made from, since X is extracted between -90
// and 90: an X of 100 comes back as about (80, 180, 180), the same rotation.
glm::vec3 Transform::QuatToEuler(glm::quat q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  return NormalizeEuler(glm::degrees(glm::vec3(x, y, z)));
}

glm::vec3 Transform::NormalizeEuler(glm::vec3 d) {
  for (int i = 0; i < 3; ++i) {
    // fmod keeps the sign, so -30 stays -30 and becomes 330 below, while 725 becomes 5.
    float a = std::fmod(d[i], 360.0f);
    if (a < 0) a += 360.0f;
    // Rounding can leave 359.99997 for a whole turn; read it as 0.
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    d[i] = a;
  }
  return d;
}

void Transform::SetLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  LocalChanged();
  owner_->NoteMoved();
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
  localEuler_ = degrees;
  RotationChanged();
  owner_->NoteTurnedOrScaled();
}
void Transform::SetLocalScale(glm::vec3 s) {
  localScale_ = s;
  LocalChanged();
  ++scaleChanges_;
  owner_->NoteTurnedOrScaled();
}

// The counters only go up, so with the same parents two changes cannot cancel out in the sum.
std::uint64_t Transform::ChangesWithParents() const {
  std::uint64_t sum = localVersion_;
  for (SceneObject* p = owner_->Parent(); p; p = p->Parent()) sum += p->GetTransform().localVersion_;
  return sum;
}

std::uint64_t Transform::ScaleChangesWithParents() const {
  std::uint64_t sum = scaleChanges_;
  for (SceneObject* p = owner_->Parent(); p; p = p->Parent()) {
    sum += p->GetTransform().scaleChanges_;
  }
  return sum;
}

std::uint64_t Transform::TurnAndScaleChangesWithParents() const {
  std::uint64_t sum = rotationVersion_ + scaleChanges_;
  for (SceneObject* p = owner_->Parent(); p; p = p->Parent()) {
    const Transform& t = p->GetTransform();
    sum += t.rotationVersion_ + t.scaleChanges_;
  }
  return sum;
}

namespace {
// World stamps, unique across every scene and thread of the process.
std::atomic<std::uint64_t> nextWorldStamp{1};
}  // namespace

const glm::quat& Transform::LocalRotation() const {
  // The rotation version starts at 1 and the kept one at 0, so the first read always works the
  // quaternion out.
  if (quatVersion_ != rotationVersion_) {
    localQuat_ = EulerToQuat(localEuler_);
    quatVersion_ = rotationVersion_;
  }
  return localQuat_;
}

const glm::mat4& Transform::CachedLocalMatrix() const {
  if (localMatrixVersion_ != localVersion_) {
    // Translation times rotation times scale: a point is scaled first, then turned, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(LocalRotation());
    localMatrix_ = glm::scale(m, localScale_);
    localMatrixVersion_ = localVersion_;
  }
  return localMatrix_;
}

const glm::mat4& Transform::CachedWorldMatrix() const {
  SceneObject* parent = owner_->Parent();
  const Transform* pt = parent ? &parent->GetTransform() : nullptr;
  std::uint64_t parentStamp = 0;
  if (pt) {
    // Recurses up to the root, so the parent's matrix and stamp are current before they are
    // compared or used.
    pt->CachedWorldMatrix();
    parentStamp = pt->worldStamp_;
  }
  if (worldStamp_ != 0 && worldLocalVersion_ == localVersion_ && worldParent_ == pt &&
      worldParentStamp_ == parentStamp) {
    return world_;
  }
  world_ = (pt ? pt->world_ : glm::mat4(1.0f)) * CachedLocalMatrix();
  // The new stamp is what makes each child miss its own check on its next read. Relaxed order is
  // enough, as the stamp only has to be unique.
  worldStamp_ = nextWorldStamp.fetch_add(1, std::memory_order_relaxed);
  worldLocalVersion_ = localVersion_;
  worldParent_ = pt;
  worldParentStamp_ = parentStamp;
  return world_;
}

glm::mat4 Transform::ParentMatrix() const {
  SceneObject* parent = owner_->Parent();
  return parent ? parent->GetTransform().CachedWorldMatrix() : glm::mat4(1.0f);
}

glm::mat4 Transform::WorldMatrix() const { return CachedWorldMatrix(); }

bool Transform::ParentsUnrotated() const {
  for (SceneObject* p = owner_->Parent(); p; p = p->Parent()) {
    // Compares the raw angles, so an ancestor at 360 degrees counts as rotated and callers take
    // the quaternion path.
    if (p->GetTransform().localEuler_ != glm::vec3(0.0f)) return false;
  }
  return true;
}

glm::vec3 Transform::PositionUnder(const SceneObject& parent) const {
  return glm::vec3(parent.GetTransform().CachedWorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(glm::vec3 world) {
  LocalChanged();
  owner_->NoteMoved();
  SceneObject* parent = owner_->Parent();
  if (!parent) {
    localPosition_ = world;
    return;
  }
  // Undoes the parent's world matrix: under an unrotated parent at x 10 with scale 2, a world x of
  // 14 becomes a local 2.
  localPosition_ =
      glm::vec3(glm::inverse(parent->GetTransform().CachedWorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::quat Transform::Rotation() const {
  glm::quat q = LocalRotation();
  for (SceneObject* p = owner_->Parent(); p; p = p->Parent()) {
    // Each parent multiplies from the left, so the root's rotation is applied last.
    q = p->GetTransform().LocalRotation() * q;
  }
  return q;
}

glm::vec3 Transform::EulerAngles() const {
  if (ParentsUnrotated()) {
    if (normalizedVersion_ != rotationVersion_) {
      normalizedEuler_ = NormalizeEuler(localEuler_);
      normalizedVersion_ = rotationVersion_;
    }
    return normalizedEuler_;
  }
  return QuatToEuler(Rotation());
}

void Transform::SetEulerAngles(glm::vec3 worldDegrees) {
  RotationChanged();
  owner_->NoteTurnedOrScaled();
  SceneObject* parent = owner_->Parent();
  if (!parent || ParentsUnrotated()) {
    // Without rotated parents the degrees are stored as given, not brought into 0 to 360.
    localEuler_ = worldDegrees;
    return;
  }
  // Takes the parent's world rotation off the wanted one: with the parent at Y 90, a wanted Y of
  // 120 becomes a local 30.
  localEuler_ =
      QuatToEuler(glm::inverse(parent->GetTransform().Rotation()) * EulerToQuat(worldDegrees));
}

// A zero anywhere up the chain makes that axis 0, which is why SetParent checks before it divides.
glm::vec3 Transform::WorldScale() const {
  glm::vec3 s = localScale_;
  for (SceneObject* p = owner_->Parent(); p; p = p->Parent()) s *= p->GetTransform().localScale_;
  return s;
}

}  // namespace tj
