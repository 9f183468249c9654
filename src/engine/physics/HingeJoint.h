#pragma once
// Lets the two bodies turn about the joint's axis through its anchor only,
// optionally within limits and driven by a motor. Angles are degrees; the
// angle is 0 in the pose the joint started in and grows with the turn of the
// own body about the axis (Quaternion::AngleAxis sense) relative to the
// connected one.
#include "engine/physics/Joint.h"

struct JointLimits {
  float min = 0.0f;  // degrees, -180..180
  float max = 0.0f;
  bool operator==(const JointLimits&) const = default;
  static void DescribeType(Reflect::TypeBuilder<JointLimits>& t);
};

struct JointMotor {
  float targetVelocity = 0.0f;  // degrees per second
  float force = 0.0f;           // the most torque it may use
  bool operator==(const JointMotor&) const = default;
  static void DescribeType(Reflect::TypeBuilder<JointMotor>& t);
};

class HingeJoint final : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool value);
  JointLimits limits() const { return limits_; }
  void SetLimits(const JointLimits& limits);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool value);
  JointMotor motor() const { return motor_; }
  void SetMotor(const JointMotor& motor);

  // Current angle in degrees and its rate in degrees per second; 0 while the
  // joint is not built.
  float angle() const;
  float velocity() const;

  static void DescribeType(Reflect::TypeBuilder<HingeJoint>& t);

 private:
  bool useLimits_ = false;
  JointLimits limits_;
  bool useMotor_ = false;
  JointMotor motor_;
};
