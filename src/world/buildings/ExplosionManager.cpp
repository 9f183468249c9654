/*
 * Turns a building category into an explosion: its place in the category range picks radius,
 * force, upward force and damage from four authored ranges. Explode gathers the colliders in reach
 * into a reused buffer, pushes their bodies, damages their owners and then leaves a visible effect
 * with its sound. ExplodeOnDelay runs the same Explode from a routine of this component, so the
 * object that asked for it may be gone by then.
 */
#include "world/buildings/ExplosionManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/rules/Constants.h"
#include "world/buildings/Damage.h"

namespace City {

// The buffer's size is the most colliders one explosion can affect; a negative count is taken as
// zero.
void ExplosionManager::Awake() { colliders_->assign(static_cast<size_t>(std::max(maxColliderCount, 0)), nullptr); }

// Uses the same mapping as Explode, so both agree on the reach. With the default range of 2 to 10,
// a category halfway along gives 2 + 0.5 x 8 = 6.
float ExplosionManager::GetExplosionRadius(int category) const {
  return explosionRadiusRange.Lerp(Constants::CategoryRange.InverseLerp(static_cast<float>(category)));
}

void ExplosionManager::Explode(const Vector3& position, int category, float modifier, DamageType damageType,
                               ExplosionType explosionType) {
  const float t = Constants::CategoryRange.InverseLerp(static_cast<float>(category));
  const float radius = explosionRadiusRange.Lerp(t);
  const float force = explosionForceRange.Lerp(t);
  const float upward = explosionUpwardForceRange.Lerp(t);
  const float damage = explosionDamageRange.Lerp(t);
  // The count can be changed after Awake, so the buffer is resized here when it no longer matches.
  if (colliders_->size() != static_cast<size_t>(std::max(maxColliderCount, 0)))
    colliders_->assign(static_cast<size_t>(std::max(maxColliderCount, 0)), nullptr);
  const int found = Physics::OverlapSphereNonAlloc(position, radius, *colliders_, mask);
  // Handles, as a receiver's damage may destroy what later colliders belong to.
  std::vector<Handle<Collider>> hit((*colliders_).begin(), (*colliders_).begin() + found);
  for (const Handle<Collider>& h : hit) {
    Collider* c = h.Get();
    Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
    // Skips colliders that an earlier receiver's damage destroyed, and those without a rigid body.
    if (!body) continue;
    body->AddExplosionForce(force * modifier, position, radius, upward * modifier, ForceMode::VelocityChange);
    if (auto* target = body->gameObject()->GetComponentInParent<IDamageable>(true)) {
      // Distance is measured to the nearest point of the collider's bounds, not its centre. At 2.5
      // away with a radius of 10 the receiver takes 75% of the damage, and at the radius or beyond
      // none.
      const float dist = Vector3::Distance(position, c->ClosestPointOnBounds(position));
      target->TakeDamage(damage * (1.0f - Mathf::Clamp01(dist / radius)), damageType);
    }
  }
  if (const GameObject* t0 = effectTemplate.Get()) {
    GameObject* parent = instanceParent.Get();
    GameObject* effect = Instantiate(*t0, position, Quaternion::identity(), parent ? &parent->transform() : nullptr);
    if (effect) {
      if (auto* source = effect->GetComponentInChildren<AudioSource>(true))
        source->SetClip(explosionType == ExplosionType::Impact ? impactExplosionAudioClip : surfaceExplosionAudioClip);
      effects_->emplace_back(effect);
    }
  }
}

void ExplosionManager::ExplodeOnDelay(const Vector3& position, int category, float modifier, DamageType damageType,
                                      ExplosionType explosionType, float delay) {
  StartRoutine(ExplodeOnDelaySequence(position, category, modifier, damageType, explosionType, delay));
}

// The position is taken by value because the caller's vector may no longer exist when the wait
// ends.
Routine ExplosionManager::ExplodeOnDelaySequence(Vector3 position, int category, float modifier, DamageType damageType,
                                                 ExplosionType explosionType, float delay) {
  co_await WaitForSeconds(delay);
  Explode(position, category, modifier, damageType, explosionType);
}

void ExplosionManager::DescribeType(Reflect::TypeBuilder<ExplosionManager>& t) {
  t.Base<Component>();
  t.FullName("City.ExplosionManager");
  t.Property(
      "effectTemplate",
      [](const ExplosionManager& m) {
        const GameObject* g = m.effectTemplate.Get();
        return g ? g->name() : std::string();
      },
      [](ExplosionManager& m, const std::string& n) { m.effectTemplate = n.empty() ? nullptr : Templates::Get(n); });
  t.Field("instanceParent", &ExplosionManager::instanceParent);
  t.Field("explosionRadiusRange", &ExplosionManager::explosionRadiusRange);
  t.Field("explosionForceRange", &ExplosionManager::explosionForceRange);
  t.Field("explosionUpwardForceRange", &ExplosionManager::explosionUpwardForceRange);
  t.Field("explosionDamageRange", &ExplosionManager::explosionDamageRange);
  t.Field("mask", &ExplosionManager::mask);
  t.Field("maxColliderCount", &ExplosionManager::maxColliderCount);
}

}  // namespace City

REGISTER_TYPE(City::ExplosionManager)

REFLECT_INSTANTIATE(City::ExplosionManager)
