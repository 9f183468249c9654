/*
 * Watches a probe and raises an event when its criterion starts or stops holding. Both components
 * work alike: Update calls UpdateCriteria, which compares the probe's latest result with the
 * thresholds and passes the answer to Flip, which compares it with the stored met state.
 */
#include "water/hydrix/HydrixTrigger.h"

#include "engine/core/GameObject.h"
#include "water/records/HydrixSample.h"
#include "water/hydrix/HydrixSampleArea.h"
#include "water/hydrix/KestovHelper.h"

namespace HYDRIX {

namespace {
// Fires on changes only: false, true, true, false raises onMet once and onUnmet once. The new
// state is stored before the event, so a handler that reads met or checks the criteria again sees
// it.
template <class T>
void Flip(T& trigger, bool now) {
  if (now == trigger.met) return;
  trigger.met = now;
  if (now)
    trigger.onMet.Invoke();
  else
    trigger.onUnmet.Invoke();
}
}  // namespace

// Without a sampled probe the answer is false, so losing the probe while met raises onUnmet.
// Comparisons are strict: a fluid depth equal to the threshold is neither above nor below. The
// height criteria use this object's own position, not the probe's.
void HydrixTrigger::UpdateCriteria() {
  const HydrixSample* s = sample.Get();
  bool now = false;
  if (s && s->sampled) {
    const float y = transform().position().y;
    switch (criteria) {
      case CriteriaType::FluidDepthAbove: now = s->fluidDepth > depth; break;
      case CriteriaType::FluidDepthBelow: now = s->fluidDepth < depth; break;
      case CriteriaType::FluidHeightAbovePosition: now = y < s->FluidHeight(); break;
      case CriteriaType::FluidHeightBelowPosition: now = s->FluidHeight() < y; break;
      default: now = false;
    }
  }
  Flip(*this, now);
}

void HydrixTrigger::ResetSample() { sample = gameObject()->GetComponentInChildren<HydrixSample>(true); }

// No probe is linked here, so the trigger stays unmet until sample is set.
HydrixTrigger* HydrixTrigger::Create(int layer, Transform* parent) {
  return KESTOV::Common::KestovHelper::CreateNode("Trigger", layer, parent, Vector3(), Quaternion::identity(),
                                                  Vector3::one())
      ->AddComponent<HydrixTrigger>();
}

void HydrixTrigger::DescribeType(Reflect::TypeBuilder<HydrixTrigger>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixTrigger");
  t.Field("sample", &HydrixTrigger::sample);
  t.Field("criteria", &HydrixTrigger::criteria);
  t.Field("depth", &HydrixTrigger::depth);
  t.Field("onMet", &HydrixTrigger::onMet);
  t.Field("onUnmet", &HydrixTrigger::onUnmet);
}

void HydrixTriggerArea::UpdateCriteria() {
  const HydrixSampleArea* a = sampleArea.Get();
  bool now = false;
  if (a && a->sampled) {
    const float v = a->totalFluidVolume;
    switch (criteria) {
      case CriteriaType::TotalFluidVolumeAbove: now = v > volumeMin; break;
      case CriteriaType::TotalFluidVolumeBelow: now = v < volumeMin; break;
      // Both ends count, unlike the strict tests above: with limits 1 and 3, volumes 1 and 3 are
      // within. If volumeMin exceeds volumeMax nothing is.
      case CriteriaType::TotalFluidVolumeWithin: now = volumeMin <= v && v <= volumeMax; break;
      default: now = false;
    }
  }
  Flip(*this, now);
}

void HydrixTriggerArea::ResetSampleArea() { sampleArea = gameObject()->GetComponentInChildren<HydrixSampleArea>(true); }

HydrixTriggerArea* HydrixTriggerArea::Create(int layer, Transform* parent) {
  return KESTOV::Common::KestovHelper::CreateNode("Trigger Area", layer, parent, Vector3(), Quaternion::identity(),
                                                  Vector3::one())
      ->AddComponent<HydrixTriggerArea>();
}

// The met state is not described as a field, since UpdateCriteria works it out.
void HydrixTriggerArea::DescribeType(Reflect::TypeBuilder<HydrixTriggerArea>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixTriggerArea");
  t.Field("sampleArea", &HydrixTriggerArea::sampleArea);
  t.Field("criteria", &HydrixTriggerArea::criteria);
  t.Field("volumeMin", &HydrixTriggerArea::volumeMin);
  t.Field("volumeMax", &HydrixTriggerArea::volumeMax);
  t.Field("onMet", &HydrixTriggerArea::onMet);
  t.Field("onUnmet", &HydrixTriggerArea::onUnmet);
}

}  // namespace HYDRIX
