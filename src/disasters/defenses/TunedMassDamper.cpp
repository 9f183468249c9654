/*
 * Guards a zone against earthquakes until sustained work wears it out. A timed count turns the
 * quakes in reach into a fill rate and switches the ring; while the ring shows, physics steps turn
 * that rate into meter, and a full meter disables the damper, so that the next count gives rate
 * zero and a dark ring. Shelter is a separate test over the whole registry, so it follows each
 * damper's integrity and disabled state at once and does not wait for the count.
 */
#include "disasters/defenses/TunedMassDamper.h"

#include <algorithm>
#include <cmath>

#include "disasters/defenses/DefenseParts.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/terrain/WorldBehaviour.h"

// Closeness falls in a straight line to 0 where the two circles just touch, and the clamp keeps a
// farther quake from counting as negative. With d 30, radii 40 and 20 and category 4 the rate is
// (1 - 30/60) x 4 = 2.
float TunedMassDamper::RateOf(float d, float quakeRadius, float damperRadius, int category) {
  return Mathf::Clamp01(1.0f - d / (quakeRadius + damperRadius)) * static_cast<float>(category);
}

bool TunedMassDamper::Shelters(const ObstacleManager& registry, const Vector3& point) {
  for (const Handle<IObstacle>& h : registry.GetObstacles(::DisasterType::Earthquake)) {
    const IObstacle* o = h.Get();
    // One working damper is enough, so unfit entries are only passed over. Zero integrity matters
    // because DestroyBuilding sets it before the object is gone.
    if (!o || o->Integrity() <= 0.0f || o->Disabled()) continue;
    const Vector3 p = o->Position();
    const float dx = p.x - point.x, dz = p.z - point.z;
    if (std::sqrt(dx * dx + dz * dz) <= o->InfluenceRadius()) return true;
  }
  return false;
}

void TunedMassDamper::Start() {
  ObstacleBuilding::Start();
  StartRoutine(CheckSequence());
}

// The wait comes first, so the first count falls one updateTime after the start.
Routine TunedMassDamper::CheckSequence() {
  while (enabled()) {
    co_await WaitForSeconds(updateTime);
    Check();
  }
}

void TunedMassDamper::Check() {
  float rate = 0.0f;
  bool counted = false;
  if (!disabled.Value()) {
    const float r = InfluenceRadius();
    for (const auto& [quake, d] : Counted(Disasters(disasterManager))) {
      rate += RateOf(d, quake->Radius(), r, quake->category);
      counted = true;
    }
  }
  overwhelmRate = rate;
  SetRingEmitting(counted);
}

// At modifier 1, rate 2 and overwhelmTime 10 the meter gains 0.2 a second and passes full after
// about 5 seconds. It is cut back to exactly 1, so recovery starts from the same level whatever
// the step's overshoot.
void TunedMassDamper::Fill(float dt) {
  if (!disabled.Value()) overwhelmAmount += DamageModifier() * overwhelmRate * dt / overwhelmTime;
  if (overwhelmAmount > 1.0f) {
    overwhelmAmount = 1.0f;
    disabled.SetValue(true);
  }
}

void TunedMassDamper::DestroyBuilding(const Vector3& position) {
  integrity = 0.0f;
  DismissZoneAndRing();
  Transform* parent = transform().parent();
  const DamageType damage = LastDamageType();
  // The moving mass falls free.
  for (BoxCollider* mass : gameObject()->GetComponentsInChildren<BoxCollider>(true)) {
    // The search can return a collider on the root itself, which is not the mass; the first one on
    // another object is taken and the rest are left.
    if (mass->gameObject() == gameObject()) continue;
    DefenseParts::MakeDebris(*mass->gameObject(), parent, 1.0f, damage);
    mass->SetEnabled(true);
    break;
  }
  if (EffectManager* effects = effectManager.Get()) {
    Vector3 ground = Position();
    if (const City::WorldBehaviour* w = buildingManager.Get() ? buildingManager->world.Get() : nullptr)
      ground = w->GetWorldPositionAtSurface(ground);
    effects->RequestSmoke(ground, width, length);
  }
  if (MeshShatter* body = gameObject()->GetComponentInChildren<MeshShatter>(true)) {
    float mass = 1.0f;
    // The shell inherits the building's mass, so it has to be read before the root's body is
    // destroyed; without a body it is 1.
    if (Rigidbody* own = GetComponent<Rigidbody>()) {
      mass = own->mass();
      Object::Destroy(own);
    }
    DefenseParts::MakeDebris(*body->gameObject(), parent, mass, damage);
    // A position at the origin counts as none given, and the shell then shatters from the
    // building's own position.
    body->Shatter(position.sqrMagnitude() < 1e-10f ? Position() : position);
  }
  DefenseParts::Finish(*this);
}

// Problems are logged, not corrected; overwhelmTime is the divisor in Fill.
void TunedMassDamper::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!pinView.Get()) Log::Error("{0}: TunedMassDamper.pinView: no pin", where);
  if (!ringParticleSystemManager.Get()) Log::Error("{0}: TunedMassDamper.ringParticleSystemManager: no ring", where);
  if (updateTime <= 0.0f) Log::Error("{0}: TunedMassDamper.updateTime must be above 0", where);
  if (overwhelmTime <= 0.0f) Log::Error("{0}: TunedMassDamper.overwhelmTime must be above 0", where);
  if (recoveryTime <= 0.0f) Log::Error("{0}: TunedMassDamper.recoveryTime must be above 0", where);
}

void TunedMassDamper::DescribeType(Reflect::TypeBuilder<TunedMassDamper>& t) {
  t.Base<OverwhelmableDefense>();
  t.Field("disasterManager", &TunedMassDamper::disasterManager);
  t.Field("updateTime", &TunedMassDamper::updateTime);
  t.Field("disableWhenOverwhelmed", &TunedMassDamper::disableWhenOverwhelmed);
  t.Field("overwhelmTime", &TunedMassDamper::overwhelmTime);
  t.Field("recoveryTime", &TunedMassDamper::recoveryTime);
}

REGISTER_TYPE(TunedMassDamper)
