#pragma once
// The one place where our maths meets Bullet's.
//
// Our world is left-handed (Coordinates.h) and Bullet calls itself
// right-handed, but both use the same component formulas: the same cross
// product, the same Hamilton quaternion product and the same rotation of a
// vector by a quaternion. Handedness is only how the numbers are drawn, so
// positions, directions, quaternions, angular velocities and torques pass
// through component for component and a rotation means the same turn on
// both sides (Quaternion::Euler(0, 90, 0) turns +Z onto +X in both).
//
// The functions are templates over the Bullet type so that this header needs
// no Bullet include; they are instantiated only in the facility's .cpp files,
// which include Bullet themselves.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class btVector3;
class btQuaternion;
class btTransform;

template <class V = btVector3>
inline V ToBullet(const Vector3& v) {
  return V(v.x, v.y, v.z);
}

template <class Q = btQuaternion>
inline Q ToBullet(const Quaternion& q) {
  return Q(q.x, q.y, q.z, q.w);
}

template <class T = btTransform, class Q = btQuaternion, class V = btVector3>
inline T ToBullet(const Vector3& position, const Quaternion& rotation) {
  return T(Q(rotation.x, rotation.y, rotation.z, rotation.w), V(position.x, position.y, position.z));
}

template <class V>
inline Vector3 ToVector3(const V& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}

template <class Q>
inline Quaternion ToQuaternion(const Q& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}
