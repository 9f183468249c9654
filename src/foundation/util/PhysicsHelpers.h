#pragma once
// Sphere queries that answer in components rather than colliders.
#include <algorithm>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace PhysicsHelpers {

// The distinct components T on, or above, the colliders overlapping the
// sphere on the masked layers (inactive objects excluded), in the order the
// overlap reports the colliders (nearest first).
template <class T>
std::vector<T*> OverlapSphere(const Vector3& position, float radius, int32_t layerMask) {
  std::vector<T*> found;
  for (Collider* collider : Physics::OverlapSphere(position, radius, layerMask)) {
    T* t = collider->GetComponentInParent<T>(false);
    if (t && std::find(found.begin(), found.end(), t) == found.end()) found.push_back(t);
  }
  return found;
}

// Wakes the rigid body of every collider overlapping the sphere on the
// masked layers; colliders without a body are skipped.
void WakeRigidbodies(const Vector3& position, float radius, int32_t layerMask);

}  // namespace PhysicsHelpers
