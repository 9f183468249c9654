#include "toolkit/tween/TransformTweens.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"

void TweenTransform::Awake() {
  if (!transformTarget.IsAssigned()) transformTarget = gameObject();
}

void TweenTransform::Tween(float t) {
  GameObject* g = transformTarget.Get();
  if (!g) return;
  Transform& tr = g->transform();
  t = Mathf::Clamp01(t);
  switch (property) {
    case Property::Position: {
      Vector3 p = from + (to - from) * t;
      if (positionType == PositionType::Bezier) {
        float u = 1.0f - t;
        p = from * (u * u) + control * (2.0f * u * t) + to * (t * t);
      }
      worldSpace ? tr.SetPosition(p) : tr.SetLocalPosition(p);
      break;
    }
    case Property::Rotation: {
      ::Quaternion r;
      if (rotationType == RotationType::Vector) {
        r = ::Quaternion::Euler(from + (to - from) * t);
      } else {
        ::Quaternion a = ::Quaternion::Euler(from), b = ::Quaternion::Euler(to);
        r = slerp ? ::Quaternion::Slerp(a, b, t) : ::Quaternion::Lerp(a, b, t);
      }
      worldSpace ? tr.SetRotation(r) : tr.SetLocalRotation(r);
      break;
    }
    case Property::Scale: tr.SetLocalScale(from + (to - from) * t); break;
  }
}

void TweenTransform::DescribeType(Reflect::TypeBuilder<TweenTransform>& t) {
  t.Base<TweenBaseOf<Vector3>>();
  t.Field("transform", &TweenTransform::transformTarget);
  t.Field("property", &TweenTransform::property);
  t.Field("positionType", &TweenTransform::positionType);
  t.Field("control", &TweenTransform::control);
  t.Field("rotationType", &TweenTransform::rotationType);
  t.Field("slerp", &TweenTransform::slerp);
  t.Field("worldSpace", &TweenTransform::worldSpace);
}

REGISTER_TYPE(TweenTransform)
