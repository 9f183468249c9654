/*
 * Turns the distance moved since the last physics step into a speed and writes it, scaled, to the
 * modifier's strength, with an angle for uniform forces on request; OnEnable sets the position
 * that the first step compares with.
 */
#include "water/hydrix/HydrixModifierSpeed.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace HYDRIX {

void HydrixModifierSpeed::OnEnable() {
  modifier_ = GetComponent<HydrixModifier>();
  // Taken afresh, so that a move made while disabled does not count as one fast step.
  lastPosition_ = transform().position();
}

void HydrixModifierSpeed::FixedUpdate() {
  const Vector3 position = transform().position();
  const Vector3 delta = lastPosition_ - position;
  const float step = Time::fixedDeltaTime();
  const float speed = step > 0.0f ? delta.magnitude() / step : 0.0f;
  // With speedMax 10 and strength 2, a speed of 5 gives weight 0.5 and strength 1; a speedMax of 0
  // gives 0 instead of dividing by it.
  float w = speedMax == 0.0f ? 0.0f : speed / speedMax;
  if (clamp) w = std::clamp(w, 0.0f, 1.0f);
  if (HydrixModifier* m = modifier_.Get()) {
    if (rotation != RotationType::None && m->mode == ModeType::AddForceUniform) {
      // Along the motion, from the Z axis towards the X axis.
      float radians = std::atan2(delta.x, delta.z) + std::numbers::pi_v<float>;
      // delta points backwards, hence the half turn above: a step along +X gives -90 + 180 = 90
      // degrees.
      if (rotation == RotationType::LocalDelta) {
        const Vector3 forward = transform().forward();
        radians -= std::atan2(forward.x, forward.z);
      }
      m->angle = radians * 180.0f / std::numbers::pi_v<float>;
    }
    m->strength = w * strength;
  }
  lastPosition_ = position;
  lastSpeed_ = speed;
}

void HydrixModifierSpeed::DescribeType(Reflect::TypeBuilder<HydrixModifierSpeed>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixModifierSpeed");
  t.RequireComponent<HydrixModifier>();
  t.Field("speedMax", &HydrixModifierSpeed::speedMax);
  t.Field("strength", &HydrixModifierSpeed::strength);
  t.Field("clamp", &HydrixModifierSpeed::clamp);
  t.Field("rotation", &HydrixModifierSpeed::rotation);
}

}  // namespace HYDRIX
