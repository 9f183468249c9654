#pragma once
// Tweens that move physics bodies. They only request moves (move-to-
// position, move-to-rotation); the physics engine carries them out at its
// next step. TweenVehiclePosition drives a truck over uneven ground: each
// sample casts one ray down onto the terrain and pitches the body with the
// slope along its heading.
#include <array>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "toolkit/tween/TweenBaseOf.h"

class Rigidbody;

class TweenRigidbody : public TweenBaseOf<Vector3> {
 public:
  REFLECT_NESTED_ENUM(Property, int, Position = 0, Rotation = 1)
  REFLECT_NESTED_ENUM(RotationType, int, Quaternion = 0, Vector = 1)

  Property property = Property::Position;
  RotationType rotationType = RotationType::Quaternion;

  using TweenBaseOf<Vector3>::Tween;
  void TweenTo(const Vector3& tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  void TweenTo(const ::Quaternion& tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  void Tween(const ::Quaternion& tweenFrom, const ::Quaternion& tweenTo, bool resetToBeginning = true,
             Direction direction = Direction::Forward);
  Rigidbody* Body();

  static void DescribeType(Reflect::TypeBuilder<TweenRigidbody>& t);

 protected:
  void Tween(float t) override;

 private:
  Vector3 Current();
  Handle<Rigidbody> backing_;
};

class TweenVehiclePosition : public TweenBaseOf<Vector3> {
 public:
  // Rays start this far above the straight line and reach this far.
  static constexpr float kRaise = 5.0f;
  static constexpr float kReach = 10.0f;

  using TweenBaseOf<Vector3>::Tween;
  // Drives from the body's position to `to` with the heading `heading`;
  // always from the start, forward.
  void TweenTo(const Vector3& to, const ::Quaternion& heading);
  Rigidbody* Body();
  const ::Quaternion& rotation() const { return rotation_; }

  static void DescribeType(Reflect::TypeBuilder<TweenVehiclePosition>& t);

 protected:
  void Tween(float t) override;

 private:
  Handle<Rigidbody> rigidbody_;
  ::Quaternion rotation_;
  std::array<RaycastHit, 1> hitInfo_{};  // the one-hit buffer, reused by every cast
};
