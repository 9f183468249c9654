#pragma once
// Ties the Rigidbody on the joint's object to `connectedBody` (or to its
// place in the world when that is empty). `anchor` is the tie point in the
// object's local space; the connected anchor is the same point in the
// connected body's local space, taken from the pose at the moment the joint
// starts when autoConfigureConnectedAnchor is on.
//
// A joint whose force or torque exceeds its break limit at a step breaks:
// OnBreak is raised with the force after that step and the joint component
// is destroyed.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

class Rigidbody;
namespace Reflect {
template <class T>
class TypeBuilder;
}
struct JointState;

class Joint : public Component {
 public:
  Joint() = default;
  Joint(const Joint& other);  // copies the settings; the copy builds its own tie
  ~Joint() override;

  Rigidbody* connectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* body);
  Vector3 anchor() const { return anchor_; }
  void SetAnchor(const Vector3& localPoint);
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vector3& point);
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool value);
  // Local axis of the joint (the hinge's axis).
  Vector3 axis() const { return axis_; }
  void SetAxis(const Vector3& localAxis);
  float breakForce() const { return breakForce_; }
  void SetBreakForce(float force);
  float breakTorque() const { return breakTorque_; }
  void SetBreakTorque(float torque);
  // Whether the two tied bodies still collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool value);

  // What the joint applied to its own body at the last step.
  Vector3 currentForce() const { return currentForce_; }
  Vector3 currentTorque() const { return currentTorque_; }

  Event<float> OnBreak;

  JointState* physicsState() const { return state_; }

  static void DescribeType(Reflect::TypeBuilder<Joint>& t);

 protected:
  void OnEnable() final;
  void OnDisable() final;
  // Settings changed: the tie is rebuilt before the next step.
  void SettingsChanged();

 private:
  friend class PhysicsWorld;
  JointState* state_ = nullptr;
  Handle<Rigidbody> connectedBody_;
  Vector3 anchor_;
  Vector3 connectedAnchor_;
  Vector3 axis_ = Vector3::right();
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();
  bool autoConfigureConnectedAnchor_ = true;
  bool enableCollision_ = false;
  Vector3 currentForce_;
  Vector3 currentTorque_;
};

// Holds the two bodies in their relative pose of the moment it starts.
class FixedJoint final : public Joint {
 public:
  static void DescribeType(Reflect::TypeBuilder<FixedJoint>& t);
};
