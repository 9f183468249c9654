/*
 * Turns one intensity into the explosion's size, brightness, shock wave and loudness, and gives
 * these to the tweens and the audio source before the subsystems are initiated. It then spawns a
 * camera shake as a separate object, and a routine waits out the duration, dismisses the
 * subsystems and destroys the explosion.
 */
#include "toolkit/effects/ImpactExplosion.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/util/Extensions.h"

void ImpactExplosion::Start() {
  const float i = Intensity();
  scale = scaleRange.Lerp(i);
  lightIntensity = lightIntensityRange.Lerp(i);
  shockwaveScale = shockwaveScaleRange.Lerp(i);
  shockwaveBump = shockwaveBumpRange.Lerp(i) / 96.0f;
  audioVolume = audioVolumeRange.Lerp(i);
  transform().SetLocalScale({scale, scale, scale});
  // Distance over speed, so the wave spreads at the same pace at any intensity: a scale of 66.5 at
  // speed 133 takes half a second. Both shock-wave tweens get this duration.
  const float waveTime = shockwaveScale / shockwaveSpeed;
  if (auto* t = lightTween.Get()) t->to = lightIntensity;
  if (auto* t = shockwaveTransformTween.Get()) {
    t->to = Vector3(shockwaveScale, shockwaveScale, shockwaveScale);
    t->duration = waveTime;
  }
  if (auto* t = shockwaveBumpTween.Get()) {
    t->duration = waveTime;
    // Here the start is set, not the end: the bump runs from this amount to the end value the
    // tween already has.
    t->from = shockwaveBump;
  }
  if (AudioSource* source = audioSource.Get()) source->SetVolume(audioVolume);
  InitiateAllSubsystems();
  if (const GameObject* shakeTemplate = cameraShakeTemplate.Get()) {
    // Beside the explosion, at its parent's origin, not where the template stood.
    ScalableSystem* shake = nullptr;
    // A sibling rather than a child, so the scale set above doesn't apply to the shake and
    // destroying the explosion doesn't take it along.
    if (Transform* parent = transform().parent())
      shake = Extensions::InstantiateChild<ScalableSystem>(*parent, *shakeTemplate, Vector3::zero(),
                                                           Quaternion::identity(), false);
    else
      shake = Instantiate(*shakeTemplate, Vector3::zero(), Quaternion::identity())->GetComponent<ScalableSystem>();
    if (shake) shake->category = category;
  }
  StartRoutine(Run());
}

Routine ImpactExplosion::Run() {
  co_await WaitForSeconds(duration);
  // This routine is among those stopped, so what follows must finish in the same step, without
  // another co_await.
  StopAllRoutines();
  DismissAllSubsystems();
  Object::Destroy(gameObject());
}

void ImpactExplosion::DescribeType(Reflect::TypeBuilder<ImpactExplosion>& t) {
  t.Base<ScalableSystem>();
  t.Field("cameraShakeTemplate", &ImpactExplosion::cameraShakeTemplate);
  t.Field("lightTween", &ImpactExplosion::lightTween);
  t.Field("shockwaveTransformTween", &ImpactExplosion::shockwaveTransformTween);
  t.Field("shockwaveBumpTween", &ImpactExplosion::shockwaveBumpTween);
  t.Field("audioSource", &ImpactExplosion::audioSource);
  t.Field("scaleRange", &ImpactExplosion::scaleRange);
  t.Field("lightIntensityRange", &ImpactExplosion::lightIntensityRange);
  t.Field("shockwaveScaleRange", &ImpactExplosion::shockwaveScaleRange);
  t.Field("shockwaveBumpRange", &ImpactExplosion::shockwaveBumpRange);
  t.Field("audioVolumeRange", &ImpactExplosion::audioVolumeRange);
  t.Field("shockwaveSpeed", &ImpactExplosion::shockwaveSpeed);
  t.Field("duration", &ImpactExplosion::duration);
}

REGISTER_TYPE(ImpactExplosion)
