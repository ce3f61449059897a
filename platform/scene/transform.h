// Transform: local position, rotation (Euler degrees) and scale of a scene object, and the
// world placement that follows from its parents.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tj {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  glm::vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p);
  glm::vec3 LocalEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s);

  // Defined with SceneObject (scene_object.h): the case with no parent is inline.
  inline glm::vec3 Position() const;
  void SetPosition(glm::vec3 world);
  // World rotation as Euler degrees, each in [0, 360).
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(glm::vec3 worldDegrees);
  glm::quat Rotation() const;
  // The scale in the world: its own times its parents', axis by axis (a rotated parent's
  // scale is taken along the child's axes, so a skewed result is not represented).
  glm::vec3 WorldScale() const;
  glm::mat4 WorldMatrix() const;

  // Counts writes to the placement (the setters above, and a change of parent), so that a
  // reader keeping something worked out from the placement can tell whether it may still
  // hold.
  std::uint64_t Changes() const { return localVersion_; }
  // This transform's changes and those of all its parents, summed. While the scene's
  // structure version is the same (so the parents are the same), an equal sum means the
  // world placement is exactly what it was.
  std::uint64_t ChangesWithParents() const;
  // The same for the scale alone (SetLocalScale): what WorldScale() is worked out from.
  std::uint64_t ScaleChangesWithParents() const;
  // The same for the rotation and the scale: what shapes, with the local placements of the
  // objects under it, where a child lies relative to this object. Moving this object or a
  // parent without turning or scaling it leaves the sum as it was.
  std::uint64_t TurnAndScaleChangesWithParents() const;

  static glm::vec3 QuatToEuler(glm::quat q);

 private:
  friend class SceneObject;
  static glm::quat EulerToQuat(glm::vec3 degrees);
  static glm::vec3 NormalizeEuler(glm::vec3 degrees);
  glm::mat4 LocalMatrix() const { return CachedLocalMatrix(); }
  // True when no ancestor is rotated, so world Euler angles are the local ones plus nothing.
  bool ParentsUnrotated() const;
  glm::mat4 ParentMatrix() const;
  glm::vec3 PositionUnder(const SceneObject& parent) const;

  // What is worked out from the placement is kept until the placement (or, for the world
  // matrix, a parent's) changes. Each kept value is exactly what working it out again would
  // give, so reading it is no change in any result.
  const glm::quat& LocalRotation() const;
  const glm::mat4& CachedLocalMatrix() const;
  const glm::mat4& CachedWorldMatrix() const;
  // A write to the local position or scale, and one to the local rotation: what Changes()
  // counts.
  void LocalChanged() { ++localVersion_; }
  void RotationChanged() {
    ++localVersion_;
    ++rotationVersion_;
  }

  SceneObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::vec3 localEuler_{0.0f};
  glm::vec3 localScale_{1.0f};
  std::uint64_t scaleChanges_ = 0;

  std::uint64_t localVersion_ = 1;
  std::uint64_t rotationVersion_ = 1;
  mutable std::uint64_t quatVersion_ = 0;
  mutable std::uint64_t normalizedVersion_ = 0;
  mutable std::uint64_t localMatrixVersion_ = 0;
  mutable glm::quat localQuat_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 normalizedEuler_{0.0f};
  mutable glm::mat4 localMatrix_{1.0f};
  // The world matrix, with what it was made from: this transform's local version, the
  // parent's transform and that one's world stamp. Stamps are unique in the process, so a
  // parent freed and another made at the same address cannot pass for it.
  mutable glm::mat4 world_{1.0f};
  mutable std::uint64_t worldStamp_ = 0;  // 0: never worked out
  mutable std::uint64_t worldLocalVersion_ = 0;
  mutable const Transform* worldParent_ = nullptr;
  mutable std::uint64_t worldParentStamp_ = 0;
};

}  // namespace tj
