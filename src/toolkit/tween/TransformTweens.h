#pragma once
// Tweens a scene object's position, rotation (from Euler angles) or scale,
// local or in world space. (A first cut of what the restless rotation
// needs; the full set of property tweens replaces it.)
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "toolkit/tween/TweenBaseOf.h"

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

  static void DescribeType(Reflect::TypeBuilder<TweenTransform>& t);

 protected:
  void Awake() override;
  void Tween(float t) override;
};
