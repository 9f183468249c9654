/*
 * Moves a rigid body by what its water probes measured. Each physics step gathers the probes that
 * have a sample, weights them by strength and applies buoyancy and drag at each probe's position.
 * The loop also builds a wetness factor and a mean surface normal, which then drive the spin
 * damping and the uprighting torque. The body is looked up in OnEnable only, and without one, or
 * without a sampled probe, the step does nothing.
 */
#include "water/hydrix/HydrixFloat.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "water/records/HydrixSample.h"

namespace HYDRIX {

void HydrixFloat::OnEnable() { body_ = gameObject()->GetComponent<Rigidbody>(); }

void HydrixFloat::ResetSamples() {
  samples.clear();
  for (HydrixSample* s : gameObject()->GetComponentsInChildren<HydrixSample>(true)) samples.emplace_back(s);
}

std::vector<float> HydrixFloat::Weights(const std::vector<const HydrixSample*>& sampled) {
  float sum = 0.0f;
  for (const HydrixSample* s : sampled) sum += std::max(s->strength, 0.0f);
  std::vector<float> w;
  w.reserve(sampled.size());
  // Strengths of 3, 1 and -2 give 0.75, 0.25 and 0. If no strength is positive the sum is 0, but
  // then the division is not reached.
  for (const HydrixSample* s : sampled) w.push_back(s->strength > 0.0f ? s->strength / sum : 0.0f);
  return w;
}

void HydrixFloat::FixedUpdate() {
  Rigidbody* body = body_.Get();
  if (!body) return;
  std::vector<const HydrixSample*> sampled;
  for (const auto& h : samples)
    if (const HydrixSample* s = h.Get(); s && s->sampled) sampled.push_back(s);
  // Counts probes of zero strength too, which still enlarge the divisor of m below.
  const size_t n = sampled.size();
  if (n == 0) return;
  const std::vector<float> weights = Weights(sampled);
  const Vector3 g = Physics::gravity();
  float m = 0.0f;
  Vector3 normal;
  for (size_t i = 0; i < n; ++i) {
    const HydrixSample& s = *sampled[i];
    if (!(s.strength > 0.0f)) continue;
    const float w = weights[i];
    const Vector3 p = s.transform().position();
    Vector3 f;
    // Opposes gravity: a buoyancy of 1.5 on fully submerged, overlapping probes adds up to 1.5
    // times gravity, upwards.
    if (buoyancy != 0.0f) f = g * -buoyancy;
    const float submersion = s.Submersion();
    m += w * submersion * s.overlap;
    // Drag acts on the velocity relative to the water. With fluidDrag at 1 the body is drawn along
    // with the flow, and at 0 it is braked as if the water stood still.
    if (drag != 0.0f) f = f - (body->GetPointVelocity(p) - s.fluidVelocity * fluidDrag) * drag;
    body->AddForceAtPosition(f * (submersion * s.overlap * w), p, ForceMode::Acceleration);
    normal = normal + s.fluidNormal * w;
  }
  // Kept as the game has it: the weights already sum to 1, and m is divided
  // by the probe count again, so drag weakens as probes are added.
  m /= static_cast<float>(n);
  // The exponential factor stays positive, so a long step or a strong drag cannot reverse the
  // spin. angularDrag enters squared: doubling it makes the decay rate four times as large.
  if (angularDrag != 0.0f)
    body->SetAngularVelocity(body->angularVelocity() *
                             std::exp(-Time::fixedDeltaTime() * m * angularDrag * angularDrag));
  if (torque != 0.0f) {
    const bool world = torqueMode == TorqueType::WorldUp || torqueMode == TorqueType::WorldUpBidirectional;
    Vector3 target = world ? Vector3(0, 1, 0) : normal;
    const Vector3 up = transform().up();
    const bool both = torqueMode == TorqueType::WorldUpBidirectional || torqueMode == TorqueType::NormalUpBidirectional;
    // The bidirectional modes accept an upside-down pose: the target is flipped to the side the
    // body already leans to, so the turn is at most 90 degrees.
    if (both && Vector3::Dot(up, target) < 0.0f) target = target * -1.0f;
    const Quaternion q = Quaternion::FromToRotation(up, target);
    // The vector part of the quaternion is the turn axis times the sine of half the angle, so the
    // torque vanishes when aligned and has length 0.5 at a tilt of 60 degrees, before scaling.
    body->AddTorque(Vector3(q.x, q.y, q.z) * (m * torque), ForceMode::Acceleration);
  }
}

void HydrixFloat::DescribeType(Reflect::TypeBuilder<HydrixFloat>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixFloat");
  t.Field("samples", &HydrixFloat::samples);
  t.Field("buoyancy", &HydrixFloat::buoyancy);
  t.Field("drag", &HydrixFloat::drag);
  t.Field("fluidDrag", &HydrixFloat::fluidDrag);
  t.Field("angularDrag", &HydrixFloat::angularDrag);
  t.Field("torque", &HydrixFloat::torque);
  t.Field("torqueMode", &HydrixFloat::torqueMode);
}

}  // namespace HYDRIX
