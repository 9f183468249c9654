/*
 * Turns an object toward a source by blending between two world rotations, one at rest and one
 * fully aimed. Awake settles the rest rotation before the late step first calls Apply, which then
 * recomputes the pose from it each time, so results do not build up over frames.
 */
#include "engine/animation/AimConstraint.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeBuilder.h"

void AnimationConstraint::SetWeight(float value) { weight_ = std::isnan(value) ? 0.0f : Mathf::Clamp01(value); }

void AnimationConstraint::DescribeType(Reflect::TypeBuilder<AnimationConstraint>& t) {
  t.Base<Component>();
  t.Property("weight", &AnimationConstraint::weight, &AnimationConstraint::SetWeight);
}

void AimConstraint::Awake() {
  if (restFromObject) rotationAtRest = transform().localEulerAngles();
}

void AimConstraint::Apply() {
  GameObject* s = source.Get();
  // Weight 0 leaves the frame's pose alone, while any higher weight blends from the rest rotation
  // instead.
  if (!s || weight() <= 0.0f) return;
  Transform& own = transform();
  const Vector3 toSource = s->transform().position() - own.position();
  if (toSource.sqrMagnitude() < 1e-12f || aimVector.sqrMagnitude() < 1e-12f) return;
  // The rotation that carries the local aim and up axes onto the direction
  // of the source and the world up.
  const Quaternion axes = Quaternion::LookRotation(aimVector, upVector);
  // The inverse first brings aimVector onto forward; the look rotation then carries forward onto
  // the source.
  const Quaternion aimed = Quaternion::LookRotation(toSource, worldUpVector) * Quaternion::Inverse(axes);
  const Transform* parent = own.parent();
  // The rest angles are local, so the parent's current rotation makes them comparable with the
  // world-space aim.
  const Quaternion rest = (parent ? parent->rotation() : Quaternion::identity()) * Quaternion::Euler(rotationAtRest);
  own.SetRotation(Quaternion::Slerp(rest, aimed, weight()));
}

void AimConstraint::DescribeType(Reflect::TypeBuilder<AimConstraint>& t) {
  t.Base<AnimationConstraint>();
  t.Field("source", &AimConstraint::source);
  t.Field("aimVector", &AimConstraint::aimVector);
  t.Field("upVector", &AimConstraint::upVector);
  t.Field("worldUpVector", &AimConstraint::worldUpVector);
  t.Field("rotationAtRest", &AimConstraint::rotationAtRest);
  t.Field("restFromObject", &AimConstraint::restFromObject);
}

REGISTER_TYPE(AnimationConstraint)
REGISTER_TYPE(AimConstraint)
