#pragma once
// Tweens a scene object's position, rotation (from Euler angles) or scale,
// local or in world space. `transform` names the object moved; its own
// object unless set.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "toolkit/tween/TweenBaseOf.h"

class TweenTransform : public TweenBaseOf<Vector3> {
 public:
  REFLECT_NESTED_ENUM(Property, int, Position = 0, Rotation = 1, Scale = 2)
  REFLECT_NESTED_ENUM(PositionType, int, Lerp = 0, Bezier = 1)
  REFLECT_NESTED_ENUM(RotationType, int, Quaternion = 0, Vector = 1)

  Handle<GameObject> transform;
  Property property = Property::Position;
  PositionType positionType = PositionType::Lerp;
  Vector3 control;
  RotationType rotationType = RotationType::Quaternion;
  bool slerp = false;
  bool worldSpace = false;

  using TweenBaseOf<Vector3>::Tween;

  static void DescribeType(Reflect::TypeBuilder<TweenTransform>& t);

 protected:
  void Awake() override;
  void Tween(float t) override;
};
