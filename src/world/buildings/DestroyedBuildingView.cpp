/*
 * Turns the collisions of falling debris into sound, smoke and damage. Awake prepares an audio
 * source and the effect manager once, and OnCollisionEnter then uses both handles at each hit.
 * Damage goes to what was hit even when the impact effects are off.
 */
#include "world/buildings/DestroyedBuildingView.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "engine/render/particles/ParticleSystem.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/EffectManager.h"
#include "world/buildings/Damage.h"

namespace City {

DestroyedBuildingView::HitSound DestroyedBuildingView::SoundFor(float s) {
  if (s < 1.0f) return {BuildingSound::Scrape, s * 0.95f + 0.05f};
  return {BuildingSound::Impact, std::min(s / 10.0f, 1.0f) * 0.95f + 0.05f};
}

void DestroyedBuildingView::Awake() {
  if (!impactEffects) return;
  effectManager = DependencyLocator::Locate<::EffectManager>();
  auto* source = GetComponent<AudioSource>();
  if (!source) source = gameObject()->AddComponent<AudioSource>();
  source->priority = 256;
  if (const ::EffectManager* effects = effectManager.Get())
    source->outputAudioMixerGroup = effects->buildingAudioMixerGroup;
  audioSource = source;
}

void DestroyedBuildingView::OnCollisionEnter(const Collision& collision) {
  // Read at each hit: the flag is set after the view is added (its creation
  // has run by then), and the pieces of a shattered object copy the handles.
  ::EffectManager* effects = impactEffects ? effectManager.Get() : nullptr;
  if (AudioSource* source = audioSource.Get()) {
    const HitSound sound = SoundFor(collision.relativeVelocity.sqrMagnitude());
    const float pitch = Random::Range(0.875f, 1.125f);
    if (effects) {
      source->SetClip(sound.kind == BuildingSound::Scrape ? effects->RandomScrapeSound()
                                                          : effects->RandomImpactSound());
      source->SetVolume(sound.volume);
      source->SetPitch(pitch);
      if (source->isActiveAndEnabled()) source->Play();
    }
  }
  if (effects && collision.contactCount() > 0)
    if (auto* puff = effects->RequestEffect<ParticleSystem>(EffectType::SmokePuff, collision.GetContact(0).point)) {
      // A random start within half a second keeps puffs from pieces that land together from
      // bursting in step.
      if (!puff->emission.bursts.empty()) puff->emission.bursts[0].time = Random::Range(0.0f, 0.5f);
      puff->gameObject()->SetActive(true);
    }
  // The search goes up from the object hit, so a collider on a child still finds its building.
  // Passing on the damage type lets a building felled by debris record what felled the first one.
  if (collision.gameObject)
    if (auto* target = collision.gameObject->GetComponentInParent<IDamageable>(true))
      target->TakeDamage(collision.impulse.magnitude(), lastDamageType_);
}

void DestroyedBuildingView::DescribeType(Reflect::TypeBuilder<DestroyedBuildingView>& t) {
  t.Base<Component>();
  t.FullName("City.DestroyedBuildingView");
  t.Field("impactEffects", &DestroyedBuildingView::impactEffects);
}

}  // namespace City

REGISTER_TYPE(City::DestroyedBuildingView)
