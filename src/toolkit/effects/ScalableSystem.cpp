/*
 * Drives a list of effect parts through their start and end, with a strength derived from the
 * category. ScalableSystem supplies the two loops over the parts, the cached intensity and the
 * clock; TimedEffect runs them from a routine that waits for the duration. ImpactSplash first
 * applies scale, volume and particle speed and then joins the same timed path through StartTimed.
 */
#include "toolkit/effects/ScalableSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Constants.h"
#include "toolkit/effects/SubsystemManager.h"

void ScalableSystem::Awake() { startTime = Time::time(); }

float ScalableSystem::Intensity() {
  // Category 3 gives 0.5 and the unset category 0 is clamped to 0. A category changed after the
  // first call has no effect on the stored value.
  if (!intensity) intensity = Constants::CategoryRange.InverseLerp(static_cast<float>(category));
  return *intensity;
}

float ScalableSystem::ElapsedTime() const { return Time::time() - startTime; }

void ScalableSystem::InitiateAllSubsystems() {
  // Indexing with the size read anew keeps the loop valid if a part adds to the list while it is
  // being initiated; iterators could dangle.
  for (size_t i = 0; i < subsystemManagers.size(); ++i)
    if (SubsystemManager* part = subsystemManagers[i].Get()) part->Initiate();
}

void ScalableSystem::DismissAllSubsystems() {
  // The list is kept, so a second call reaches the same parts, which ignore it through their own
  // `isDismissed`.
  for (size_t i = 0; i < subsystemManagers.size(); ++i)
    if (SubsystemManager* part = subsystemManagers[i].Get()) part->Dismiss();
}

void ScalableSystem::DescribeType(Reflect::TypeBuilder<ScalableSystem>& t) {
  t.Base<Component>();
  t.Field("subsystemManagers", &ScalableSystem::subsystemManagers);
  t.Field("category", &ScalableSystem::category);
  t.Field("startTime", &ScalableSystem::startTime).serialized = false;
  t.Method("InitiateAllSubsystems", &ScalableSystem::InitiateAllSubsystems);
  t.Method("DismissAllSubsystems", &ScalableSystem::DismissAllSubsystems);
}

// --------------------------------------------------------------- timed effect

void TimedEffect::Start() { StartTimed(); }

void TimedEffect::StartTimed() {
  InitiateAllSubsystems();
  StartRoutine(Run());
}

Routine TimedEffect::Run() {
  co_await WaitForSeconds(duration);
  StopAllRoutines();
  DismissAllSubsystems();
  // Comes after the dismissal, which gives the parts the chance to move out of this object before
  // it goes.
  if (destroySelf) Object::Destroy(gameObject());
}

void TimedEffect::DescribeType(Reflect::TypeBuilder<TimedEffect>& t) {
  t.Base<ScalableSystem>();
  t.Field("duration", &TimedEffect::duration);
  t.Field("destroySelf", &TimedEffect::destroySelf);
}

// -------------------------------------------------------------- impact splash

void ImpactSplash::Start() {
  const float i = Intensity();
  // A range of 1 to 3 at category 3 (intensity 0.5) gives a scale of 2.
  scale = scaleRange.Lerp(i);
  volume = volumeRange.Lerp(i);
  // Zero or a negative override means none, and the value from the range stands.
  if (overrideScale > 0.0f) scale = overrideScale;
  // Category 0 (unset) counts as 1: the particles keep their speed.
  const float slow = std::sqrt(static_cast<float>(std::max(category, 1)));
  // Dividing keeps the authored speed ratios between the systems. Category 4 halves each speed, so
  // particles last twice as long, and a particle part that reads the speed at dismissal waits
  // accordingly.
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(false))
    p->main.simulationSpeed /= slow;
  if (overrideVolume > 0.0f) volume = overrideVolume;
  transform().SetLocalScale({scale, scale, scale});
  if (AudioSource* source = audioSource.Get()) source->SetVolume(volume);
  // This Start replaces the inherited one, so it has to launch the timed behaviour itself, last,
  // when size and volume are set.
  StartTimed();
}

void ImpactSplash::DescribeType(Reflect::TypeBuilder<ImpactSplash>& t) {
  t.Base<TimedEffect>();
  t.Field("audioSource", &ImpactSplash::audioSource);
  t.Field("scaleRange", &ImpactSplash::scaleRange);
  t.Field("volumeRange", &ImpactSplash::volumeRange);
  t.Field("overrideScale", &ImpactSplash::overrideScale);
  t.Field("overrideVolume", &ImpactSplash::overrideVolume);
  t.Field("scale", &ImpactSplash::scale).serialized = false;
  t.Field("volume", &ImpactSplash::volume).serialized = false;
}

REGISTER_TYPE(ScalableSystem)
REGISTER_TYPE(TimedEffect)
REGISTER_TYPE(ImpactSplash)
