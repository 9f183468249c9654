/*
 * Wakes the rigid bodies around a point; one with several overlapping colliders is woken
 * repeatedly.
 */
#include "foundation/util/PhysicsHelpers.h"

namespace PhysicsHelpers {

void WakeRigidbodies(const Vector3& position, float radius, int32_t layerMask) {
  for (Collider* collider : Physics::OverlapSphere(position, radius, layerMask))
    if (Rigidbody* body = collider->attachedRigidbody()) body->WakeUp();
}

}  // namespace PhysicsHelpers
