/*
 * Small components that move, limit, steady or set up a body. Three of them act on every physics
 * step: one moves by a set velocity, one caps the speed, and one pulls the object upright. The
 * other two act from Start, one waiting until a Rigidbody exists and one looking for it just once.
 * Most leave quietly when there is no body, but the mover falls back to the transform.
 */
#include "toolkit/behaviours/PhysicsBehaviours.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

void KinematicRigidbodyPhysics::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  // Null either by choice or because there is no body; both cases move the transform directly.
  Rigidbody* body = useRigidbody ? rigidbody.Get() : nullptr;
  if (velocity.sqrMagnitude() > 0.0f) {
    if (body)
      body->MovePosition(body->position() + velocity * dt);
    else
      transform().SetPosition(transform().position() + velocity * dt);
  }
  if (angularVelocity.sqrMagnitude() > 0.0f) {
    // Euler takes degrees, so `angularVelocity` is in degrees per second: 90 around y with a step
    // of 0.02 s turns 1.8 degrees. Multiplying on the right turns about the object's own axes.
    Quaternion step = Quaternion::Euler(angularVelocity * dt);
    if (body)
      body->MoveRotation(body->rotation() * step);
    else
      transform().SetRotation(transform().rotation() * step);
  }
}

void KinematicRigidbodyPhysics::DescribeType(Reflect::TypeBuilder<KinematicRigidbodyPhysics>& t) {
  t.Base<RigidbodyBehaviour>();
  t.Field("velocity", &KinematicRigidbodyPhysics::velocity);
  t.Field("angularVelocity", &KinematicRigidbodyPhysics::angularVelocity);
  t.Field("useRigidbody", &KinematicRigidbodyPhysics::useRigidbody);
}

void VelocityLimiter::FixedUpdate() {
  Rigidbody* body = rigidbody.Get();
  if (!body) return;
  Vector3 v = body->velocity();
  // Comparing squares spares the square root on steps where the speed is within the limit.
  if (v.sqrMagnitude() <= maxSpeed * maxSpeed) return;
  float length = v.magnitude();
  Vector3 direction = length > 0.00001f ? v / length : Vector3::zero();
  // Keeps the direction and shortens the length: (3, 0, 4) has speed 5, and a limit of 2 makes it
  // (1.2, 0, 1.6).
  body->SetVelocity(direction * maxSpeed);
}

void VelocityLimiter::DescribeType(Reflect::TypeBuilder<VelocityLimiter>& t) {
  t.Base<RigidbodyBehaviour>();
  t.Field("maxSpeed", &VelocityLimiter::maxSpeed);
}

void UprightForce::Awake() { rigidbody = GetComponent<Rigidbody>(); }

void UprightForce::FixedUpdate() {
  Rigidbody* body = rigidbody.Get();
  if (!body) return;
  // The vector part of this rotation is its axis times the sine of half the tilt, so the torque
  // grows with the tilt: none when upright, about 0.71 of `uprightTorque` at 90 degrees.
  Quaternion q = Quaternion::FromToRotation(transform().up(), Vector3::up());
  // Acceleration mode leaves mass out, so one torque value suits light and heavy bodies.
  body->AddTorque(Vector3(q.x, q.y, q.z) * uprightTorque, ForceMode::Acceleration);
}

void UprightForce::DescribeType(Reflect::TypeBuilder<UprightForce>& t) {
  t.Base<Component>();
  t.Field("uprightTorque", &UprightForce::uprightTorque);
  t.Field("rigidbody", &UprightForce::rigidbody).serialized = false;
}

void ConfigureRigidbody::Start() { StartRoutine(WaitForBody()); }

// The body may be added after this component starts, so it is looked for again each frame, without
// a time limit. Drag values are written once, when it is found.
Routine ConfigureRigidbody::WaitForBody() {
  Rigidbody* body = GetComponent<Rigidbody>();
  while (!body) {
    co_await NextFrame();
    body = GetComponent<Rigidbody>();
  }
  body->SetDrag(drag);
  body->SetAngularDrag(angularDrag);
}

void ConfigureRigidbody::DescribeType(Reflect::TypeBuilder<ConfigureRigidbody>& t) {
  t.Base<Component>();
  t.Field("drag", &ConfigureRigidbody::drag);
  t.Field("angularDrag", &ConfigureRigidbody::angularDrag);
}

void RigidbodyInitializer::Start() {
  Rigidbody* body = GetComponent<Rigidbody>();
  // A kinematic body is not driven by its velocities, so it is left alone.
  if (!body || body->isKinematic()) return;
  // The limit is on the square, so it means a speed of 0.00001. A vector left at zero keeps
  // whatever velocity the body already has instead of stopping it.
  if (velocity.sqrMagnitude() >= 1e-10f) body->SetVelocity(velocity);
  if (angularVelocity.sqrMagnitude() >= 1e-10f) body->SetAngularVelocity(angularVelocity);
}

void RigidbodyInitializer::DescribeType(Reflect::TypeBuilder<RigidbodyInitializer>& t) {
  t.Base<Component>();
  t.Field("velocity", &RigidbodyInitializer::velocity);
  t.Field("angularVelocity", &RigidbodyInitializer::angularVelocity);
}

REGISTER_TYPE(KinematicRigidbodyPhysics)
REGISTER_TYPE(VelocityLimiter)
REGISTER_TYPE(UprightForce)
REGISTER_TYPE(ConfigureRigidbody)
REGISTER_TYPE(RigidbodyInitializer)
