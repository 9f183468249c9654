/*
 * Holds a body's settings and stored velocities in the component and carries them to its Bullet
 * body through `state_`, which is null while the component is not registered with a world. Setters
 * store the value first and then tell the world that the body changed. Reads of the live pose or
 * velocity, and forces, go through `Ready()`, which flushes pending changes before Bullet is
 * touched; without a placed body the reads fall back to stored values or the transform, and forces
 * do nothing. Forces wake the body, since the step skips sleeping ones.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/reflect/TypeBuilder.h"

// The velocities come from the getters, not the fields, so a copy of a live body starts with the
// speed Bullet has now. `state_` is not copied: it stays null, so two components never share one
// Bullet body through a copy.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      customCenterOfMass_(other.customCenterOfMass_),
      constraints_(other.constraints_),
      maxAngularVelocity_(other.maxAngularVelocity_),
      centerOfMass_(other.centerOfMass_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() { PhysicsWorld::Of().impl().RegisterBody(*this); }

// The world it joined, even if another engine is current by now.
void Rigidbody::OnDisable() {
  if (state_) state_->world->UnregisterBody(*this);
}

BodyState* Rigidbody::Ready() const {
  if (!state_) return nullptr;
  state_->world->Flush(false);
  // `state_` is tested again because the flush runs world code that may change it. A registered
  // body that is still not placed also gives null, so callers must handle null even while enabled.
  return state_ && state_->placed ? state_ : nullptr;
}

// Without a state the new value simply waits in its field. The false tells the world that the
// centre of mass was not set or reset; those two setters pass true.
void Rigidbody::SettingsChanged() {
  if (state_) state_->world->BodyChanged(*state_, false);
}

void Rigidbody::SetMass(float mass) {
  // Written so that NaN fails the comparison too: NaN, 0 and -5 all become 1e-7, which keeps the
  // inverse mass finite.
  mass_ = mass >= 1e-7f ? mass : 1e-7f;
  SettingsChanged();
}
void Rigidbody::SetDrag(float drag) {
  drag_ = Mathf::Max(0.0f, drag);
  SettingsChanged();
}
void Rigidbody::SetAngularDrag(float angularDrag) {
  angularDrag_ = Mathf::Max(0.0f, angularDrag);
  SettingsChanged();
}
void Rigidbody::SetUseGravity(bool value) {
  useGravity_ = value;
  SettingsChanged();
}
void Rigidbody::SetIsKinematic(bool value) {
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  // Colliders that cannot move with a non-kinematic body are placed anew.
  if (state_) {
    // Both loops walk copies, so `ColliderChanged` may edit the body's own lists without
    // invalidating the iteration.
    for (ColliderState* s : std::vector<ColliderState*>(state_->satellites)) s->world->ColliderChanged(*s, false);
    for (ColliderState* s : std::vector<ColliderState*>(state_->children)) s->world->ColliderChanged(*s, false);
  }
  SettingsChanged();
}
void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  SettingsChanged();
}
void Rigidbody::SetMaxAngularVelocity(float value) { maxAngularVelocity_ = Mathf::Max(0.0f, value); }

Vector3 Rigidbody::centerOfMass() const {
  if (customCenterOfMass_) return centerOfMass_;
  BodyState* b = Ready();
  if (!b) return Vector3::zero();
  Vector3 s = transform().lossyScale();
  Vector3 c = b->centerOfMass;
  // The state holds the centre in scaled units, so the scale is divided out: 2 at a scale of 4
  // gives 0.5. An axis scaled to 0 gives 0 instead of a division by zero.
  return {s.x != 0.0f ? c.x / s.x : 0.0f, s.y != 0.0f ? c.y / s.y : 0.0f, s.z != 0.0f ? c.z / s.z : 0.0f};
}

void Rigidbody::SetCenterOfMass(const Vector3& localPoint) {
  customCenterOfMass_ = true;
  centerOfMass_ = localPoint;
  if (state_) state_->world->BodyChanged(*state_, true);
}

void Rigidbody::ResetCenterOfMass() {
  customCenterOfMass_ = false;
  if (state_) state_->world->BodyChanged(*state_, true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  BodyState* b = Ready();
  if (!b) return transform().TransformPoint(centerOfMass());
  // Bullet keeps a body's origin at its centre of mass, so no offset is added here; the object's
  // pivot comes from `ObjectPosition()`.
  return ToVector3(b->body->getWorldTransform().getOrigin());
}

Vector3 Rigidbody::velocity() const {
  BodyState* b = Ready();
  return b ? ToVector3(b->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  // Stored before `Ready()`, whose flush may place the body: it then enters with this velocity.
  velocity_ = v;
  BodyState* b = Ready();
  if (!b || isKinematic_) return;
  // The linear factor scales each axis: with a factor of (1, 0, 1), a velocity of (3, 4, 5)
  // becomes (3, 0, 5). A zero velocity is written too, but does not wake the body.
  b->body->setLinearVelocity(ToBullet(v) * b->body->getLinearFactor());
  if (v != Vector3::zero()) b->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  BodyState* b = Ready();
  return b ? ToVector3(b->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  angularVelocity_ = w;
  BodyState* b = Ready();
  if (!b || isKinematic_) return;
  b->body->setAngularVelocity(ToBullet(w) * b->body->getAngularFactor());
  if (w != Vector3::zero()) b->body->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  BodyState* b = Ready();
  if (!b) return velocity_;
  // Bullet wants the offset from the centre of mass and adds the turn's share there: at 2 radians
  // per second, a point 3 units from the axis gains 6 units per second.
  return ToVector3(b->body->getVelocityInLocalPoint(ToBullet(worldPoint) - b->body->getWorldTransform().getOrigin()));
}

Vector3 Rigidbody::position() const {
  BodyState* b = Ready();
  return b ? b->ObjectPosition() : transform().position();
}

Quaternion Rigidbody::rotation() const {
  BodyState* b = Ready();
  return b ? b->ObjectRotation() : transform().rotation();
}

namespace {
// Puts the body and its transform at a pose at once.
void Teleport(BodyState& b, const Vector3& p, const Quaternion& r) {
  Transform& t = b.rigidbody->transform();
  t.SetPositionAndRotation(p, r);
  // Read back instead of taken from the arguments, because passing through parent transforms can
  // round them, and the synced pose has to equal what the transform reports.
  b.syncedPosition = t.position();
  b.syncedRotation = t.rotation();
  btTransform bt = b.BodyTransformFor(b.syncedPosition, b.syncedRotation);
  b.body->setWorldTransform(bt);
  // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
  // leaving the old one would turn the jump into a huge speed.
  b.body->setInterpolationWorldTransform(bt);
  if (b.inWorld) {
    // Refreshes the broadphase bounds now, so the body is not looked up at its old place.
    b.world->world->updateSingleAabb(b.body.get());
    if (!b.kinematic()) b.body->activate(true);
  }
  // Satellites are placed separately, so moving the body's own transform would leave them behind.
  for (ColliderState* s : b.satellites) b.world->PlaceSatellite(*s, true);
}
}  // namespace

void Rigidbody::SetPosition(const Vector3& p) {
  if (BodyState* b = Ready())
    Teleport(*b, p, b->ObjectRotation());
  else
    transform().SetPosition(p);
}

void Rigidbody::SetRotation(const Quaternion& r) {
  if (BodyState* b = Ready())
    Teleport(*b, b->ObjectPosition(), r.normalized());
  else
    transform().SetRotation(r);
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!state_) return;
  // Only noted here, so the last call before a step wins. Position and rotation have separate
  // flags, and either can be moved alone.
  state_->hasMovePosition = true;
  state_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& r) {
  if (!state_) return;
  state_->hasMoveRotation = true;
  state_->moveRotation = r;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  BodyState* b = Ready();
  if (!b || isKinematic_ || force == Vector3::zero()) return;
  btRigidBody& body = *b->body;
  btVector3 f = ToBullet(force);
  // The force calls add up until the step integrates them, while the impulse calls change the
  // velocity at once. Bullet divides by mass, so the mass-independent modes multiply by it first:
  // a change of 3 on a mass of 2 is an impulse of 6, which gives 3 again.
  switch (mode) {
    case ForceMode::Force: body.applyCentralForce(f); break;
    case ForceMode::Acceleration: body.applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: body.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body.applyCentralImpulse(f * mass_); break;
  }
  body.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  BodyState* b = Ready();
  if (!b || isKinematic_ || torque == Vector3::zero()) return;
  btRigidBody& body = *b->body;
  btVector3 t = ToBullet(torque);
  switch (mode) {
    case ForceMode::Force: body.applyTorque(t); break;
    case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
    // Mass-independent: turn the wanted angular acceleration into a torque.
    case ForceMode::Acceleration: body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::VelocityChange:
      // `setAngularVelocity` does not apply the angular factor, as the torque calls do, so it is
      // applied here to keep locked axes still.
      body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
  AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  BodyState* b = Ready();
  if (!b || isKinematic_ || force == Vector3::zero()) return;
  btRigidBody& body = *b->body;
  btVector3 f = ToBullet(force);
  // Bullet takes the offset from the centre of mass, not a world point; with a zero offset the
  // force does not turn the body.
  btVector3 rel = ToBullet(position) - body.getWorldTransform().getOrigin();
  switch (mode) {
    case ForceMode::Force: body.applyForce(f, rel); break;
    case ForceMode::Acceleration: body.applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: body.applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: body.applyImpulse(f * mass_, rel); break;
  }
  body.activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  BodyState* b = Ready();
  if (!b || isKinematic_) return;
  // One NaN or infinity here would end up in the body's velocity and spread to its pose.
  if (!std::isfinite(explosionForce) || !std::isfinite(explosionRadius) || !std::isfinite(upwardsModifier)) return;
  float distance = b->world->DistanceToBody(*b, explosionPosition);
  float strength = explosionForce;
  if (explosionRadius > 0.0f) {
    if (distance > explosionRadius) return;
    // With a force of 100, a radius of 10 and a distance of 4, the strength is 60. Exactly at the
    // radius it is 0, and `AddForce` then returns without waking the body.
    strength *= 1.0f - distance / explosionRadius;
  }
  Vector3 com = worldCenterOfMass();
  Vector3 from = explosionPosition - Vector3::up() * upwardsModifier;
  Vector3 direction = (com - from).normalized();
  // At the very centre there is no way out: straight up.
  if (direction == Vector3::zero()) direction = Vector3::up();
  AddForce(direction * strength, mode);
}

void Rigidbody::Sleep() {
  // Not placed yet: it falls asleep as the next flush places it, with every
  // other body made since, instead of flushing the world for this one alone
  // (a city's buildings are made by the hundred; every read flushes first).
  if (state_ && !state_->placed && !isKinematic_) {
    // These are the velocities handed over on entry, so they must be zero for the body to join at
    // rest.
    velocity_ = angularVelocity_ = Vector3::zero();
    state_->world->SleepOnJoin(*state_);
    return;
  }
  BodyState* b = Ready();
  if (!b || isKinematic_) return;
  // Cleared before sleeping, or the body would resume its old motion when woken.
  b->body->setLinearVelocity(btVector3(0, 0, 0));
  b->body->setAngularVelocity(btVector3(0, 0, 0));
  b->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  BodyState* b = Ready();
  // Also restarts Bullet's sleep timer, so calling it on an awake body postpones its sleep.
  if (b && !isKinematic_) b->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  BodyState* b = Ready();
  return b && !isKinematic_ && b->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::DescribeType(Reflect::TypeBuilder<Rigidbody>& t) {
  t.Base<Component>();
  // Properties are bound to the setters, not the fields, so values set by reflection are clamped
  // and reach the world like direct calls.
  t.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass);
  t.Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag);
  t.Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
  t.Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
  t.Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
  t.Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints);
  t.Property("maxAngularVelocity", &Rigidbody::maxAngularVelocity, &Rigidbody::SetMaxAngularVelocity);
  t.Method("WakeUp", &Rigidbody::WakeUp);
  t.Method("Sleep", &Rigidbody::Sleep);
}

REGISTER_TYPE(Rigidbody)
