/*
 * Burns one tile for a time drawn from its fuel and passes the fire on to neighbouring tiles.
 * Start draws lifetime first, because PrecalculateSpread scales its times by it, and then runs two
 * routines over the shared spreadQueue: SpreadSequence takes entries as they fall due,
 * BurnOutSequence takes what is left at the end and then calls Extinguish. Both ask the manager
 * for the new fires instead of making them. The trigger reaches the same Extinguish early and
 * without damage.
 */
#include "disasters/kinds/Fire.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/routine/Routine.h"
#include "toolkit/effects/EffectManager.h"
#include "world/terrain/WorldBehaviour.h"

// Has to run before Start, which reads the fuel, the manager and the wind set here.
void Fire::Configure(DisasterManager* manager, City::MapTile onTile, float withFuel) {
  disasterManager = manager;
  tile = onTile;
  fuel = withFuel;
  // A template made as a file cannot point at the scene's wind itself.
  if (!windState.Get() && manager) windState = manager->Wind();
}

void Fire::Start() {
  BaseStart();
  if (fuel <= 0.0f) Log::Warning("{0} fuel", fuel);
  // With the default values, fuel 2 burns for 2 * 1 * (0.5 to 1.5), so between 1 and 3 seconds.
  lifetime = fuel * timePerFuel * lifetimeVariabilityRange.Random();
  PrecalculateSpread();
  StartRoutine(SpreadSequence());
  InitiateAllSubsystems();
  StartRoutine(BurnOutSequence());
}

float Fire::SpreadProbability(const Vector3& wind, float s, const Vector3& offset, float tileWidth) const {
  const float dist = offset.magnitude();
  const Vector3 dir = dist <= 0.00001f ? Vector3::zero() : offset / dist;
  const float lengths = wind.magnitude() * dir.magnitude();
  float angle = 0.0f;
  // Without wind the angle stays 0, so every direction then counts as fully downwind.
  if (!(lengths < 1e-15f)) angle = std::acos(std::clamp(Vector3::Dot(wind, dir) / lengths, -1.0f, 1.0f)) * 57.29578f;
  // 1 straight downwind, 0.5 across the wind, 0 straight upwind.
  const float alignment = 1.0f - std::min(angle / 180.0f, 1.0f);
  float p = windSpreadProbabilityRange.Lerp(alignment);
  if (windSpeedBonus) {
    // The factor runs from 1 / (s + 1) upwind to 1 + 0.1 * s downwind and is 1 everywhere at speed
    // 0. At s = 4 that is 0.2 upwind, 0.8 across and 1.4 downwind.
    const float calm = 1.0f / (s + 1.0f);
    p *= calm + (0.1f * s + 1.0f - calm) * alignment;
  }
  // Full chance up to one tile width, none from two on: a diagonal neighbour, about 1.41 widths
  // away, keeps about 0.59 of it.
  p *= std::clamp(2.0f - dist / tileWidth, 0.0f, 1.0f);
  return std::clamp(p, 0.0f, 1.0f);
}

void Fire::PrecalculateSpread() {
  spreadQueue.clear();
  const DisasterManager* manager = disasterManager.Get();
  const City::WorldBehaviour* w = manager ? manager->World() : nullptr;
  // Without a world there is no tile width to plan with; the queue stays empty and the fire only
  // burns out.
  if (!w) return;
  const WindState* wind = windState.Get();
  const Vector3 windDirection = wind ? wind->currentWind : Vector3::zero();
  const float windSpeed = wind ? wind->windSpeed : 0.0f;
  const float width = static_cast<float>(w->worldData.tileWidth);
  const Vector3 origin = w->TerrainPosition();
  const Vector3 here = transform().position();
  for (int x = tile.x - 1; x <= tile.x + 1; ++x)
    for (int y = tile.y - 1; y <= tile.y + 1; ++y) {
      if (x == tile.x && y == tile.y) continue;
      // Neighbours past the border are planned too; they carry no fuel.
      const Vector3 there(origin.x + static_cast<float>(x) * width + width * 0.5f, here.y,
                          origin.z + static_cast<float>(y) * width + width * 0.5f);
      const float p =
          SpreadProbability(windDirection, windSpeed, Vector3(there.x - here.x, 0.0f, there.z - here.z), width);
      if (!(Random::value() < p)) continue;
      // Likelier neighbours catch sooner. With the default range, p = 0.9 gives about 0.36 of the
      // lifetime and p = 0.1 about 0.64.
      const float time = spreadTimeRange.Lerp(1.0f - p) * lifetime;
      spreadQueue.try_emplace(time, City::MapTile(x, y));
    }
}

Routine Fire::SpreadSequence() {
  const float start = Time::time();
  while (!spreadQueue.empty()) {
    // Due times count from the routine's start, so late frames do not add up from one spread to
    // the next.
    const float due = start + spreadQueue.begin()->first;
    if (Time::time() < due) co_await WaitForSeconds(due - Time::time());
    // During the wait BurnOutSequence may have emptied the queue, or the fire may have been put
    // out.
    if (spreadQueue.empty() || !IsLive()) co_return;
    const City::MapTile next = spreadQueue.begin()->second;
    // Taken out before the request, so the other routine cannot ask for the same neighbour again.
    spreadQueue.erase(spreadQueue.begin());
    if (DisasterManager* manager = disasterManager.Get()) manager->RequestFire(next, 0.0f);
  }
}

Routine Fire::BurnOutSequence() {
  co_await WaitForSeconds(lifetime);
  // Every planned spread falls before the burn-out, also when both come due
  // in one frame.
  while (!spreadQueue.empty() && IsLive()) {
    const City::MapTile next = spreadQueue.begin()->second;
    spreadQueue.erase(spreadQueue.begin());
    if (DisasterManager* manager = disasterManager.Get()) manager->RequestFire(next, 0.0f);
  }
  Extinguish(true);
}

void Fire::Extinguish(bool damage) {
  // A burn-out can destroy a scene building, whose removal puts out the
  // fires on it: this one again.
  if (extinguished_) return;
  // Has to be set before DestroyTile, or the nested call would destroy and remove a second time.
  extinguished_ = true;
  if (DisasterManager* manager = disasterManager.Get()) {
    if (damage) manager->DestroyTile(tile, DamageType::Fire);
    manager->RemoveFire(tile, this);
  }
  Dismiss(false);
}

void Fire::OnValidate() {
  const std::string where = DataPlace(*this);
  const auto check = [&](const Range& r, const char* field) {
    if (r.min > r.max) Log::Error("{0}: Fire.{1} runs backwards ({2} > {3})", where, field, r.min, r.max);
  };
  check(lifetimeVariabilityRange, "lifetimeVariabilityRange");
  check(spreadTimeRange, "spreadTimeRange");
  check(windSpreadProbabilityRange, "windSpreadProbabilityRange");
  // Written as a negation so that NaN is reported too.
  if (!(timePerFuel > 0.0f)) Log::Error("{0}: Fire.timePerFuel must be above 0", where);
}

void Fire::DescribeType(Reflect::TypeBuilder<Fire>& t) {
  t.Base<Disaster>();
  t.Field("windState", &Fire::windState);
  t.Field("timePerFuel", &Fire::timePerFuel);
  t.Field("lifetimeVariabilityRange", &Fire::lifetimeVariabilityRange);
  t.Field("spreadTimeRange", &Fire::spreadTimeRange);
  t.Field("windSpreadProbabilityRange", &Fire::windSpreadProbabilityRange);
  t.Field("windSpeedBonus", &Fire::windSpeedBonus);
  // Configure and Start set these for each fire, so they are kept out of the saved data.
  t.Field("lifetime", &Fire::lifetime).serialized = false;
  t.Field("tile", &Fire::tile).serialized = false;
  t.Field("fuel", &Fire::fuel).serialized = false;
}

// ------------------------------------------------------------ fire trigger

void FireTrigger::Awake() {
  // A fire assigned beforehand wins over one found among the parents.
  if (!fire.Get()) fire = GetComponentInParent<Fire>(true);
}

void FireTrigger::OnTriggerEnter(Collider&) {
  Fire* f = fire.Get();
  // A second collider that enters once the fire is out does nothing.
  if (!f || !f->IsLive()) return;
  const Vector3 at = f->transform().position();
  if (EffectManager* effects = effectManager.Get())
    effects->RequestEffect(EffectType::Fizzle, at);
  else if (DisasterManager* manager = f->disasterManager.Get())
    manager->PlayEffect(EffectType::Fizzle, at);
  f->Extinguish(false);
}

void FireTrigger::DescribeType(Reflect::TypeBuilder<FireTrigger>& t) {
  t.Base<Component>();
  t.Field("effectManager", &FireTrigger::effectManager);
  t.Field("fire", &FireTrigger::fire);
}

REGISTER_TYPE(Fire)
REGISTER_TYPE(FireTrigger)
