#pragma once
// Small components that move or tune a physical body. Their per-step work
// runs in the physics step, with its fixed step length.
#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "toolkit/behaviours/RigidbodyBehaviour.h"

// Moves at a fixed velocity and turns at a fixed angular velocity (degrees
// per second, about its own axes), through the body's kinematic moves or,
// without `useRigidbody` (or without a body), by setting the transform. A
// zero velocity touches nothing, so other movers of the body keep control.
class KinematicRigidbodyPhysics : public RigidbodyBehaviour {
 public:
  Vector3 velocity;
  Vector3 angularVelocity;
  bool useRigidbody = true;

  static void DescribeType(Reflect::TypeBuilder<KinematicRigidbodyPhysics>& t);

 protected:
  void FixedUpdate() override;
};

// Cuts the body's speed to `maxSpeed`, keeping its direction.
class VelocityLimiter : public RigidbodyBehaviour {
 public:
  float maxSpeed = 1.0f;

  static void DescribeType(Reflect::TypeBuilder<VelocityLimiter>& t);

 protected:
  void FixedUpdate() override;
};

// Turns the body back upright with a torque that ignores its mass.
class UprightForce : public Component {
 public:
  float uprightTorque = 100.0f;
  Handle<Rigidbody> rigidbody;  // found at creation

  static void DescribeType(Reflect::TypeBuilder<UprightForce>& t);

 protected:
  void Awake() override;
  void FixedUpdate() override;
};

// Sets the drag of the object's body once it has one (checked each frame).
class ConfigureRigidbody : public Component {
 public:
  float drag = 0.0f;
  float angularDrag = 0.0f;

  static void DescribeType(Reflect::TypeBuilder<ConfigureRigidbody>& t);

 protected:
  void Start() override;

 private:
  Routine WaitForBody();
};

// Gives a non-kinematic body its start velocities; a zero one is left out.
class RigidbodyInitializer : public Component {
 public:
  Vector3 velocity;
  Vector3 angularVelocity;

  static void DescribeType(Reflect::TypeBuilder<RigidbodyInitializer>& t);

 protected:
  void Start() override;
};
