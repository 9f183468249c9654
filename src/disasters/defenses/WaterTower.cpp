/*
 * Drains the water around it and shuts down when it has taken in too much. Volume changes drive
 * it: each one decides whether the tower is working, switches ring and sound together and adds the
 * removed volume to the meter. Passing the capacity sets the disabled flag, whose change handler
 * silences the tower and switches the removal modifier off; when the flag clears, the modifier
 * comes back on. On destruction the same meter decides how much water is let out.
 */
#include "disasters/defenses/WaterTower.h"

#include <algorithm>

#include "disasters/defenses/DefenseParts.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/ui/WorldMarkers.h"
#include "water/glue/MaintainFluidLevel.h"
#include "water/hydrix/HydrixModifier.h"
#include "world/buildings/BuildingManager.h"

void WaterTower::Start() {
  ObstacleBuilding::Start();
  // The authored size is a factor of the radius: size 2 with influenceRadius 10 becomes 20. The
  // product replaces the size, so running this twice would scale it twice.
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) m->SetSize(m->Size() * static_cast<float>(influenceRadius));
}

// This runs on every volume change, so the play state is checked first: a sound already playing is
// not started over.
void WaterTower::SetWorking(bool working) {
  SetRingEmitting(working);
  if (AudioSource* audio = zoneAudio.Get()) {
    if (working && !audio->isPlaying())
      audio->Play();
    else if (!working && audio->isPlaying())
      audio->Stop();
  }
}

void WaterTower::OnFluidDelta(float volumeChange) {
  // A rise, or a loss of 0.05 or less, is no work and turns ring and sound off again.
  const bool working = !disabled.Value() && volumeChange < -0.05f;
  SetWorking(working);
  if (!working) return;
  if (DisableWhenOverwhelmed()) {
    // The change is negative here, so subtracting it raises the meter: -0.5 at modifier 1 adds
    // 0.5.
    if (!disabled.Value()) fillAmount -= DamageModifier() * volumeChange;
    if (fillAmount > maxFillAmount) {
      fillAmount = maxFillAmount;
      disabled.SetValue(true);
    }
  }
  // At the maximum defense level the lowered level is the one to keep.
  if (DefenseLevel() > 3)
    if (MaintainFluidLevel* keeper = maintainFluidLevel.Get()) keeper->Reset();
}

void WaterTower::OnDisabledChanged(bool value) {
  ObstacleBuilding::OnDisabledChanged(value);
  if (value) SetWorking(false);
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) m->SetEnabled(!value);
}

void WaterTower::DestroyBuilding(const Vector3& /*position*/) {
  integrity = 0.0f;
  DismissZoneAndRing();
  SetWorking(false);
  Transform* parent = transform().parent();
  const std::vector<CapsuleCollider*> pieces = gameObject()->GetComponentsInChildren<CapsuleCollider>(true);
  const Rigidbody* own = GetComponent<Rigidbody>();
  // The mass is split evenly over the capsules found, 100 over 4 giving 25 each; the lower bound
  // of 1 avoids a division by zero when there are none.
  const float share = (own ? own->mass() : 1.0f) / static_cast<float>(std::max<size_t>(1, pieces.size()));
  for (CapsuleCollider* piece : pieces)
    if (piece->gameObject() != gameObject())
      DefenseParts::MakeDebris(*piece->gameObject(), parent, share, LastDamageType());
  // Without an effect manager the tower falls with no splash, sound or water. The water let out is
  // the filled fraction of the capacity: a meter at 0.5 of 2 gives 0.25.
  if (EffectManager* effects = effectManager.Get()) {
    const Vector3 top = transform().TransformPoint(Vector3(0.0f, effectHeight, 0.0f));
    if (GameObject* splash = effects->RequestEffect(EffectType::Splash, top)) {
      splash->transform().SetLocalScale(Vector3(effectScale, effectScale, effectScale));
      splash->SetActive(true);
    }
    if (onDestroyAudioClip) effects->PlaySoundEffect(onDestroyAudioClip.shared(), top, onDestroyAudioVolume);
    // The water it held comes down.
    if (fillAmount > 0.0f)
      effects->AddFluid(Position(), Mathf::Clamp01(fillAmount / maxFillAmount), static_cast<float>(width));
  }
  DefenseParts::Finish(*this);
}

void WaterTower::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!pinView.Get()) Log::Error("{0}: WaterTower.pinView: no pin", where);
  if (!ringParticleSystemManager.Get()) Log::Error("{0}: WaterTower.ringParticleSystemManager: no ring", where);
  if (!hydrixModifier.Get()) Log::Error("{0}: WaterTower.hydrixModifier: no water-removal modifier", where);
  if (!maintainFluidLevel.Get()) Log::Error("{0}: WaterTower.maintainFluidLevel: no level keeper", where);
  // The capacity divides the meter in DestroyBuilding, so zero would spoil the fraction of water
  // released.
  if (maxFillAmount <= 0.0f) Log::Error("{0}: WaterTower.maxFillAmount must be above 0", where);
  if (drainTime <= 0.0f) Log::Error("{0}: WaterTower.drainTime must be above 0", where);
}

void WaterTower::DescribeType(Reflect::TypeBuilder<WaterTower>& t) {
  t.Base<OverwhelmableDefense>();
  t.Field("maintainFluidLevel", &WaterTower::maintainFluidLevel);
  t.Field("hydrixModifier", &WaterTower::hydrixModifier);
  t.Field("zoneAudio", &WaterTower::zoneAudio);
  t.Field("disableWhenFilled", &WaterTower::disableWhenFilled);
  t.Field("maxFillAmount", &WaterTower::maxFillAmount);
  t.Field("drainTime", &WaterTower::drainTime);
  t.Field("effectHeight", &WaterTower::effectHeight);
  t.Field("effectScale", &WaterTower::effectScale);
  t.Field("onDestroyAudioClip", &WaterTower::onDestroyAudioClip);
  t.Field("onDestroyAudioVolume", &WaterTower::onDestroyAudioVolume);
  // No method of the class calls OnFluidDelta; registering it makes it reachable through
  // reflection. The meter is not among the registered fields.
  t.Method("OnFluidDelta", &WaterTower::OnFluidDelta);
}

REGISTER_TYPE(WaterTower)
