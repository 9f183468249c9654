#pragma once
// Tweens of scene transforms: position, rotation or scale in world or
// local space (TweenTransform, with Bezier paths and rotations on the
// shorter arc), the obsolete TweenTargetTransform, and a position on a
// quadratic Bezier curve (TweenPositionBezier). Rotations are Euler angles
// in degrees; angles read back lie in 0..360.
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "toolkit/tween/TweenBaseOf.h"
#include "engine/reflect/ReflectExtern.h"

class TweenTransform : public TweenBaseOf<Vector3> {
 public:
  REFLECT_NESTED_ENUM(Property, int, Position = 0, Rotation = 1, Scale = 2)
  REFLECT_NESTED_ENUM(PositionType, int, Lerp = 0, Bezier = 1)
  REFLECT_NESTED_ENUM(RotationType, int, Quaternion = 0, Vector = 1)

  // Authored as "transform": the object whose transform is moved (the own
  // one when unset).
  Handle<GameObject> transformTarget;
  Property property = Property::Position;
  PositionType positionType = PositionType::Lerp;
  Vector3 control;
  RotationType rotationType = RotationType::Quaternion;
  bool slerp = false;
  bool worldSpace = false;

  using TweenBaseOf<Vector3>::Tween;
  // From the current value.
  void TweenTo(const Vector3& tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  void TweenTo(const ::Quaternion& tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  void Tween(const ::Quaternion& tweenFrom, const ::Quaternion& tweenTo, bool resetToBeginning = true,
             Direction direction = Direction::Forward);
  // The property as it stands now.
  Vector3 Current() const;

  static void DescribeType(Reflect::TypeBuilder<TweenTransform>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
  void Tween(float t) override;
};

// Obsolete: TweenTransform does all of this. Rotations are written as the
// quaternion of the angles, always by normalised linear interpolation.
class TweenTargetTransform : public TweenBaseOf<Vector3> {
 public:
  REFLECT_NESTED_ENUM(Property, int, Position = 0, Rotation = 1, Scale = 2)
  REFLECT_NESTED_ENUM(RotationType, int, Quaternion = 0, Vector = 1)

  Handle<GameObject> target;
  Property property = Property::Position;
  bool worldSpace = false;
  RotationType rotationType = RotationType::Quaternion;

  using TweenBaseOf<Vector3>::Tween;
  static void DescribeType(Reflect::TypeBuilder<TweenTargetTransform>& t);

 protected:
  void OnValidate() override;
  void Tween(float t) override;
};

// Its own object's position on the quadratic Bezier curve from `from`
// through `control` to `to`.
class TweenPositionBezier : public TweenBase {
 public:
  Vector3 from;
  Vector3 control;
  Vector3 to;
  bool worldSpace = false;

  using TweenBase::Tween;
  // From the current position.
  void TweenTo(const Vector3& tweenTo, const Vector3& tweenControl, bool resetToBeginning = true,
               Direction direction = Direction::Forward);
  void Tween(const Vector3& tweenFrom, const Vector3& tweenControl, const Vector3& tweenTo,
             bool resetToBeginning = true, Direction direction = Direction::Forward);

  static void DescribeType(Reflect::TypeBuilder<TweenPositionBezier>& t);

 protected:
  void Tween(float t) override;
};

REFLECT_EXTERN(TweenTransform)
