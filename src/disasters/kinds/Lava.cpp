/*
 * Runs a lava blob as one routine begun in Start: until a randomly drawn time is up, it polls the
 * water probe, bulldozes the tile below and sleeps. Running out of time and touching water both
 * end in Dismiss. Its dismissed flag is shared with the routine, so a dismissal from elsewhere
 * also stops the burning at the next check.
 */
#include "disasters/kinds/Lava.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "water/records/HydrixSample.h"
#include "world/terrain/WorldBehaviour.h"

// Falls back on the locator at each call without keeping the result, and callers test for null.
City::WorldBehaviour* Lava::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  return DependencyLocator::Locate<City::WorldBehaviour>().Get();
}

EffectManager* Lava::Effects() const {
  if (EffectManager* e = effectManager.Get()) return e;
  return DependencyLocator::Locate<EffectManager>().Get();
}

void Lava::Start() { StartRoutine(Burn()); }

Routine Lava::Burn() {
  const float end = Time::time() + Random::Range(durationRange.min, durationRange.max);
  while (Time::time() < end && !dismissed) {
    // Water is tested before bulldozing, so a blob found in water leaves that tile alone.
    if (const HYDRIX::HydrixSample* probe = hydrixSample.Get(); probe && probe->fluidDepth > waterContactDepth) {
      OnWaterContact();
      co_return;
    }
    if (City::WorldBehaviour* w = World()) {
      w->BulldozeTile(w->GetTileFromWorldPosition(transform().position()), true);
      ++bulldozes_;
    }
    co_await WaitForSeconds(bulldozeInterval);
  }
  if (!dismissed) Dismiss(false);
}

void Lava::OnWaterContact() {
  if (!dismissed) Dismiss(true);
}

void Lava::Dismiss(bool hitWater) {
  if (dismissed) return;
  // Set first, so the first call decides: a blob already spent by time gives no steam and raises
  // no ground if water reaches it later.
  dismissed = true;
  if (hitWater) {
    const Vector3 at = transform().position();
    if (ParticleSystemManager* p = particleSystemManager.Get()) p->Dismiss();
    if (EffectManager* e = Effects()) {
      e->RequestSmoke(at, 2, 2, 0.0f);
      e->RequestEffect(EffectType::Fizzle, at);
    }
    if (City::WorldBehaviour* w = World()) w->RaiseTerrain(w->GetTileFromWorldPosition(at), 1, true);
  }
  // Spent or quenched, it no longer meets the city.
  if (GameObject* c = mainCollider.Get()) c->SetLayer(static_cast<int>(Constants::Layers::DestroyedNoCollide));
}

void Lava::DescribeType(Reflect::TypeBuilder<Lava>& t) {
  t.Field("world", &Lava::world);
  t.Field("effectManager", &Lava::effectManager);
  t.Field("particleSystemManager", &Lava::particleSystemManager);
  t.Field("mainCollider", &Lava::mainCollider);
  t.Field("hydrixSample", &Lava::hydrixSample);
  t.Field("waterContactDepth", &Lava::waterContactDepth);
  t.Field("durationRange", &Lava::durationRange);
  t.Field("bulldozeInterval", &Lava::bulldozeInterval);
  t.Field("dismissed", &Lava::dismissed).serialized = false;
  t.Method("OnWaterContact", &Lava::OnWaterContact);
}

REGISTER_TYPE(Lava)
