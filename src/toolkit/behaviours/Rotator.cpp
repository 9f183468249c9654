/*
 * Turns the object by a repeating call that OnEnable starts and OnDisable cancels.
 */
#include "toolkit/behaviours/Rotator.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/RepeatingCalls.h"

void Rotator::Rotate() {
  Transform& t = transform();
  // The angles are a step per call, not a speed: z = 6 every 0.0167 s makes about 359 degrees a
  // second.
  t.SetLocalEulerAngles(t.localEulerAngles() + Vector3(x, y, z));
}

void Rotator::OnEnable() {
  RepeatingCalls::Start(*this, 0.0f, kInterval, [this] { Rotate(); });
}

void Rotator::OnDisable() { RepeatingCalls::Cancel(*this); }

void Rotator::DescribeType(Reflect::TypeBuilder<Rotator>& t) {
  t.Base<Component>();
  t.Field("x", &Rotator::x);
  t.Field("y", &Rotator::y);
  t.Field("z", &Rotator::z);
  t.Method("Rotate", &Rotator::Rotate);
}

REGISTER_TYPE(Rotator)
