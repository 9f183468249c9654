/*
 * Turns tween progress into rigidbody moves through MovePosition and MoveRotation. TweenRigidbody
 * blends either a position or Euler angles, and its quaternion overloads convert to angles before
 * joining the common path. TweenVehiclePosition blends a position, drops it onto the terrain and
 * tilts its fixed heading to the slope. Both look up their body on first need and do nothing per
 * step without one.
 */
#include "toolkit/tween/PhysicsTweens.h"

#include <span>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Extensions.h"
#include "toolkit/tween/TweenLerp.h"

// ---- TweenRigidbody ----------------------------------------------------------

Rigidbody* TweenRigidbody::Body() {
  // The search is repeated as long as the handle is empty, so a body added later is still found.
  if (!backing_) backing_ = GetComponent<Rigidbody>();
  return backing_.Get();
}

Vector3 TweenRigidbody::Current() {
  Rigidbody* body = Body();
  if (!body) return {};
  return property == Property::Position ? body->position() : body->rotation().eulerAngles();
}

void TweenRigidbody::TweenTo(const Vector3& tweenTo, bool resetToBeginning, Direction direction) {
  Tween(Current(), tweenTo, resetToBeginning, direction);
}

void TweenRigidbody::TweenTo(const ::Quaternion& tweenTo, bool resetToBeginning, Direction direction) {
  // The current angles take a round trip through a quaternion, so both ends come in the form that
  // eulerAngles yields.
  Tween(::Quaternion::Euler(Current()).eulerAngles(), tweenTo.eulerAngles(), resetToBeginning, direction);
}

void TweenRigidbody::Tween(const ::Quaternion& tweenFrom, const ::Quaternion& tweenTo, bool resetToBeginning,
                           Direction direction) {
  Tween(tweenFrom.eulerAngles(), tweenTo.eulerAngles(), resetToBeginning, direction);
}

void TweenRigidbody::Tween(float t) {
  Rigidbody* body = Body();
  if (!body) return;
  if (property == Property::Position) {
    body->MovePosition(TweenLerp::Of(from, to, t));
    return;
  }
  // Blending angles number by number from 350 to 10 passes 180 halfway; the quaternion branch
  // blends the orientations instead.
  const Vector3 angles = rotationType == RotationType::Quaternion
                             ? ::Quaternion::Lerp(::Quaternion::Euler(from), ::Quaternion::Euler(to), t).eulerAngles()
                             : TweenLerp::Of(from, to, t);
  body->MoveRotation(::Quaternion::Euler(angles));
}

void TweenRigidbody::DescribeType(Reflect::TypeBuilder<TweenRigidbody>& t) {
  t.Base<TweenBaseOf<Vector3>>();
  t.Field("property", &TweenRigidbody::property);
  t.Field("rotationType", &TweenRigidbody::rotationType);
}

// ---- TweenVehiclePosition ------------------------------------------------------

Rigidbody* TweenVehiclePosition::Body() {
  if (!rigidbody_) rigidbody_ = GetComponent<Rigidbody>();
  return rigidbody_.Get();
}

void TweenVehiclePosition::TweenTo(const Vector3& to, const ::Quaternion& heading) {
  // Set before the tween starts, because each step builds the body's rotation from it.
  rotation_ = heading;
  Rigidbody* body = Body();
  Tween(body ? body->position() : from, to, true, Direction::Forward);
}

void TweenVehiclePosition::Tween(float t) {
  Rigidbody* body = Body();
  if (!body) return;
  const Vector3 p = TweenLerp::Of(from, to, t);
  const LayerMask terrain = Constants::LayerMasks::Get(Constants::Layers::Terrain);
  // The ray starts above the blended point, so ground somewhat higher than the path is found too.
  // The member buffer is reused from step to step.
  const int hits =
      Physics::RaycastNonAlloc(p + Vector3::up() * kRaise, Vector3::down(), std::span(hitInfo_), kReach, terrain);
  // Off the terrain the body follows the plain path and its rotation is left as it is.
  if (hits == 0) {
    body->MovePosition(p);
    return;
  }
  const RaycastHit& hit = hitInfo_[0];
  // The ground point replaces the blended height.
  body->MovePosition(hit.point);
  // Only the slope along the heading tilts the body.
  const Vector3 n = Extensions::Flattened(hit.normal, rotation_ * Vector3::right(), false);
  // Written as a negation so that a NaN length also ends up here.
  if (!(n.sqrMagnitude() > 1e-12f)) {
    body->MoveRotation(rotation_);  // a normal along the right axis: nothing to pitch by
    return;
  }
  // The heading is applied first and the tilt second. On level ground the tilt is the identity; a
  // 30° climb along the heading pitches the body by 30°.
  body->MoveRotation(::Quaternion::FromToRotation(Vector3::up(), n) * rotation_);
}

void TweenVehiclePosition::DescribeType(Reflect::TypeBuilder<TweenVehiclePosition>& t) {
  t.Base<TweenBaseOf<Vector3>>();
}

REGISTER_TYPE(TweenRigidbody)
REGISTER_TYPE(TweenVehiclePosition)
