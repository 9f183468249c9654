/*
 * Clears woodland around a building in widening passes, driven by a routine that waits between
 * rings, while the fixed update counts down a knock-out. A strike sets `overwhelmAmount` and
 * `disabled`; the routine reads `disabled` after each ring and ends, and recovery starts a new
 * one. Destruction dismisses the effects, detaches the shatter body and only then gives up the
 * building.
 */
#include "disasters/defenses/Factory.h"

#include <cmath>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/terrain/WorldBehaviour.h"

void Factory::Start() {
  ObstacleBuilding::Start();
  StartRoutine(StartSequence());
}

// The start-up delay is paid once; a restart after recovery calls ClearTreesSequence directly.
Routine Factory::StartSequence() {
  co_await WaitForSeconds(startupDelay);
  co_await ClearTreesSequence();
}

Routine Factory::ClearTreesSequence() {
  if (ParticleSystemManager* ring = ringParticleSystemManager.Get()) ring->Emit(1);
  // One wait per ring: duration 3 and radius 4 give 0.75 s, so rings 1 to 3 are cleared at about
  // 0.75, 1.5 and 2.25 s. The max keeps a radius of 0 from dividing by zero; with radius 1 the
  // loop below never runs.
  const float step = ringEffectDuration / static_cast<float>(std::max(influenceRadius, 1));
  co_await WaitForSeconds(step);
  const City::BuildingManager* b = buildingManager.Get();
  City::WorldBehaviour* w = b ? b->world.Get() : nullptr;
  if (!w) w = DependencyLocator::Locate<City::WorldBehaviour>().Get();
  if (!w) co_return;
  const City::MapTile centre = w->GetTileFromWorldPosition(Position());
  const int t = w->tileMapSize();
  for (int r = 1; r < influenceRadius; ++r) {
    const float reach = w->GetWorldRadius(r);
    const Vector3 here = Position();
    // Scans the whole square of 2r + 1 tiles a side, 25 tiles for r = 2, so inner tiles are looked
    // at again and those that still hold wood are bulldozed too.
    for (int i = -r; i <= r; ++i)
      for (int j = -r; j <= r; ++j) {
        const City::MapTile tile(centre.x + i, centre.y + j);
        if (tile.x < 0 || tile.y < 0 || tile.x >= t || tile.y >= t) continue;
        const Vector3 at = w->GetWorldPositionFromTile(tile);
        const float dx = at.x - here.x, dz = at.z - here.z;
        if (std::sqrt(dx * dx + dz * dz) >= reach || w->GetWoodValue(tile) <= 0.0f) continue;
        if (::EffectManager* e = Effects()) e->RequestEffect(EffectType::LeafBurst, at);
        w->BulldozeTile(tile, true);
      }
    // Counts passes, even those that found no wood, and carries on over restarts.
    ++ringsCleared_;
    if (disabled.Value()) co_return;  // knocked out: this ring was its last
    co_await WaitForSeconds(step);
  }
}

void Factory::FixedUpdate() {
  if (overwhelmAmount > 0.0f) {
    // Falls from 1 to 0 in `recoveryTime` seconds: with 15, about 0.8 is left 3 s after a strike.
    // A further strike puts it back to 1, so the whole wait begins again.
    overwhelmAmount -= Time::fixedDeltaTime() / recoveryTime;
    if (overwhelmAmount <= 0.0f) {
      overwhelmAmount = 0.0f;
      disabled.SetValue(false);
    }
  }
  if (PinView* pin = pinView.Get()) pin->SetFill(overwhelmAmount, disabled.Value());
}

void Factory::HandleStrike(int /*category*/) {
  overwhelmAmount = 1.0f;
  disabled.SetValue(true);
  if (PinView* pin = pinView.Get()) pin->Show(true, PinView::OverlayType::Disabled);
}

void Factory::OnDisabledChanged(bool value) {
  ObstacleBuilding::OnDisabledChanged(value);
  if (!value) StartRoutine(ClearTreesSequence());  // back in action: from the first ring again
}

void Factory::DestroyBuilding(const Vector3& point) {
  integrity = 0.0f;
  if (ZoneProjector* zone = zoneProjector.Get()) zone->Dismiss();
  if (ParticleSystemManager* ring = ringParticleSystemManager.Get()) ring->Dismiss();
  if (ParticleSystemManager* smoke = smokeParticleSystemManager.Get()) smoke->Dismiss();
  City::BuildingManager* b = buildingManager.Get();
  const City::WorldBehaviour* w = b ? b->world.Get() : nullptr;
  if (::EffectManager* e = Effects()) {
    Vector3 ground = Position();
    if (w) ground.y = w->GetHeight(ground);
    e->RequestSmoke(ground, width, length, 0.0f);
  }
  // The search can return a shatter on the factory itself, which is passed over because that
  // object is destroyed below.
  if (auto* body = gameObject()->GetComponentInChildren<MeshShatter>(); body && body->gameObject() != gameObject()) {
    auto* rigid = body->GetComponent<Rigidbody>();
    if (!rigid) rigid = body->gameObject()->AddComponent<Rigidbody>();
    if (Rigidbody* own = GetComponent<Rigidbody>()) {
      rigid->SetMass(own->mass());
      Object::Destroy(own);
    }
    // Moved up beside the factory, or to no parent, so the wreck outlives the factory's object.
    GameObject* parent = gameObject()->parent();
    body->transform().SetParent(parent ? &parent->transform() : nullptr, true);
    ConfigureDebris(*body, LastDamageType(), false);
    // A point within 1e-5 of the origin counts as not given, and the body breaks from the
    // factory's own position.
    body->Shatter(point.sqrMagnitude() < 1e-10f ? Position() : point);
  }
  if (ObstacleManager* registry = Registry()) registry->Remove(*this);
  if (b)
    b->RemoveBuilding(*this, true);
  else
    Object::Destroy(gameObject());
}

void Factory::OnValidate() {
  const std::string where = DataPlace(*this);
  if (influenceRadius < 1)
    Log::Error("{0}: Factory.influenceRadius is {1}; it must be at least 1", where, influenceRadius);
  const MeshShatter* body = gameObject()->GetComponentInChildren<MeshShatter>(true);
  if (!body || body->gameObject() == gameObject()) Log::Error("{0}: Factory: no shatter body below the factory", where);
}

void Factory::DescribeType(Reflect::TypeBuilder<Factory>& t) {
  t.Base<ObstacleBuilding>();
  t.FullName("Factory");
  t.Field("smokeParticleSystemManager", &Factory::smokeParticleSystemManager);
  t.Field("pinView", &Factory::pinView);
  t.Field("startupDelay", &Factory::startupDelay);
  t.Field("ringEffectDuration", &Factory::ringEffectDuration);
  t.Field("recoveryTime", &Factory::recoveryTime);
}

REGISTER_TYPE(Factory)
