/*
 * Applies the same world and body-relative forces and torques to the object's Rigidbody on each
 * FixedUpdate.
 */
#include "engine/physics/ConstantForce.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"

void ConstantForce::FixedUpdate() {
  // Looked up on every call, so a body added or removed later is noticed; without one nothing
  // happens.
  Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb) return;
  rb->AddForce(force);
  rb->AddRelativeForce(relativeForce);
  rb->AddTorque(torque);
  rb->AddRelativeTorque(relativeTorque);
}

void ConstantForce::DescribeType(Reflect::TypeBuilder<ConstantForce>& t) {
  t.Base<Component>();
  t.Field("force", &ConstantForce::force);
  t.Field("relativeForce", &ConstantForce::relativeForce);
  t.Field("torque", &ConstantForce::torque);
  t.Field("relativeTorque", &ConstantForce::relativeTorque);
}

REGISTER_TYPE(ConstantForce)
