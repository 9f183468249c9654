/*
 * Sends wind streaks across the map and flies each one until it fades. The spawner's routine waits
 * a random, wind-scaled time, picks a point upwind, takes an object from the pool and places it
 * there. From then on the streak runs itself: physics steps turn and move it, frame updates
 * shorten its trail and finally hand it back to the pool. Both halves read the same WindState, and
 * treat the speed as 1 when there is none. Because streaks are reused, whatever one flight changes
 * has to be reset when the object is enabled or spawned again.
 */
#include "disasters/wind/WindStreaks.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/util/Helpers.h"
#include "toolkit/effects/SimplePoolManager.h"
#include "world/terrain/WorldBehaviour.h"

// ---------------------------------------------------------------- spawner

void WindEffectManager::Start() {
  if (!windState.Get()) windState = DependencyLocator::Locate<WindState>();
  if (!world.Get()) world = DependencyLocator::Locate<City::WorldBehaviour>();
  if (const City::WorldBehaviour* w = world.Get()) mapSize = w->worldData.tileWidth * w->tileMapSize();
  started_ = true;
  StartRoutine(SpawnSequence());
}

// Does nothing before Start has run, since Start launches the first sequence itself; without the
// flag the first enabling could set off two. Later enablings restart the spawning here.
void WindEffectManager::OnEnable() {
  if (started_) StartRoutine(SpawnSequence());
}

// Steps back against the wind by size * speed, then sideways by -size/2 to +size/2. With mapSize
// 66, r = 0.25 gives 16.5 - 33 = -16.5 across the wind. Without a wind state both offsets are zero
// and the spawner's own position is returned.
Vector3 WindEffectManager::SpawnPoint(float r) const {
  const WindState* wind = windState.Get();
  const Vector3 current = wind ? wind->currentWind : Vector3::zero();
  const float speed = wind ? wind->windSpeed : 1.0f;
  const float size = static_cast<float>(mapSize);
  return transform().position() - current * (size * speed) +
         Vector3::Cross(Vector3::up(), current) * (size * r - size * 0.5f);
}

Routine WindEffectManager::SpawnSequence() {
  float r = Random::value();
  while (isActiveAndEnabled()) {
    const WindState* wind = windState.Get();
    const float speed = wind ? wind->windSpeed : 1.0f;
    // Stronger wind shortens the wait: speed 1 leaves the period as drawn, speed 4 takes 0.7 of
    // it. The speed is read before the wait, so a change during it counts from the next round.
    co_await WaitForSeconds((1.1f - 0.1f * speed) * windSpawnPeriod.Random());
    // The spawner may have been disabled during the wait, so the state is tested again before
    // anything is spawned.
    if (!isActiveAndEnabled()) co_return;
    r = Helpers::ForcedRandom(r, 0.33f);
    SpawnWind(SpawnPoint(r));
  }
}

WindViewModel* WindEffectManager::SpawnWind(const Vector3& at) {
  SimplePoolManager* p = pool.Get();
  GameObject* g = p ? p->Get() : nullptr;
  if (!g) return nullptr;
  auto* streak = g->GetComponent<WindViewModel>();
  // Streaks go back to the pool through WindViewModel::Update, so an object without that component
  // would never return by itself and is released here.
  if (!streak) {
    Log::Error("{0}: the wind streak {1} has no WindViewModel", name(), g->name());
    p->Release(g);
    return nullptr;
  }
  streak->pool = p;
  if (!streak->windState.Get()) streak->windState = windState;
  g->transform().SetPosition(at);
  // The body is moved along with the transform because FixedUpdate continues from the body's
  // position when there is one.
  if (auto* body = g->GetComponent<Rigidbody>()) body->SetPosition(at);
  // Cleared after the move, or the trail could stretch from the place of the last flight to the
  // new start.
  if (auto* trail = streak->trail.Get()) trail->Clear();
  return streak;
}

void WindEffectManager::OnValidate() {
  // Written as a negated comparison so that a NaN minimum is reported too. The values are logged,
  // not corrected.
  if (!(windSpawnPeriod.min > 0.0f) || windSpawnPeriod.min > windSpawnPeriod.max)
    Log::Error("{0}: WindEffectManager.windSpawnPeriod must be positive and ascending ({1}..{2})", DataPlace(*this),
               windSpawnPeriod.min, windSpawnPeriod.max);
}

void WindEffectManager::DescribeType(Reflect::TypeBuilder<WindEffectManager>& t) {
  t.Base<Component>();
  t.Field("pool", &WindEffectManager::pool);
  t.Field("windState", &WindEffectManager::windState);
  t.Field("world", &WindEffectManager::world);
  t.Field("windSpawnPeriod", &WindEffectManager::windSpawnPeriod);
  t.Field("mapSize", &WindEffectManager::mapSize);
}

// ----------------------------------------------------------------- streak

float WindViewModel::WindSpeedModifier(float windSpeed) { return 0.9917f - 0.46f * std::log(windSpeed); }

// Scales both lifetime and trail length. Speed 1 gives 0.9917, speed 2 about 0.673.
float WindViewModel::Modifier() const {
  const WindState* wind = windState.Get();
  return WindSpeedModifier(wind ? wind->windSpeed : 1.0f);
}

void WindViewModel::Awake() {
  body_ = GetComponent<Rigidbody>();
  if (!trail.Get()) trail = GetComponent<TrailRenderer>();
  // Keeps the authored trail length as the base. OnEnable and Update overwrite the trail's own
  // time, so scaling that value again would shrink it further with every reuse.
  if (const TrailRenderer* t = trail.Get()) trailTime = t->time;
}

void WindViewModel::OnEnable() {
  if (!windState.Get()) windState = DependencyLocator::Locate<WindState>();
  if (!disasterManager.Get()) disasterManager = DependencyLocator::Locate<DisasterManager>();
  startTime = Time::time();
  const WindState* wind = windState.Get();
  // A new flight starts along the prevailing wind at once, instead of turning slowly out of the
  // previous flight's direction.
  direction = wind ? wind->prevailingWind.Value() : Vector3::zero();
  if (TrailRenderer* t = trail.Get()) t->time = trailTime * Modifier();
}

void WindViewModel::OnDisable() {
  if (TrailRenderer* t = trail.Get()) t->Clear();
}

void WindViewModel::FixedUpdate() {
  const WindState* wind = windState.Get();
  if (!wind) return;
  const float dt = Time::fixedDeltaTime();
  Vector3 target = wind->prevailingWind.Value();
  const Vector3 here = body_.Get() ? body_.Get()->position() : transform().position();
  if (const DisasterManager* m = disasterManager.Get(); m && m->HasActive(DisasterType::Hurricane)) {
    Vector3 d;
    if (Disaster* hurricane = m->GetClosest(DisasterType::Hurricane, here, d)) {
      const float R = hurricane->Radius();
      // Runs from 0 at three radii from the hurricane to 1 at a third of a radius. With R = 3 and
      // a distance of 5, a = (5 - 9) / (1 - 9) = 0.5, and squaring it below gives the swirl a
      // weight of 0.25, so the pull grows gently from the edge.
      float a = (d.magnitude() - 3.0f * R) / (R / 3.0f - 3.0f * R);
      if (a > 0.0f) {
        a = std::min(a, 1.0f);
        const Vector3 n = d.normalized();
        const Vector3 swirl = Vector3::Slerp(Vector3::Cross(Vector3::up(), n), n, 0.5f);
        target = Vector3::Slerp(target, swirl, a * a);
      }
    }
  }
  // The turn limit holds for one physics step and is not multiplied by dt, so the physics rate
  // affects how fast streaks curve.
  direction = Vector3::RotateTowards(direction, target, 0.02f, 0.0f);
  Vector3 next = here + direction * (wind->windSpeed * dt * speedMultiplier);
  // Adding up a sideways speed of cos(t) gives an offset of about sin(t): the streak weaves around
  // its path rather than drifting off it.
  if (wobble) next += Vector3::Cross(Vector3::up(), direction) * (std::cos(Time::time() - startTime) * dt);
  if (Rigidbody* b = body_.Get())
    b->MovePosition(next);
  else
    transform().SetPosition(next);
}

void WindViewModel::Update() {
  // Recomputed each frame, so a change of wind also alters the life of streaks already flying. At
  // speed 1 a duration of 10 lasts 9.917 seconds.
  const float m = Modifier();
  const float d = duration * m;
  const float elapsed = Time::time() - startTime;
  if (elapsed > d) {
    if (SimplePoolManager* p = pool.Get())
      p->Release(gameObject());
    else
      Object::Destroy(gameObject());
    return;
  }
  // Shrinks the trail in step with the time left: with a fadePeriod of 1 and 0.25 seconds to go,
  // it has a quarter of its scaled length.
  if (TrailRenderer* t = trail.Get(); t && d - elapsed < fadePeriod)
    t->time = (d - elapsed) / fadePeriod * trailTime * m;
}

void WindViewModel::DescribeType(Reflect::TypeBuilder<WindViewModel>& t) {
  t.Base<Component>();
  t.Field("windState", &WindViewModel::windState);
  t.Field("disasterManager", &WindViewModel::disasterManager);
  t.Field("trail", &WindViewModel::trail);
  t.Field("speedMultiplier", &WindViewModel::speedMultiplier);
  t.Field("wobble", &WindViewModel::wobble);
  t.Field("duration", &WindViewModel::duration);
  t.Field("fadePeriod", &WindViewModel::fadePeriod);
}

REGISTER_TYPE(WindEffectManager)
REGISTER_TYPE(WindViewModel)
