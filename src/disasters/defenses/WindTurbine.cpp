/*
 * Engages tornadoes in its zone and otherwise idles with the wind. A timed count sets the fill
 * rate, ring, sound, nacelle heading and rotor speed together, so they agree until the next count;
 * physics steps turn the rate into meter, and a full meter disables the turbine. The next count
 * then finds nothing, darkens the ring and lets the rotor run down. Destruction reads the rotor's
 * speed at that moment to throw the blades.
 */
#include "disasters/defenses/WindTurbine.h"

#include <algorithm>
#include <cmath>

#include "disasters/defenses/DefenseParts.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/wind/WindState.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/SceneTweens.h"
#include "toolkit/tween/TransformTweens.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/records/AutoRotate.h"

// The result grows with the turning speed and is held between 0 and 15. At 90 degrees a second it
// is 2 x 90 / 360 x 18.849556, about 9.4; from about 143 degrees a second it stays at 15, and a
// negative speed gives 0.
float WindTurbine::BladeSpeed(float degreesPerSecond) {
  return std::clamp(2.0f * degreesPerSecond / 360.0f * 18.849556f, 0.0f, 15.0f);
}

void WindTurbine::Start() {
  ObstacleBuilding::Start();
  // The resting speed is taken before the first Check starts any tween on the rotor. Without a
  // rotor it stays 0.
  if (const TweenRotorSpeed* rotor = tweenRotorSpeed.Get()) baseSpeed = rotor->from;
  StartRoutine(CheckSequence());
}

Routine WindTurbine::CheckSequence() {
  while (enabled()) {
    co_await WaitForSeconds(updateTime);
    Check();
  }
}

void WindTurbine::Check() {
  float rate = 0.0f;
  Disaster* nearest = nullptr;
  float nearestDistance = 0.0f;
  if (!disabled.Value()) {
    for (const auto& [tornado, d] : Counted(Disasters(disasterManager))) {
      // Distance does not weaken the rate, unlike the damper's: categories 2 and 3 give 5 wherever
      // they stand in the zone. Distance only picks the nearest, and on a tie the first one
      // counted stays.
      rate += static_cast<float>(tornado->category);
      if (!nearest || d < nearestDistance) {
        nearest = tornado;
        nearestDistance = d;
      }
    }
  }
  overwhelmRate = rate;
  SetRingEmitting(nearest != nullptr);

  // The assigned wind comes first, then the located one; with neither, the turbine faces yaw 0 and
  // its target speed is 0.
  WindState* wind = windState.Get();
  if (!wind) wind = DependencyLocator::Locate<WindState>().Get();
  Vector3 direction = wind ? wind->currentWind : Vector3::zero();
  float speed = wind ? wind->windSpeed : 0.0f;
  if (nearest) {
    // Turned away from the tornado, spinning fast.
    const Vector3 from = nearest->transform().position(), to = Position();
    // Height is dropped so that the nacelle only turns level. A tornado at x 10 seen from a
    // turbine at x 0 gives the direction (-1, 0, 0).
    direction = Vector3(to.x - from.x, 0.0f, to.z - from.z).normalized();
    speed = tornadoRotationSpeedMultiplier;
  }
  if (AudioSource* audio = zoneAudio.Get()) {
    if (nearest && !audio->isPlaying())
      audio->Play();
    else if (!nearest && audio->isPlaying())
      audio->Stop();
  }
  const Vector3 forward = Vector3::forward();
  // A zero direction, from still air or a tornado right on the turbine, has no angle, so the yaw
  // falls back to 0.
  const float yaw = forward.sqrMagnitude() * direction.sqrMagnitude() < 1e-15f
                        ? 0.0f
                        : Vector3::SignedAngle(forward, direction, Vector3::up());
  TweenRotorSpeed* rotor = tweenRotorSpeed.Get();
  // Each tween starts from the rotor's actual speed, so a change that arrives midway does not make
  // it jump.
  const float current = rotor && rotor->rotator.Get() ? rotor->rotator->speed : 0.0f;
  // Both speeds are factors of the resting speed: at rest speed 40, a multiplier of 5 aims for
  // 200. A disabled turbine keeps its heading and only slows to a stop.
  if (!disabled.Value()) {
    if (TweenTransform* nacelle = tweenDirection.Get()) nacelle->TweenTo(Vector3(0.0f, yaw, 0.0f), true);
    if (rotor) rotor->Tween(current, speed * baseSpeed, true);
  } else if (rotor) {
    rotor->Tween(current, 0.0f, true);
  }
}

// At rate 5, modifier 1 and overwhelmTime 10 the meter gains 0.5 a second, so it passes full after
// about 2 seconds.
void WindTurbine::Fill(float dt) {
  if (!disabled.Value()) overwhelmAmount += DamageModifier() * overwhelmRate * dt / overwhelmTime;
  if (overwhelmAmount > 1.0f) {
    overwhelmAmount = 1.0f;
    disabled.SetValue(true);
  }
}

void WindTurbine::DestroyBuilding(const Vector3& /*position*/) {
  integrity = 0.0f;
  DismissZoneAndRing();
  float speed = 0.0f;
  if (TweenRotorSpeed* rotor = tweenRotorSpeed.Get())
    if (City::AutoRotate* r = rotor->rotator.Get()) {
      // The speed is saved for the blades, and the rotator is switched off so that it stops
      // turning its object.
      speed = r->speed;
      r->SetEnabled(false);
    }
  const float fling = BladeSpeed(speed);
  const Rigidbody* own = GetComponent<Rigidbody>();
  // The share counts every entry of the list, including empty ones skipped below: mass 60 over 4
  // entries gives 15 each.
  const float share = (own ? own->mass() : 1.0f) / static_cast<float>(std::max<size_t>(1, separableObjects.size()));
  Transform* parent = transform().parent();
  for (const Handle<GameObject>& h : separableObjects) {
    GameObject* part = h.Get();
    if (!part) continue;
    Rigidbody* body = part->GetComponent<Rigidbody>();
    if (!body) body = part->AddComponent<Rigidbody>();
    body->SetMass(share);
    Collider* collider = part->GetComponentInChildren<Collider>(true);
    // The name test is case-sensitive and matches anywhere in the name. A blade without a collider
    // is not flung, as the collider's axes give the directions of throw and spin. The spin uses
    // the uncapped speed: 90 gives 1.8.
    if (part->name().find("Blade") != std::string::npos && collider) {
      body->AddForce(collider->transform().up() * -fling, ForceMode::VelocityChange);
      body->AddTorque(collider->transform().forward() * (speed * 0.02f), ForceMode::VelocityChange);
    }
    // Parts move to the building's parent, keeping their place in the world, before Finish deals
    // with the building.
    part->transform().SetParent(parent, true);
    part->SetLayer(static_cast<int>(Constants::Layers::DestroyedNoCollide));
    if (collider) City::SimpleBuildingBehaviour::ConfigureDebris(*collider, LastDamageType(), false);
  }
  if (EffectManager* effects = effectManager.Get(); effects && onDestroyAudioClip)
    effects->PlaySoundEffect(onDestroyAudioClip.shared(), Position(), onDestroyAudioVolume);
  DefenseParts::Finish(*this);
}

void WindTurbine::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!pinView.Get()) Log::Error("{0}: WindTurbine.pinView: no pin", where);
  if (!ringParticleSystemManager.Get()) Log::Error("{0}: WindTurbine.ringParticleSystemManager: no ring", where);
  if (separableObjects.empty()) Log::Error("{0}: WindTurbine.separableObjects: no separable parts", where);
  for (size_t i = 0; i < separableObjects.size(); ++i) {
    const GameObject* part = separableObjects[i].Get();
    // An empty entry is skipped on destruction but still takes a share of the mass.
    if (!part)
      Log::Error("{0}: WindTurbine.separableObjects[{1}]: no part", where, i);
    else if (!part->GetComponentInChildren<Collider>(true))
      Log::Error("{0}: WindTurbine.separableObjects[{1}]: part {2} has no collider", where, i, part->name());
  }
  if (updateTime <= 0.0f) Log::Error("{0}: WindTurbine.updateTime must be above 0", where);
  if (overwhelmTime <= 0.0f) Log::Error("{0}: WindTurbine.overwhelmTime must be above 0", where);
  if (recoveryTime <= 0.0f) Log::Error("{0}: WindTurbine.recoveryTime must be above 0", where);
}

void WindTurbine::DescribeType(Reflect::TypeBuilder<WindTurbine>& t) {
  t.Base<OverwhelmableDefense>();
  t.Field("disasterManager", &WindTurbine::disasterManager);
  t.Field("windState", &WindTurbine::windState);
  t.Field("tweenDirection", &WindTurbine::tweenDirection);
  t.Field("tweenRotorSpeed", &WindTurbine::tweenRotorSpeed);
  t.Field("zoneAudio", &WindTurbine::zoneAudio);
  t.Field("separableObjects", &WindTurbine::separableObjects);
  t.Field("updateTime", &WindTurbine::updateTime);
  t.Field("disableWhenOverwhelmed", &WindTurbine::disableWhenOverwhelmed);
  t.Field("overwhelmTime", &WindTurbine::overwhelmTime);
  t.Field("recoveryTime", &WindTurbine::recoveryTime);
  t.Field("tornadoRotationSpeedMultiplier", &WindTurbine::tornadoRotationSpeedMultiplier);
  t.Field("onDestroyAudioClip", &WindTurbine::onDestroyAudioClip);
  t.Field("onDestroyAudioVolume", &WindTurbine::onDestroyAudioVolume);
}

REGISTER_TYPE(WindTurbine)
