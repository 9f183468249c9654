/*
 * Ties a defense's shared parts to its life in the scene. Start sizes the zone and the ring to the
 * influence radius and launches two routines: one holds the body still for the first frame, the
 * other keeps comparing the building with its initial pose and destroys it when it has strayed too
 * far. While the component is enabled, changes of `disabled` are turned into sounds. A strike
 * plays sparks and then passes to the concrete kind through HandleStrike.
 */
#include "disasters/defenses/ObstacleBuilding.h"

#include <algorithm>
#include <cmath>

#include "disasters/defenses/ObstacleManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/particles/ParticleSystem.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/terrain/WorldBehaviour.h"

Vector3 ObstacleBuilding::Position() const { return transform().position(); }

// The world may come from the building manager or, failing that, from the locator. With no world
// at all the tiles count as units plus a half, so 6 tiles give 6.5.
float ObstacleBuilding::InfluenceRadius() const {
  const City::BuildingManager* b = buildingManager.Get();
  const City::WorldBehaviour* w = b ? b->world.Get() : nullptr;
  if (!w) w = DependencyLocator::Locate<City::WorldBehaviour>().Get();
  return w ? w->GetWorldRadius(influenceRadius) : static_cast<float>(influenceRadius) + 0.5f;
}

void ObstacleBuilding::Strike(int category) {
  if (ParticleSystem* sparks = electricParticleSystem.Get()) sparks->Play();
  HandleStrike(category);
}

bool ObstacleBuilding::RingEmitting() const {
  const ParticleSystemManager* ring = ringParticleSystemManager.Get();
  return ring && ring->IsEmitting();
}

void ObstacleBuilding::SetRingEmitting(bool emitting) {
  if (ParticleSystemManager* ring = ringParticleSystemManager.Get()) ring->SetIsEmitting(emitting);
}

void ObstacleBuilding::DismissZoneAndRing() {
  if (ZoneProjector* zone = zoneProjector.Get()) zone->Dismiss();
  if (ParticleSystemManager* ring = ringParticleSystemManager.Get()) ring->Dismiss();
}

// gameState_ is filled in Start. Before that, or once the object is gone, each call asks the
// locator again, so the result can still be null and callers must check it.
IGameEnd* ObstacleBuilding::GameEnd() const {
  if (IGameEnd* g = gameState_.Get()) return g;
  return DependencyLocator::Locate<IGameEnd>().Get();
}

::EffectManager* ObstacleBuilding::Effects() const {
  if (::EffectManager* e = effectManager.Get()) return e;
  return DependencyLocator::Locate<::EffectManager>().Get();
}

ObstacleManager* ObstacleBuilding::Registry() const {
  if (ObstacleManager* o = obstacleManager.Get()) return o;
  return DependencyLocator::Locate<ObstacleManager>().Get();
}

// `value` is the new state: true plays the knock-out sound, false the recovery sound.
void ObstacleBuilding::OnDisabledChanged(bool value) {
  if (const IGameEnd* g = GameEnd(); g && g->IsGameEndComplete()) return;
  if (::EffectManager* e = Effects())
    e->PlaySoundEffect(value ? OneOffSoundEffectType::DisableObstacle : OneOffSoundEffectType::EnableObstacle,
                       Position(), 1.0f);
}

void ObstacleBuilding::OnEnable() {
  // A second OnEnable without an OnDisable between would overwrite the token, and the first
  // subscription could then no longer be removed.
  if (subscribed_) return;
  disabledToken_ = disabled.OnValueChanged.Add([this](bool value) { OnDisabledChanged(value); });
  subscribed_ = true;
}

void ObstacleBuilding::OnDisable() {
  if (!subscribed_) return;
  disabled.OnValueChanged.Remove(disabledToken_);
  subscribed_ = false;
}

void ObstacleBuilding::Start() {
  if (ZoneProjector* zone = zoneProjector.Get()) zone->Initialize(InfluenceRadius());
  if (ParticleSystemManager* ring = ringParticleSystemManager.Get()) {
    // Sized to the zone; it emits only while the defense is at work.
    const float r = InfluenceRadius();
    ring->transform().SetLocalScale(Vector3(r, r, r));
    ring->gameObject()->SetActive(true);
    ring->Initiate();
    ring->SetIsEmitting(false);
  }
  gameState_ = DependencyLocator::Locate<IGameEnd>();
  StartRoutine(ActivateSequence());
  StartRoutine(PerformBuildingOperationsSequence());
}

Routine ObstacleBuilding::ActivateSequence() {
  // Whatever it was placed against cannot shove it before it has settled.
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!body) co_return;
  const RigidbodyConstraints saved = body->constraints();
  body->SetConstraints(RigidbodyConstraints::FreezeAll);
  co_await NextFrame();
  // The body is looked up again because it may have gone while the routine was suspended; the
  // constraints it had before the freeze are put back.
  if (Rigidbody* still = GetComponent<Rigidbody>()) still->SetConstraints(saved);
}

Routine ObstacleBuilding::PerformBuildingOperationsSequence() {
  co_await WaitForEndOfFrame();
  while (enabled()) {
    const City::BuildingManager* b = buildingManager.Get();
    if (!b) b = DependencyLocator::Locate<City::BuildingManager>().Get();
    // An initial position shorter than about 0.00001 units counts as not recorded, and the check
    // is skipped for this pass.
    if (b && initialPosition.sqrMagnitude() >= 1e-10f) {
      const Vector3 here = transform().position();
      const float distance = Vector3(here.x - initialPosition.x, 0.0f, here.z - initialPosition.z).magnitude();
      // A quaternion and its negative are the same rotation, hence the absolute value. The angle
      // is twice the arc cosine in degrees: a dot of 0.9659 gives about 30. Dots above 0.999999,
      // under about 0.16 degrees, count as no turn.
      const float dot = std::fabs(Quaternion::Dot(transform().rotation(), initialRotation));
      const float angle = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
      // Either limit alone is enough: with a movementLimit of 0.5 the building may slide 5 units.
      // The integrity test keeps an already destroyed building from being destroyed again.
      if ((distance > b->movementLimit * LeewayMultiplier || angle > b->rotationLimit * LeewayMultiplier) &&
          integrity > 0.0f)
        Destroy(Vector3::zero());
    }
    co_await WaitForSeconds(b ? b->iterationTime : 1.0f);
  }
}

void ObstacleBuilding::DescribeType(Reflect::TypeBuilder<ObstacleBuilding>& t) {
  t.Base<City::SimpleBuildingBehaviour>();
  t.Field("obstacleManager", &ObstacleBuilding::obstacleManager);
  t.Field("effectManager", &ObstacleBuilding::effectManager);
  t.Field("zoneProjector", &ObstacleBuilding::zoneProjector);
  t.Field("ringParticleSystemManager", &ObstacleBuilding::ringParticleSystemManager);
  t.Field("electricParticleSystem", &ObstacleBuilding::electricParticleSystem);
  t.Field("influenceRadius", &ObstacleBuilding::influenceRadius);
  t.Field("disabled", &ObstacleBuilding::disabled);
}
