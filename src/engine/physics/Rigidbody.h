#pragma once
// A body moved by physics. Its shape is the colliders on its object and on
// children that have no nearer body; its mass is spread over their volume,
// which also gives its centre of mass unless one is set. After every step a
// moving body writes its pose to its transform; moving the transform from
// game code teleports it.
//
// A kinematic body is moved only by game code (MovePosition and
// MoveRotation, or its transform) and pushes moving bodies without being
// pushed. Forces on a kinematic, disabled or inactive body are ignored.
//
// Angular velocities are in radians per second about world axes (the turn
// follows Quaternion::AngleAxis), torques in the same sense.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"

struct BodyState;

class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);  // copies the settings and velocities
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);  // kept at 1e-7 or above
  // Linear and angular drag: each step the velocity is divided by
  // (1 + drag * dt).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  // Radians per second; faster turns are slowed to it after each step.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float value);

  // In the object's local space (not scaled); follows the colliders until set.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(const Vector3& localPoint);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  Vector3 velocity() const;
  void SetVelocity(const Vector3& velocity);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& angularVelocity);
  // Velocity of the body's material at a world point.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // The body's pose as physics has it (the object's pivot, not the centre
  // of mass). Setting it teleports the body and its transform at once.
  Vector3 position() const;
  void SetPosition(const Vector3& position);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& rotation);
  // Moves the body at the next step: a kinematic body sweeps there (and
  // pushes what is in the way), a moving body is teleported there.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
  // A force through a world point: it also turns the body about its centre
  // of mass.
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  // A push away from `explosionPosition`: along the line from it to the
  // centre of mass, with the point it is measured from lowered by
  // `upwardsModifier` (which lifts what it pushes). The strength falls
  // linearly from `explosionForce` at the centre to 0 at `explosionRadius`,
  // by the distance to the nearest point of the body's colliders (or its
  // centre of mass when it has none); a body beyond the radius is not
  // touched. A radius of 0 pushes with the full force at any distance.
  void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  // A sleeping body stops and is skipped by the step until something wakes
  // it (a force, a velocity, a contact with a moving body, WakeUp). A body
  // not yet in the world is only marked: it joins asleep, with the others
  // put to sleep meanwhile, at the next flush (any read flushes first).
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  BodyState* physicsState() const { return state_; }

  static void DescribeType(Reflect::TypeBuilder<Rigidbody>& t);

 protected:
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  // The body with its colliders in place, or null while not enabled.
  BodyState* Ready() const;
  void SettingsChanged();

  BodyState* state_ = nullptr;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool customCenterOfMass_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float maxAngularVelocity_ = 7.0f;
  Vector3 centerOfMass_;
  // Kept while the body is not in the world, handed over when it enters.
  Vector3 velocity_;
  Vector3 angularVelocity_;
};
