#include "world/buildings/DestroyedBuildingView.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "foundation/events/DependencyLocator.h"
#include "world/buildings/Damage.h"

namespace City {

DestroyedBuildingView::HitSound DestroyedBuildingView::SoundFor(float s) {
  if (s < 1.0f) return {BuildingSound::Scrape, s * 0.95f + 0.05f};
  return {BuildingSound::Impact, std::min(s / 10.0f, 1.0f) * 0.95f + 0.05f};
}

void DestroyedBuildingView::Awake() {
  if (!impactEffects) return;
  effectManager = DependencyLocator::Locate<BuildingEffects>();
  auto* source = GetComponent<AudioSource>();
  if (!source) source = gameObject()->AddComponent<AudioSource>();
  source->priority = 256;
  audioSource = source;
}

void DestroyedBuildingView::OnCollisionEnter(const Collision& collision) {
  BuildingEffects* effects = effectManager.Get();
  if (AudioSource* source = audioSource.Get()) {
    const HitSound sound = SoundFor(collision.relativeVelocity.sqrMagnitude());
    const float pitch = Random::Range(0.875f, 1.125f);
    if (effects && source->isActiveAndEnabled())
      effects->PlaySound(sound.kind, transform().position(), sound.volume, pitch);
  }
  if (effects && collision.contactCount() > 0)
    effects->SmokePuff(collision.GetContact(0).point, Random::Range(0.0f, 0.5f));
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
