/*
 * Stands in the obstacle registry as a lightning target while enabled, borrowing place and
 * integrity from its host building. Redirecting a disaster is left to the code shared with
 * LightningRod; a strike starts a routine that shows sparks, waits, then tells the listeners and
 * plays the sound.
 */
#include "disasters/defenses/LightningPinnacle.h"

#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/ObstacleManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/particles/ParticleSystem.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/EffectManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

void LightningPinnacle::OnEnable() {
  // Kept for OnDisable, so the pinnacle leaves the same registry it joined.
  obstacleManager_ = DependencyLocator::Locate<ObstacleManager>();
  if (ObstacleManager* registry = obstacleManager_.Get()) registry->Register(*this);
}

void LightningPinnacle::OnDisable() {
  if (ObstacleManager* registry = obstacleManager_.Get()) registry->Remove(*this);
}

float LightningPinnacle::InfluenceRadius() const {
  if (const auto w = DependencyLocator::Locate<City::WorldBehaviour>(); w.Get())
    return w->GetWorldRadius(influenceRadius);
  // Without a world to convert the radius, half a unit is added to it: 3 gives 3.5.
  return static_cast<float>(influenceRadius) + 0.5f;
}

float LightningPinnacle::Integrity() const {
  const City::SimpleBuildingBehaviour* host = building.Get();
  return host ? host->integrity : 0.0f;
}

// The host's place, while PinnaclePosition gives the mount's own, where the sound is put; with the
// host gone both are the same.
Vector3 LightningPinnacle::Position() const {
  const City::SimpleBuildingBehaviour* host = building.Get();
  return host ? host->transform().position() : transform().position();
}

Vector3 LightningPinnacle::PinnaclePosition() const { return transform().position(); }

void LightningPinnacle::RespondToDisaster(Disaster& disaster) { LightningRod::Redirect(*this, disaster); }

void LightningPinnacle::Strike(int category) { StartRoutine(StrikeSequence(category)); }

// Sparks start at once; the event and the sound follow after `staticWaitTime`, 0.4 s by default.
Routine LightningPinnacle::StrikeSequence(int category) {
  if (ParticleSystem* sparks = electricParticleSystem.Get()) sparks->Play();
  co_await WaitForSeconds(staticWaitTime);
  // Raised before the effects are looked up, so listeners hear of the strike even when there is no
  // effect manager.
  OnStrike.Invoke(this, category);
  const auto effects = DependencyLocator::Locate<EffectManager>();
  if (!effects.Get()) co_return;
  if (GameObject* g = effects->RequestEffect(EffectType::OneOffSoundEffect, PinnaclePosition()))
    if (auto* source = g->GetComponent<AudioSource>()) {
      source->outputAudioMixerGroup = disasterAudioMixerGroup;
      source->SetPitch(1.0f);
      source->PlayOneShot(electricAudioClip.shared(), 1.0f);
    }
}

// Only logs and leaves the host's integrity untouched; its flag is separate from Destroy's, so
// each of the two is reported once.
void LightningPinnacle::TakeDamage(float /*damage*/, DamageType /*damageType*/) {
  if (toldDamage_) return;
  toldDamage_ = true;
  Log::Error("LightningPinnacle is not Damageable");
}

void LightningPinnacle::Destroy(const Vector3& /*position*/) {
  if (toldDestroy_) return;
  toldDestroy_ = true;
  Log::Error("LightningPinnacle is not Destroyable");
}

void LightningPinnacle::DescribeType(Reflect::TypeBuilder<LightningPinnacle>& t) {
  t.Base<Component>();
  t.FullName("LightningPinnacle");
  t.Field("building", &LightningPinnacle::building);
  t.Field("electricParticleSystem", &LightningPinnacle::electricParticleSystem);
  t.Field("influenceRadius", &LightningPinnacle::influenceRadius);
  t.Field("staticWaitTime", &LightningPinnacle::staticWaitTime);
  t.Field("electricAudioClip", &LightningPinnacle::electricAudioClip);
}

REGISTER_TYPE(LightningPinnacle)
