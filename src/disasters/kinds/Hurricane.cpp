/*
 * Moves a storm with the wind, damages what lies beneath it and drops rain until it has gone far
 * enough. Start lays out the clouds and fixes the strength values from the intensity, then hands
 * over to ExecuteSequence, which brings the clouds in, spawns rain at intervals, sends the clouds
 * away and dismisses the storm. FixedUpdate runs beside it and does the drifting, turning and
 * damage, so the sequence only reads the position to see how far the storm has come.
 */
#include "disasters/kinds/Hurricane.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/SubsystemManager.h"
#include "water/hydrix/HydrixModifier.h"
#include "world/records/Damage.h"
#include "world/terrain/WorldBehaviour.h"

float Hurricane::GetRadius(int forCategory) const {
  // Category 1 maps to the low end and 5 to the high end; categories outside that are clamped.
  return maxRadiusRange.Lerp(Mathf::Clamp01((static_cast<float>(forCategory) - 1.0f) / 4.0f));
}

// 100 tiles give about 282.8. ExecuteSequence compares this with the straight distance from the
// start, not with the length of the path.
float Hurricane::TravelLength(int tiles) { return static_cast<float>(tiles) * 2.0f * std::sqrt(2.0f); }

float Hurricane::DamageRate(float d) {
  const float r = Radius();
  // Falls off linearly from the centre to nothing at the rim: damage 500 and radius 40 give 375 at
  // distance 10. A radius of 0 gives no damage instead of a division by zero.
  return damage * (1.0f - (r > 0.0f ? Mathf::Clamp01(d / r) : 1.0f));
}

// The storm's own wind comes first, the manager's is the fallback; null means that FixedUpdate
// lets the drift die down.
WindState* Hurricane::Wind() const {
  if (WindState* w = windState.Get()) return w;
  if (const DisasterManager* m = disasterManager.Get()) return m->Wind();
  return nullptr;
}

void Hurricane::Start() {
  BaseStart();
  const float t = Intensity();
  cloudScale_ = cloudScaleRange.Lerp(t);
  const int n = cloudCountRange.Lerp(t);
  innerRadius_ = minRadiusRange.Lerp(t);
  const float outer = maxRadiusRange.Lerp(t);
  // The default range runs from the longer wait to the shorter, so a stronger storm rains more
  // often: 1.5 seconds at intensity 0, 1 second at intensity 1.
  rainTime_ = spawnRainTimeRange.Lerp(t);
  if (const GameObject* source = cloudTemplate.Get())
    for (int i = 0; i < n; ++i) {
      // Each cloud is turned 25 degrees further than the last while its distance grows, which
      // draws the spiral. One turn takes 14.4 clouds.
      const Vector3 d = Quaternion::Euler(0.0f, -25.0f * static_cast<float>(i), 0.0f) * Vector3::forward();
      // With radii 8 and 24 and 96 clouds, cloud 48 sits at 16, shifted by up to 0.5 either way.
      const float r = Mathf::Lerp(innerRadius_, outer, static_cast<float>(i) / static_cast<float>(n)) + 0.5f -
                      Random::Range(0.0f, 1.0f);
      GameObject* cloud = ::Instantiate(*source, &transform(), false);
      // Local to the storm, so the clouds follow its drift and turning without being moved
      // themselves.
      cloud->transform().SetLocalPosition(d * r);
      cloud->transform().SetLocalRotation(Quaternion::identity());
      cloud->transform().SetLocalScale(cloud->transform().localScale() * cloudScale_);
      cloud->SetActive(true);
      clouds_.emplace_back(cloud);
    }
  // The storm's own building damage modifier is taken once, here; buildings
  // apply theirs when they take it.
  damage = damageRange.Lerp(t) * modifier;
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) m->SetSize(m->Size() * (Radius() * 0.5f));
  InitiateAllSubsystems();
  // FixedUpdate does nothing before this, so it never moves or damages with values that are not
  // yet set.
  started_ = true;
  StartRoutine(ExecuteSequence());
}

void Hurricane::FixedUpdate() {
  if (!IsLive() || !started_) return;
  const float dt = Time::fixedDeltaTime();
  const WindState* wind = Wind();
  const Vector3 target = wind ? wind->WindVector() : Vector3::zero();
  // Eases towards the wind instead of snapping to it: a step of 0.02 seconds closes 2% of the gap.
  direction = direction + (target - direction) * Mathf::Clamp01(dt);
  transform().SetPosition(transform().position() + direction * (movementSpeed * dt));
  transform().SetRotation(Quaternion::Euler(0.0f, rotationSpeed * dt, 0.0f) * transform().rotation());
  Vector3 c = transform().position();
  // The damage sphere is centred on the ground below the storm, not at the storm's own height.
  if (const DisasterManager* m = disasterManager.Get())
    if (const City::WorldBehaviour* w = m->World()) c.y = w->GetHeight(c);
  const float r = Radius();
  for (Collider* collider : Physics::OverlapSphere(c, r, mask)) {
    Rigidbody* body = collider->attachedRigidbody();
    if (!body) continue;
    auto* target = body->gameObject()->GetComponentInParent<City::IDamageable>();
    if (!target) continue;
    // Measured to the nearest point of the bounds, so a large object is hit according to its
    // closest edge.
    const float d = (collider->ClosestPointOnBounds(c) - c).magnitude();
    target->TakeDamage(DamageRate(d) * dt, ::DamageType::Water | ::DamageType::Wind);
  }
}

Routine Hurricane::Transition(bool dismiss) {
  pending_ = clouds_;
  const float n = static_cast<float>(pending_.size());
  // 5 seconds and 100 clouds make a step of 0.05 seconds; at 10 frames a second about two clouds
  // are then due each frame.
  const float step = pending_.empty() ? 0.0f : transitionTime / n;
  // Clouds are owed by the clock, not by the frames: at a frame rate
  // coarser than the step a wait per cloud would stretch the transition.
  const float start = Time::time();
  int done = 0;
  while (!pending_.empty()) {
    // With a transition time of 0 all clouds are owed at once and go in the first pass.
    const float owed = step > 0.0f ? (Time::time() - start) / step : n;
    // The comparison includes equality, so the first cloud goes immediately and the last one a
    // step before the end.
    while (!pending_.empty() && static_cast<float>(done) <= owed) {
      const int i = Random::Range(0, static_cast<int>(pending_.size()));
      if (GameObject* cloud = pending_[static_cast<size_t>(i)].Get())
        for (SubsystemManager* part : cloud->GetComponentsInChildren<SubsystemManager>(true)) {
          if (dismiss)
            part->Dismiss();
          else
            part->Initiate();
        }
      // A cloud that no longer exists is still taken out and counted, so the loop ends and the
      // timing holds.
      pending_.erase(pending_.begin() + i);
      ++done;
    }
    co_await NextFrame();
  }
  // The last cloud's own share of the time.
  const float left = start + n * step - Time::time();
  if (left > 0.0f) co_await WaitForSeconds(left);
}

Routine Hurricane::ExecuteSequence() {
  // Taken before the build-up, because FixedUpdate already drifts the storm while the clouds come
  // in.
  const Vector3 origin = transform().position();
  const DisasterManager* manager = disasterManager.Get();
  const City::WorldBehaviour* w = manager ? manager->World() : nullptr;
  // Without a world the distance is 0, and the storm winds down right after its build-up.
  const float travel = TravelLength(w ? w->tileMapSize() : 0);
  co_await Transition(false);
  for (;;) {
    const Vector3 here = transform().position();
    // Only the horizontal distance counts.
    const float dx = here.x - origin.x, dz = here.z - origin.z;
    if (!(std::sqrt(dx * dx + dz * dz) < travel)) break;
    if (DisasterManager* m = disasterManager.Get()) {
      const Vector2 u = Random::insideUnitCircle();
      m->SpawnDisaster(::DisasterType::Rain, 1, here + Vector3(u.x, 0.0f, u.y) * (Radius() * 0.5f), Vector3::up(),
                       false);
      ++rains_;
    }
    co_await WaitForSeconds(rainTime_);
    // Comes after the wait, so the water modifier is switched on one rain interval after the first
    // rain.
    if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) m->gameObject()->SetActive(true);
  }
  co_await Transition(true);
  IGameEnd* end = DependencyLocator::Locate<IGameEnd>().Get();
  if (end && end->Mode() == GameMode::ArcadeMode) end->EndGame(GameEndType::WinComplete);
  Dismiss(true);
}

void Hurricane::OnValidate() {
  const std::string where = DataPlace(*this);
  // Without a template Start makes no clouds, and both transitions then pass without waiting.
  if (!cloudTemplate.Get()) Log::Error("{0}: Hurricane.cloudTemplate: no cloud template", where);
  if (mask == 0) Log::Error("{0}: Hurricane.mask: reaches nothing", where);
}

void Hurricane::DescribeType(Reflect::TypeBuilder<Hurricane>& t) {
  t.Base<Disaster>();
  t.Field("cloudTemplate", &Hurricane::cloudTemplate);
  t.Field("windState", &Hurricane::windState);
  t.Field("hydrixModifier", &Hurricane::hydrixModifier);
  t.Field("mask", &Hurricane::mask);
  t.Field("damageRange", &Hurricane::damageRange);
  t.Field("movementSpeed", &Hurricane::movementSpeed);
  t.Field("rotationSpeed", &Hurricane::rotationSpeed);
  t.Field("minRadiusRange", &Hurricane::minRadiusRange);
  t.Field("maxRadiusRange", &Hurricane::maxRadiusRange);
  t.Field("cloudCountRange", &Hurricane::cloudCountRange);
  t.Field("cloudScaleRange", &Hurricane::cloudScaleRange);
  t.Field("spawnRainTimeRange", &Hurricane::spawnRainTimeRange);
  t.Field("transitionTime", &Hurricane::transitionTime);
  // Worked out while the storm runs, so kept out of the saved data.
  t.Field("damage", &Hurricane::damage).serialized = false;
  t.Field("direction", &Hurricane::direction).serialized = false;
}

REGISTER_TYPE(Hurricane)
