/*
 * Holds a point probe of the water and the list of enabled probes. A probe enters the list in
 * OnEnable and leaves it in OnDisable; HandleSamples later unpacks five texels into its fields.
 * Submersion works from the probe's current position and the fluid height, so it can change
 * between samples.
 */
#include "water/records/HydrixSample.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/KestovHelper.h"

namespace HYDRIX {

namespace {
// A static inside a function is built at first use, so the list exists whichever caller comes
// first. It holds plain pointers and owns none of the probes.
std::vector<HydrixSample*>& List() {
  static std::vector<HydrixSample*> list;
  return list;
}
}  // namespace

// This is the live list, not a copy: enabling or disabling a probe while walking it invalidates
// the iterators.
const std::vector<HydrixSample*>& HydrixSample::Instances() { return List(); }

HydrixSimulation* HydrixSample::Simulation() const { return simulation.Get(); }
void HydrixSample::SetSimulation(HydrixSimulation* s) { simulation = s; }

void HydrixSample::OnEnable() {
  HydrixManager::EnsureThisComponentExists();
  List().push_back(this);
}

void HydrixSample::OnDisable() { std::erase(List(), this); }

// The submerged share of a span of radius r around y, for a surface at s: 0 when y is at s + r or
// higher, 1 at s - r or lower. With s = 2 and r = 0.5, y = 2 gives (2 - 2.5) / (1.5 - 2.5) = 0.5.
// A zero radius returns 0 and avoids the division.
float HydrixSample::Submersion(float s, float r, float y) {
  const float top = s + r, bottom = s - r;
  if (top == bottom) return 0.0f;
  return std::clamp((y - top) / (bottom - top), 0.0f, 1.0f);
}

float HydrixSample::Submersion() const { return Submersion(FluidHeight(), radius, transform().position().y); }

void HydrixSample::HandleSamples(HydrixSimulation*, const std::vector<Color>& c) {
  // Texels 0 to 4 are read below, so a shorter result leaves all fields, and sampled, as they
  // were.
  if (c.size() < 5) return;
  // Only x and z come from the samples; the y of the velocity is not touched.
  fluidVelocity.x = c[0].r;
  fluidVelocity.z = c[0].g;
  groundHeight = c[0].b;
  wetHeight = c[0].a;
  fluidNormal = Vector3(c[1].r, c[1].g, c[1].b);
  fluidDepth = c[1].a;
  fluidColor = c[2];
  fluidEmission = c[3].r;
  fluidSmoothness = c[3].g;
  fluidMetallic = c[3].b;
  fluidViscosity = c[3].a;
  fluidFoam = c[4].r;
  fluidCustom1 = c[4].g;
  fluidCustom2 = c[4].b;
  fluidCustom3 = c[4].a;
  sampled = true;
  // The pending overlap becomes visible only together with the values sampled.
  overlap = pendingOverlap_;
}

HydrixSample* HydrixSample::Create(int layer, Transform* parent) {
  return Create(layer, parent, Vector3(), Quaternion::identity(), Vector3::one());
}

HydrixSample* HydrixSample::Create(int layer, Transform* parent, const Vector3& localPosition,
                                   const Quaternion& localRotation, const Vector3& localScale) {
  return KESTOV::Common::KestovHelper::CreateNode("Sample", layer, parent, localPosition, localRotation, localScale)
      ->AddComponent<HydrixSample>();
}

void HydrixSample::DescribeType(Reflect::TypeBuilder<HydrixSample>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixSample");
  t.Field("simulation", &HydrixSample::simulation);
  t.Field("strength", &HydrixSample::strength);
  t.Field("radius", &HydrixSample::radius);
  t.Field("epsilon", &HydrixSample::epsilon);
  t.Field("groundHeight", &HydrixSample::groundHeight);
  t.Field("wetHeight", &HydrixSample::wetHeight);
  t.Field("fluidDepth", &HydrixSample::fluidDepth);
  t.Field("fluidNormal", &HydrixSample::fluidNormal);
  t.Field("fluidVelocity", &HydrixSample::fluidVelocity);
  t.Field("fluidColor", &HydrixSample::fluidColor);
  t.Field("overlap", &HydrixSample::overlap);
  t.Field("sampled", &HydrixSample::sampled);
}

}  // namespace HYDRIX
