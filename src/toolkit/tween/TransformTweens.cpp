/*
 * Moves, turns and scales objects by tween. Positions, angles and scales all travel as Vector3, so
 * one Read and one Write serve them, choosing by Kind and by world or local space. TweenTransform
 * reads the target's present value in TweenTo, then blends and writes at each sample;
 * TweenTargetTransform does the same sampling on an explicit target but writes rotations as
 * quaternions. TweenPositionBezier moves only its own object and carries a control point beside
 * its two ends.
 */
#include "toolkit/tween/TransformTweens.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "foundation/util/Helpers.h"
#include "toolkit/tween/TweenLerp.h"

namespace {

// The tweens' `property` values are cast straight to this enum, so the numbers here must stay in
// step with theirs.
enum class Kind { Position = 0, Rotation = 1, Scale = 2 };

Vector3 Read(const Transform& t, Kind kind, bool world) {
  switch (kind) {
    case Kind::Position: return world ? t.position() : t.localPosition();
    case Kind::Rotation: return world ? t.eulerAngles() : t.localEulerAngles();
    case Kind::Scale: return world ? t.lossyScale() : t.localScale();
  }
  // Reached only when a value outside the three kinds was cast to Kind.
  return {};
}

// A world scale is met through the local scale, divided by the parent's
// world scale: detaching and re-attaching would move the object to the end
// of its siblings, and sibling order matters to layouts.
Vector3 LocalScaleFor(const Transform& t, const Vector3& world) {
  const Transform* parent = t.parent();
  if (!parent) return world;
  const Vector3 p = parent->lossyScale();
  const Vector3 kept = t.localScale();
  // A parent axis of zero or non-finite scale cannot be divided by, so that axis keeps its present
  // local scale. Otherwise a wanted world scale of 6 under a parent scaled by 2 gives a local
  // scale of 3.
  auto axis = [](float w, float ps, float k) { return ps != 0.0f && std::isfinite(ps) ? w / ps : k; };
  return {axis(world.x, p.x, kept.x), axis(world.y, p.y, kept.y), axis(world.z, p.z, kept.z)};
}

void Write(Transform& t, Kind kind, bool world, const Vector3& v) {
  switch (kind) {
    case Kind::Position:
      if (world)
        t.SetPosition(v);
      else
        t.SetLocalPosition(v);
      break;
    case Kind::Rotation:
      if (world)
        t.SetEulerAngles(v);
      else
        t.SetLocalEulerAngles(v);
      break;
    // The parent's scale is read anew at each write, so a parent that changes size during the
    // tween is allowed for.
    case Kind::Scale: t.SetLocalScale(world ? LocalScaleFor(t, v) : v); break;
  }
}

// Angles through a quaternion and back: normalised to 0..360.
Vector3 Normalised(const Vector3& angles) { return Quaternion::Euler(angles).eulerAngles(); }

}  // namespace

// ---- TweenTransform ----------------------------------------------------------

void TweenTransform::Awake() {
  if (!transformTarget) transformTarget = gameObject();
}

void TweenTransform::OnValidate() {
  // An assigned target passes silently; an empty one is reported and then replaced by the own
  // object, as in Awake.
  if (transformTarget) return;
  Log::Warning("Missing transform detected while validating {0}'s TweenTransform", gameObject()->name());
  transformTarget = gameObject();
}

Vector3 TweenTransform::Current() const {
  const GameObject* g = transformTarget.Get();
  // With no target the start is the zero vector, also for scale.
  return g ? Read(g->transform(), static_cast<Kind>(property), worldSpace) : Vector3();
}

void TweenTransform::TweenTo(const Vector3& tweenTo, bool resetToBeginning, Direction direction) {
  Tween(Current(), tweenTo, resetToBeginning, direction);
}

void TweenTransform::TweenTo(const ::Quaternion& tweenTo, bool resetToBeginning, Direction direction) {
  // The target angles come out of a quaternion, so the current ones take the same route and both
  // ends use the same range. An angle of -90 about one axis, for example, becomes 270.
  Tween(Normalised(Current()), tweenTo.eulerAngles(), resetToBeginning, direction);
}

void TweenTransform::Tween(const ::Quaternion& tweenFrom, const ::Quaternion& tweenTo, bool resetToBeginning,
                           Direction direction) {
  Tween(tweenFrom.eulerAngles(), tweenTo.eulerAngles(), resetToBeginning, direction);
}

void TweenTransform::Tween(float t) {
  // Most tweens move their own object, which lives as long as they do: no
  // lookup of the handle then.
  GameObject* g = transformTarget.id() == gameObject()->id() ? gameObject() : transformTarget.Get();
  if (!g) return;
  // The clamp holds for every branch below, so progress outside 0..1 stops at the ends instead of
  // passing them.
  t = Mathf::Clamp01(t);
  Transform& tr = g->transform();
  // World positions need Write, and curves need the control point, so neither may take this
  // shortcut.
  if (property == Property::Position && positionType == PositionType::Lerp && !worldSpace) {
    tr.SetLocalPosition(from + (to - from) * t);  // the common case, without the general path
    return;
  }
  Vector3 v;
  // `positionType` counts only for positions and `rotationType` only for rotations. Scales, and
  // rotations set to be blended as plain angles, fall through to the last branch.
  if (property == Property::Position && positionType == PositionType::Bezier) {
    v = Helpers::Bezier(from, control, to, t, true);
  } else if (property == Property::Rotation && rotationType == RotationType::Quaternion) {
    const ::Quaternion qf = ::Quaternion::Euler(from), qt = ::Quaternion::Euler(to);
    // The blended quaternion is turned back into angles because Write takes a Vector3 for every
    // kind.
    v = (slerp ? ::Quaternion::Slerp(qf, qt, t) : ::Quaternion::Lerp(qf, qt, t)).eulerAngles();
  } else {
    v = TweenLerp::Of(from, to, t);
  }
  Write(tr, static_cast<Kind>(property), worldSpace, v);
}

void TweenTransform::DescribeType(Reflect::TypeBuilder<TweenTransform>& t) {
  t.Base<TweenBaseOf<Vector3>>();
  // The described name differs from the member's, so a lookup by name must use "transform".
  t.Field("transform", &TweenTransform::transformTarget);
  t.Field("property", &TweenTransform::property);
  t.Field("positionType", &TweenTransform::positionType);
  t.Field("control", &TweenTransform::control);
  t.Field("rotationType", &TweenTransform::rotationType);
  t.Field("slerp", &TweenTransform::slerp);
  t.Field("worldSpace", &TweenTransform::worldSpace);
}

// ---- TweenTargetTransform ------------------------------------------------------

void TweenTargetTransform::OnValidate() {
  Log::Warning("The obsolete TweenTargetTransform is still on {0}; TweenTransform replaces it", gameObject()->name());
}

// Here t is passed on as given; unlike TweenTransform, this method does not clamp it.
void TweenTargetTransform::Tween(float t) {
  GameObject* g = target.Get();
  if (!g) return;
  Transform& tr = g->transform();
  if (property != Property::Rotation) {
    Write(tr, static_cast<Kind>(property), worldSpace, TweenLerp::Of(from, to, t));
    return;
  }
  // Both ways of blending end in a quaternion, which is set directly below without a trip back
  // through angles.
  const ::Quaternion q = rotationType == RotationType::Quaternion
                             ? ::Quaternion::Lerp(::Quaternion::Euler(from), ::Quaternion::Euler(to), t)
                             : ::Quaternion::Euler(TweenLerp::Of(from, to, t));
  if (worldSpace)
    tr.SetRotation(q);
  else
    tr.SetLocalRotation(q);
}

void TweenTargetTransform::DescribeType(Reflect::TypeBuilder<TweenTargetTransform>& t) {
  t.Base<TweenBaseOf<Vector3>>();
  t.Field("target", &TweenTargetTransform::target);
  t.Field("property", &TweenTargetTransform::property);
  t.Field("worldSpace", &TweenTargetTransform::worldSpace);
  t.Field("rotationType", &TweenTargetTransform::rotationType);
}

// ---- TweenPositionBezier -------------------------------------------------------

void TweenPositionBezier::TweenTo(const Vector3& tweenTo, const Vector3& tweenControl, bool resetToBeginning,
                                  Direction direction) {
  const Transform& own = transform();
  // The start is read in the same space that the samples are written in; mixing the two would make
  // an object under a moved parent jump at the first sample.
  Tween(worldSpace ? own.position() : own.localPosition(), tweenControl, tweenTo, resetToBeginning, direction);
}

void TweenPositionBezier::Tween(const Vector3& tweenFrom, const Vector3& tweenControl, const Vector3& tweenTo,
                                bool resetToBeginning, Direction direction) {
  // All three points are stored before Play, so any sample taken from there on uses the new curve.
  from = tweenFrom;
  control = tweenControl;
  to = tweenTo;
  Play(resetToBeginning, direction);
}

void TweenPositionBezier::Tween(float t) {
  Write(transform(), Kind::Position, worldSpace, Helpers::Bezier(from, control, to, t, true));
}

void TweenPositionBezier::DescribeType(Reflect::TypeBuilder<TweenPositionBezier>& t) {
  // The base described is TweenBase, not TweenBaseOf, so `from` and `to` have to be listed here
  // along with the control point.
  t.Base<TweenBase>();
  t.Field("from", &TweenPositionBezier::from);
  t.Field("control", &TweenPositionBezier::control);
  t.Field("to", &TweenPositionBezier::to);
  t.Field("worldSpace", &TweenPositionBezier::worldSpace);
}

REGISTER_TYPE(TweenTransform)
REGISTER_TYPE(TweenTargetTransform)
REGISTER_TYPE(TweenPositionBezier)

REFLECT_INSTANTIATE(TweenTransform)
