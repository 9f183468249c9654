/*
 * Fires a beam that sweeps outward from the world's centre and acts on what it meets. Start
 * derives the beam's power from Intensity and launches a coroutine, which sets startedFiring and
 * later stoppedFiring. FixedUpdate reads these flags: it moves the aim, light and water modifier
 * from the first flag on, and does harm only until the second. Tornadoes are found with a ray of
 * its own, while other targets come from the hit the LaserBeam last recorded. Water losses arrive
 * separately, through an event subscription held between OnEnable and OnDisable.
 */
#include "disasters/kinds/Skybeam.h"

#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/MeteorTargets.h"
#include "disasters/kinds/Tornado.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LaserBeam.h"
#include "engine/render/Light.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/tween/SceneTweens.h"
#include "water/hydrix/HydrixModifier.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/records/Damage.h"
#include "world/terrain/WorldBehaviour.h"

// The beam's own handle wins over the manager's world. The result may be null, so callers check
// it.
City::WorldBehaviour* Skybeam::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  if (const DisasterManager* m = disasterManager.Get()) return m->World();
  return nullptr;
}

// Tries the own handle, then the manager's, then the locator; a manager without effects does not
// stop the search.
EffectManager* Skybeam::Effects() const {
  if (EffectManager* e = effectManager.Get()) return e;
  if (const DisasterManager* m = disasterManager.Get())
    if (EffectManager* e = m->effectManager.Get()) return e;
  return DependencyLocator::Locate<EffectManager>().Get();
}

Vector3 Skybeam::AimAt(float a) const {
  const City::WorldBehaviour* w = World();
  const Vector3 c = w ? w->Center() : Vector3::zero();
  // The radius grows with the angle, so the turns lie evenly spaced: at strength 1 one full turn
  // (6.28 radians) ends 6.28 units from the centre, the next at 12.57. Angle 0 is the centre
  // itself.
  const float r = a * spiralStrength;
  Vector3 p(c.x + std::cos(a) * r, c.y, c.z + std::sin(a) * r);
  // The height is looked up only after x and z are final; without a world the point stays at
  // height 0.
  if (w) p.y = w->GetHeight(p);
  return p;
}

void Skybeam::Start() {
  BaseStart();
  // One strength value drives every range below. A range may run downward: the default pitch goes
  // from 0.8 to 0.4, so a stronger beam sounds deeper.
  const float t = Intensity();
  activeTime_ = durationRange.Lerp(t);
  // The beam's damage is not scaled by the defense level here: buildings
  // apply their own modifier when they take it.
  damage = damageRange.Lerp(t);
  lightIntensity = lightIntensityRange.Lerp(t);
  const float beamScale = beamScaleRange.Lerp(t);
  if (LaserBeam* l = laser.Get()) {
    l->beamScale = beamScale;
    l->impactEffectScale = effectScaleRange.Lerp(t);
    // Faces the centre from the outset, where the spiral begins, so the beam does not swing in
    // from elsewhere when it is switched on.
    if (const City::WorldBehaviour* w = World()) l->transform().LookAt(w->Center());
  }
  if (AudioSource* s = audioSource.Get()) s->SetPitch(audioPitchRange.Lerp(t));
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get())
    m->transform().SetLocalScale(m->transform().localScale() * beamScale);
  // Lets FixedUpdate through only once the values above are set.
  started_ = true;
  StartRoutine(EndDisasterSequence(activeTime_));
}

void Skybeam::OnEnable() {
  Disaster::OnEnable();
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) {
    deltaToken_ = m->OnFluidVolumeDelta().withSimulation.Add(
        [this](HYDRIX::HydrixSimulation* s, float v) { OnFluidDelta(s, v); });
    // Remembers which modifier holds the subscription, so OnDisable removes the token from that
    // one even if the field has been changed since.
    listened_ = m;
  }
}

void Skybeam::OnDisable() {
  if (HYDRIX::HydrixModifier* m = listened_.Get()) m->OnFluidVolumeDelta().withSimulation.Remove(deltaToken_);
  listened_ = nullptr;
  Disaster::OnDisable();
}

// Runs the beam's timeline. With the default delays and an active time of 10, firing starts at 2
// seconds, stops at 12 and the disaster is dismissed at 12.5, or at 13 in arcade mode.
Routine Skybeam::EndDisasterSequence(float activeTime) {
  co_await WaitForSeconds(startupDelay);
  startedFiring = true;
  InitiateAllSubsystems();
  if (LaserBeam* l = laser.Get()) l->gameObject()->SetActive(true);
  if (TweenLightIntensity* tween = tweenLightIntensity.Get()) tween->Tween(0.0f, lightIntensity, true);
  co_await WaitForSeconds(activeTime);
  // Set before the fade begins: from here on FixedUpdate still sweeps the fading beam but no
  // longer hurts anything.
  stoppedFiring = true;
  if (LaserBeam* l = laser.Get()) l->StartFadeOut();
  if (TweenLightIntensity* tween = tweenLightIntensity.Get())
    tween->Tween(0.0f, lightIntensity, false, TweenBase::Direction::Reverse);
  DismissAllSubsystems();
  co_await WaitForSeconds(dismissDelay);
  // In the arcade the beam's fade is watched a little longer before the win.
  const auto end = DependencyLocator::Locate<IGameEnd>();
  if (end.Get() && end.Get()->Mode() == GameMode::ArcadeMode) {
    co_await WaitForSeconds(dismissDelay);
    // The handle is resolved again because the object may have gone during the wait.
    if (IGameEnd* e = end.Get()) e->EndGame(GameEndType::WinComplete);
  }
  Dismiss(true);
}

void Skybeam::FixedUpdate() {
  if (!IsLive() || !started_ || !startedFiring) return;
  const float dt = Time::fixedDeltaTime();
  // The angle advances one radian per second, whatever the radius, so the aim point travels faster
  // the further out it gets.
  spiralAngle += dt;
  const Vector3 aim = AimAt(spiralAngle);
  if (LaserBeam* l = laser.Get()) l->transform().LookAt(aim);
  if (Light* light = lightSource.Get()) {
    const Vector3 back = transform().position() - aim;
    const float m = back.magnitude();
    // Keeps the light 10 units from the aim point, back towards this object. When the two points
    // coincide there is no direction to divide out, and the light sits on the aim point.
    light->transform().SetPosition(aim + (m > 0.00001f ? back / m * 10.0f : Vector3::zero()));
  }
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) {
    // Moved before it is switched on, so the water is never disturbed at the place where the
    // modifier stood before firing.
    m->transform().SetPosition(aim);
    if (!m->gameObject()->activeSelf()) m->gameObject()->SetActive(true);
  }
  // The sweep above goes on through the fade; the harm below does not.
  if (stoppedFiring) return;
  BreakTornado();
  HitByLayer(dt);
}

void Skybeam::BreakTornado() {
  const LaserBeam* l = laser.Get();
  if (!l) return;
  RaycastHit hit;
  const Transform& from = l->transform();
  // Trigger colliders are included because a tornado meets the world through trigger contacts.
  // Only the nearest hit counts, so whatever stands in front of a funnel shields it.
  if (!Physics::Raycast(from.position(), from.forward(), hit, l->maxLength, l->hitMask,
                        QueryTriggerInteraction::Collide) ||
      !hit.collider)
    return;
  auto* tornado = hit.collider->GetComponentInParent<Tornado>();
  // A tornado already broken up this frame still stands until the frame ends.
  if (!tornado || !tornado->IsLive()) return;
  // A zero direction makes Dissipate use the wind's direction instead.
  if (tornado->tornadoType.Value() == Tornado::Type::Waterspout)
    tornado->Dissipate(Vector3::zero());
  else
    tornado->tornadoType.SetValue(Tornado::Type::Firewhirl);
}

void Skybeam::HitByLayer(float dt) {
  const LaserBeam* l = laser.Get();
  // No recorded hit, or a collider that has since gone, means nothing to do in this step.
  if (!l || !l->LastHit()) return;
  const LaserBeamHit& hit = *l->LastHit();
  Collider* collider = hit.collider.Get();
  if (!collider) return;
  using L = Constants::Layers;
  const auto layer = static_cast<L>(collider->gameObject()->layer());
  switch (layer) {
    case L::Terrain: {
      const float now = Time::time();
      // Limits fire requests to one per interval: at the default 0.1, a hit 0.06 seconds after the
      // last request is passed over.
      if (!(now - lastFireTime > effectIntervalTime)) break;
      DisasterManager* manager = disasterManager.Get();
      const City::WorldBehaviour* w = World();
      if (manager && w) manager->RequestFire(w->GetTileFromWorldPosition(hit.point), minFuel);
      lastFireTime = now;
      break;
    }
    case L::Building:
    case L::Construction:
    case L::Vehicles:
    case L::VehiclesAir: {
      auto* target = collider->GetComponentInParent<City::IDamageable>();
      if (!target) break;
      // Damage is per second, so it is scaled by the step: 500 with a step of 0.02 takes 10.
      // Airborne vehicles receive it as meteor damage, the other layers as fire.
      target->TakeDamage(damage * dt, layer == L::VehiclesAir ? ::DamageType::Meteor : ::DamageType::Fire);
      // What the beam has touched melts down whole rather than shattering.
      if (auto* building = dynamic_cast<City::SimpleBuildingBehaviour*>(target))
        building->destructionFlags &= ~City::SimpleBuildingBehaviour::DestructionFlags::Breakable;
      break;
    }
    // Our kaiju stands on the no-collide disaster layer so that it walks
    // through the city; the beam finds it there too.
    case L::Disaster:
    case L::DisasterNoCollide:
      if (auto* kaiju = collider->GetComponentInParent<IKaiju>()) kaiju->SendBack();
      break;
    default: break;
  }
}

void Skybeam::OnFluidDelta(HYDRIX::HydrixSimulation*, float value) {
  // Only a loss greater than 0.05 counts; gains, smaller losses and NaN are dropped.
  if (!IsLive() || !(value < -0.05f)) return;
  const float now = Time::time();
  if (!(now - lastSteamTime > effectIntervalTime)) return;
  Vector3 at = transform().position();
  // Prefers the recorded hit point, then the beam's far end, and without a laser this object's own
  // position.
  if (const LaserBeam* l = laser.Get()) at = l->LastHit() ? l->LastHit()->point : l->EndPoint();
  if (EffectManager* effects = Effects()) effects->RequestSmoke(at, 2, 2, 0.0f);
  lastSteamTime = now;
}

// Reports problems without stopping the beam; the other methods skip a laser or modifier that is
// not set.
void Skybeam::OnValidate() {
  const std::string where = DataPlace(*this);
  const LaserBeam* l = laser.Get();
  if (!l) Log::Error("{0}: Skybeam.laser: no laser beam", where);
  if (l && (l->hitMask == 0 || !(l->maxLength > 0.0f)))
    Log::Error("{0}: Skybeam.laser: its beam reaches nothing (hitMask or maxLength)", where);
  if (!hydrixModifier.Get()) Log::Error("{0}: Skybeam.hydrixModifier: no water modifier", where);
  // Written as a negated comparison so that NaN is reported too.
  if (!(effectIntervalTime >= 0.0f)) Log::Error("{0}: Skybeam.effectIntervalTime must not be negative", where);
}

void Skybeam::DescribeType(Reflect::TypeBuilder<Skybeam>& t) {
  t.Base<Disaster>();
  t.Field("world", &Skybeam::world);
  t.Field("effectManager", &Skybeam::effectManager);
  t.Field("laser", &Skybeam::laser);
  t.Field("audioSource", &Skybeam::audioSource);
  t.Field("lightSource", &Skybeam::lightSource);
  t.Field("hydrixModifier", &Skybeam::hydrixModifier);
  t.Field("tweenLightIntensity", &Skybeam::tweenLightIntensity);
  t.Field("durationRange", &Skybeam::durationRange);
  t.Field("damageRange", &Skybeam::damageRange);
  t.Field("beamScaleRange", &Skybeam::beamScaleRange);
  t.Field("effectScaleRange", &Skybeam::effectScaleRange);
  t.Field("audioPitchRange", &Skybeam::audioPitchRange);
  t.Field("lightIntensityRange", &Skybeam::lightIntensityRange);
  t.Field("spiralStrength", &Skybeam::spiralStrength);
  t.Field("minFuel", &Skybeam::minFuel);
  t.Field("effectIntervalTime", &Skybeam::effectIntervalTime);
  t.Field("startupDelay", &Skybeam::startupDelay);
  t.Field("dismissDelay", &Skybeam::dismissDelay);
  // From here on the fields are runtime state, set by Start, the coroutine or the sweep, and are
  // not saved.
  t.Field("damage", &Skybeam::damage).serialized = false;
  t.Field("lightIntensity", &Skybeam::lightIntensity).serialized = false;
  t.Field("spiralAngle", &Skybeam::spiralAngle).serialized = false;
  t.Field("lastFireTime", &Skybeam::lastFireTime).serialized = false;
  t.Field("lastSteamTime", &Skybeam::lastSteamTime).serialized = false;
  t.Field("startedFiring", &Skybeam::startedFiring).serialized = false;
  t.Field("stoppedFiring", &Skybeam::stoppedFiring).serialized = false;
}

REGISTER_TYPE(Skybeam)
