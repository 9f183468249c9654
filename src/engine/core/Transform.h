#pragma once
// Position, rotation and scale of a game object, local to its parent, with
// the world pose derived and cached. The hierarchy itself (children) belongs
// to the game objects; a transform is part of its game object.
#include <cstdint>
#include <string_view>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class GameObject;

enum class Space { World = 0, Self = 1 };

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& r);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r);

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& r);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
  // World scale, exact without skew.
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
  void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }
  void SetRight(const Vector3& r) { SetRotation(Quaternion::FromToRotation(Vector3::right(), r)); }

  const Matrix4x4& localToWorldMatrix() const;
  // Cached beside the world matrix: a child's world-space setters read their
  // parent's inverse on every call.
  const Matrix4x4& worldToLocalMatrix() const;

  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulers, Space space = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  // Hierarchy.
  Transform* parent() const;
  Transform& root();
  // Keeps the world pose when worldPositionStays, else the local pose.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform& GetChild(int index) const;
  // Child by name, or by a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(childCountOfParent() - 1); }
  bool IsChildOf(const Transform& other) const;  // true for itself too
  void DetachChildren();

  // Set whenever the pose changes; callers clear it.
  bool hasChanged = true;

  // Counts pose changes of every transform, so a cache of poses (physics)
  // can tell in O(1) that nothing moved since it last looked.
  static uint64_t poseChangeCount() { return poseChanges_; }
  // Counts changes of parent of the transforms that a parent places (see
  // MarkPlacedByParent), so that a pass over a tree (interface placement)
  // can tell that nothing it places was moved to another parent; debris and
  // effects changing parent do not count.
  static uint64_t placedParentChangeCount() { return placedParentChanges_; }
  // This transform is placed from its parent's (an interface element's).
  void MarkPlacedByParent() { placedByParent_ = true; }

 private:
  friend class GameObject;
  void MarkDirty();
  int childCountOfParent() const;

  GameObject* owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  mutable Matrix4x4 localToWorld_;
  mutable Quaternion worldRotation_;
  mutable Matrix4x4 worldToLocal_;
  mutable bool dirty_ = true;
  mutable bool inverseDirty_ = true;  // set with dirty_, cleared on its own
  bool placedByParent_ = false;
  static inline uint64_t poseChanges_ = 0;
  static inline uint64_t placedParentChanges_ = 0;
};
