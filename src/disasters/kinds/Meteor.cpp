/*
 * Moves a meteor along a straight line by elapsed time and settles what each contact on the way
 * does to it. Start fixes the size-dependent values once and may merge with another disaster.
 * FixedUpdate then places the body at each step and calls RunImpact when the time is up. Trigger
 * contacts either let it fly on, as with ordinary buildings, or end it early through RunImpact or
 * Shatter. Both of these finish by dismissing the meteor, so the entry points test IsLive first.
 * Wetness and a met tornado are remembered in fields, which DamageType combines whenever damage is
 * dealt.
 */
#include "disasters/kinds/Meteor.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/MeteorDebris.h"
#include "disasters/kinds/MeteorTargets.h"
#include "disasters/kinds/Tornado.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Helpers.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/effects/ScalableSystem.h"
#include "water/records/HydrixSample.h"
#include "world/buildings/ExplosionManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/PropServices.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
using Layer = Constants::Layers;
constexpr int L(Layer l) { return static_cast<int>(l); }

// Returns zero for a vector of length 0.00001 or less instead of dividing by it. Callers multiply
// the result by a speed, so a fireball that starts exactly at the centre simply gets no push.
Vector3 SafeNormal(const Vector3& v) {
  const float m = v.magnitude();
  return m <= 0.00001f ? Vector3::zero() : v / m;
}

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }
}  // namespace

// ---------------------------------------------------------------- values

float Meteor::GetRadius(int forCategory) const {
  // Maps categories 1 to 5 onto 0 to 1, so category 3 gives (3 - 1) / 4 = 0.5. The clamp keeps
  // categories outside that span at the ends, and the radius never falls below MinRadius, even
  // without an explosion manager.
  const float at = std::clamp((static_cast<float>(forCategory) - 1.0f) / 4.0f, 0.0f, 1.0f);
  const City::ExplosionManager* e = Explosions();
  return std::max(e ? e->explosionRadiusRange.Lerp(at) : MinRadius, MinRadius);
}

::DamageType Meteor::DamageType() const {
  ::DamageType t = ::DamageType::Meteor;
  // Computed afresh on each call, so water or a tornado met in mid-flight counts in all damage
  // dealt afterwards. Callers that need fire or ground damage add those flags themselves.
  if (containsWater) t = t | ::DamageType::Water;
  if (impactedTornadoType) t = t | *impactedTornadoType;
  return t;
}

bool Meteor::ImpactingWater() const {
  const HYDRIX::HydrixSample* probe = hydrixSample.Get();
  if (!probe) return false;
  // Measures from a quarter of the scale below the centre: at scale 2 that is 0.5 lower. The
  // surface must be above that point and the water deeper than 0.05, so a mere film does not
  // count.
  const float y = transform().position().y - 0.25f * transform().lossyScale().y;
  return probe->FluidHeight() > y && probe->FluidDepth() > 0.05f;
}

// Constant for the whole flight, since the path is straight and evenly timed. A duration of 0 or
// less gives zero rather than a division by it.
Vector3 Meteor::Velocity() const { return duration > 0.0f ? (position - startPosition) / duration : Vector3::zero(); }

// An assigned world wins over the manager's. The result may be null, and callers have to test it.
City::WorldBehaviour* Meteor::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  if (const DisasterManager* m = disasterManager.Get()) return m->World();
  return nullptr;
}

// Looks in three places in order: the meteor's own handle, the disaster manager's, then the
// locator. It can still come back null, in which case the visual effects are skipped and the
// impact goes on.
EffectManager* Meteor::Effects() const {
  if (EffectManager* e = effectManager.Get()) return e;
  if (const DisasterManager* m = disasterManager.Get())
    if (EffectManager* e = m->effectManager.Get()) return e;
  return DependencyLocator::Locate<EffectManager>().Get();
}

City::ExplosionManager* Meteor::Explosions() const {
  if (City::ExplosionManager* e = explosionManager.Get()) return e;
  return DependencyLocator::Locate<City::ExplosionManager>().Get();
}

// -------------------------------------------------------------- lifecycle

void Meteor::Awake() {
  Disaster::Awake();
  body_ = GetComponent<Rigidbody>();
}

void Meteor::Start() {
  BaseStart();
  startPosition = transform().position();
  // After a merge the time already flown is carried in cumulativeElapsedTime, so the sound starts
  // that much further in.
  if (AudioSourceManager* sound = audioSourceManager.Get()) sound->startTime += cumulativeElapsedTime;
  // Everything below is derived once from the intensity at the start. When RunImpact later raises
  // the category, these values stay as they are, which is why it raises dentLevel separately.
  const float t = Intensity();
  scale = scaleRange.Lerp(t);
  mass = massRange.Lerp(t);
  waterImpactForce = waterImpactForceRange.Lerp(t);
  groundImpactScale = groundImpactScaleRange.Lerp(t);
  buildingImpactScale = buildingImpactScaleRange.Lerp(t);
  // The cast drops the fraction: with a range of 1 to 3, an intensity of 0.75 gives 2.5 and so
  // level 2. The top level is reached only at full intensity.
  dentLevel = static_cast<int>(dentLevelRange.Lerp(t));
  waterImpactScale = waterImpactScaleRange.Lerp(t);
  transform().SetLocalScale(Vector3(scale, scale, scale));
  if (Rigidbody* rb = body_.Get()) rb->SetMass(mass);
  // Multiplies the lifetime in place, so running this twice would apply the category twice.
  // Category 3 makes particles live three times as long.
  for (const Handle<ParticleSystem>& h : particleSystems)
    if (ParticleSystem* p = h.Get()) p->main.startLifetime.scalar *= static_cast<float>(category);
  // Counteracts part of the meteor's growth: at scale 2 the factor is 0.5 to the power 2/3, about
  // 0.63. A scale of 0 is left out because it would divide by zero.
  if (GameObject* trail = smokeTrail.Get(); trail && scale > 0.0f)
    trail->transform().SetLocalScale(trail->transform().localScale() * std::pow(1.0f / scale, 2.0f / 3.0f));

  DisasterManager* manager = disasterManager.Get();
  if (manager && manager->mergeDisasters) {
    // Merging comes before the subsystems are started, so a meteor that is absorbed here never
    // starts them. The IsLive test after it catches a meteor that was ended although TryMerge
    // returned false.
    Disaster* partner = manager->GetLatest(*this);
    const bool near = partner && (partner->transform().position() - transform().position()).magnitude() < mergeDistance;
    if (partner && TryMerge(partner, near, partner->position, partner->normal, true)) return;
    if (!IsLive()) return;
  }
  // The trail and the renderer are switched off after the subsystems have been started, so that
  // hiding has the last word. FixedUpdate switches both on again together with isVisible.
  InitiateAllSubsystems();
  if (ParticleSystemManager* trail = trailParticleSystemManager.Get()) trail->SetIsEmitting(false);
  if (Renderer* r = meteorRenderer.Get()) r->SetEnabled(false);
  isVisible = false;
}

void Meteor::CarryOver(Disaster& merged, Disaster& partner) {
  auto* next = dynamic_cast<Meteor*>(&merged);
  const auto* other = dynamic_cast<const Meteor*>(&partner);
  // Adds up over a chain of merges: a partner that carried 1 second and flew 0.5 itself hands on
  // 1.5. Nothing is carried over unless both disasters are meteors.
  if (next && other) next->cumulativeElapsedTime = other->cumulativeElapsedTime + other->ElapsedTime();
}

void Meteor::FixedUpdate() {
  if (!IsLive()) return;
  // Fraction of the flight completed, held between 0 and 1. A duration of 0 or less counts as
  // finished, so the meteor lands on its first step.
  const float f = duration > 0.0f ? Mathf::Clamp01(ElapsedTime() / duration) : 1.0f;
  // Interpolates from the stored start each time rather than adding to the current place, so no
  // error builds up and the last step aims exactly at the target.
  const Vector3 p = startPosition + (position - startPosition) * f;
  if (!isVisible && Helpers::BeelineDistance(startPosition, p) > mergeDistance) {
    if (ParticleSystemManager* trail = trailParticleSystemManager.Get()) trail->SetIsEmitting(true);
    if (Renderer* r = meteorRenderer.Get()) r->SetEnabled(true);
    isVisible = true;
  }
  const DisasterManager* manager = disasterManager.Get();
  // The containsWater test makes this happen once per meteor. A second half turn of the hue would
  // bring the dry colours back.
  if (manager && manager->HasActive(::DisasterType::Rain) && !containsWater) TurnWet();
  // Separate from the impact: this splash appears when the rock first touches water, and
  // hasSplashed keeps it to one. ImpactingWater returns true only with a probe present, which
  // makes the direct use of the handle below valid.
  if (splash && !hasSplashed && ImpactingWater()) {
    hasSplashed = true;
    if (const GameObject* source = splashTemplate.Get()) {
      const Vector3 at(p.x, hydrixSample.Get()->FluidHeight(), p.z);
      GameObject* copy = ::Instantiate(*source, at, source->transform().localRotation());
      if (Transform* parent = transform().parent()) copy->transform().SetParent(parent, true);
      if (auto* s = copy->GetComponent<ScalableSystem>()) s->category = category;
    }
  }
  if (Rigidbody* rb = body_.Get())
    rb->MovePosition(p);
  else
    transform().SetPosition(p);
  if (f >= 1.0f) RunImpact(true);
}

void Meteor::TurnWet() {
  containsWater = true;
  TurnHueHalfway(particleSystems);
}

// ------------------------------------------------------------- contacts

void Meteor::Collide(const Tornado& tornado) {
  if (!IsLive()) return;
  // Only stores the tornado's type; from then on DamageType includes it. The meteor itself flies
  // on unless the caller ends it.
  impactedTornadoType = tornado.DamageType();
}

void Meteor::EnterTornado(Tornado& tornado) {
  if (!IsLive()) return;
  // Has to come before Shatter, so that the debris inherits the tornado's damage type.
  Collide(tornado);
  if (EffectManager* effects = Effects())
    if (GameObject* burst =
            effects->RequestEffect(EffectType::MidairExplosion, transform().position(), Random::rotation()))
      burst->transform().SetLocalScale(burst->transform().localScale() * (0.5f * scale));
  // Taken before Shatter, which dismisses the meteor, because the direction passed to the tornado
  // still needs this position.
  const Vector3 at = transform().position();
  Shatter(Vector3::zero(), DamageType() | tornado.DamageType());
  // Whichever of the two hears of the contact first, both break: the other
  // side is gone before its own callback.
  tornado.Dissipate(SafeNormal(Helpers::BeelineDirection(tornado.transform().position(), at)));
}

void Meteor::OnTriggerEnter(Collider& other) {
  if (!IsLive()) return;
  GameObject* g = other.gameObject();
  if (!g) return;
  const int layer = g->layer();
  const Vector3 contact = other.ClosestPointOnBounds(transform().position());
  Rigidbody* otherBody = other.attachedRigidbody();
  if (layer == L(Layer::Building) || layer == L(Layer::Construction) || layer == L(Layer::Vehicles) ||
      layer == L(Layer::VehiclesAir)) {
    // A megastructure stops the meteor instead of being smashed through. The two flags are cleared
    // first because RunImpact reads them: the explosion still happens, but no terrain is lowered
    // and no fire is thrown. The kaiju case below does the same.
    if (otherBody && otherBody->gameObject()->GetComponent<City::IMegastructure>()) {
      dentGround = false;
      spreadFire = false;
      RunImpact(false);
      return;
    }
    // No RunImpact here: the meteor breaks the building or vehicle and keeps flying, so one flight
    // can hit several.
    SmashBuilding(other, contact);
    return;
  }
  if (layer == L(Layer::DisasterNoCollide)) return;  // another meteor, a fire
  if (layer == L(Layer::Disaster)) {
    // Loose fire and parts without a body fly through it.
    if (!otherBody) return;
    GameObject* host = otherBody->gameObject();
    if (auto* tornado = host->GetComponent<Tornado>()) {
      EnterTornado(*tornado);
    } else if (auto* kaiju = host->GetComponentInParent<IKaiju>()) {
      kaiju->TakeHit();
      dentGround = false;
      spreadFire = false;
      RunImpact(false);
    }
    return;
  }
  if (layer == L(Layer::Defenses)) {
    if (auto* missile = g->GetComponentInParent<IMissile>()) {
      missile->Dismiss();
      if (EffectManager* effects = Effects())
        if (GameObject* burst =
                effects->RequestEffect(EffectType::MidairExplosion, transform().position(), Random::rotation()))
          burst->transform().SetLocalScale(burst->transform().localScale() * scale);
      // None makes Shatter fall back to the meteor's own DamageType, so a wet meteor still leaves
      // wet debris. RunImpact is bypassed, so there is no explosion and no dent.
      Shatter(Vector3::zero(), ::DamageType::None);
    }
    return;
  }
  // Any layer not handled above counts as a landing before the flight time is up, hence false.
  RunImpact(false);
}

void Meteor::SmashBuilding(Collider& other, const Vector3& contact) {
  GameObject* g = other.gameObject();
  auto* damageable = g->GetComponentInParent<City::IDamageable>();
  if (damageable) {
    // Passes a damage of 0 to tell the building what kind of hit it was; the destruction itself is
    // requested by Destroy further down.
    damageable->TakeDamage(0.0f, DamageType());
    if (auto* destroyable = g->GetComponentInParent<City::IDestroyable>()) {
      auto* building = dynamic_cast<City::SimpleBuildingBehaviour*>(damageable);
      DisasterManager* manager = disasterManager.Get();
      // Chooses buildings that burn although their flags do not mark them as flammable. Their
      // fires are thrown off as fireballs, one for each burning tile.
      if (building && manager &&
          (building->destructionFlags & City::SimpleBuildingBehaviour::DestructionFlags::Flammable) !=
              City::SimpleBuildingBehaviour::DestructionFlags::Flammable &&
          manager->IsOnFire(*building)) {
        // Collected before Destroy is called, while the building still stands with its fires.
        const std::vector<City::MapTile> burning = manager->GetBurningTiles(*building);
        Log::Info("spawn " + std::to_string(burning.size()) + " fireballs");
        const City::WorldBehaviour* w = World();
        const Vector3 along = SafeNormal(Flat(SafeNormal(Velocity())));
        for (const City::MapTile& tile : burning) {
          // Starts at the building's height above the tile, or above the contact point when there
          // is no world.
          const Vector3 from =
              (w ? w->GetWorldPositionFromTile(tile) : contact) + Vector3::up() * static_cast<float>(building->height);
          // Adds two pushes of 2 each, one from the contact point and tile, one along the flight's
          // horizontal direction. The speed is therefore at most 4, when both agree. A vertical
          // flight contributes nothing to the second.
          const Vector3 velocity = SafeNormal(Helpers::BeelineDirection(contact, from)) * 2.0f + along * 2.0f;
          manager->SpawnFireball(from, Vector3::up(), velocity);
        }
      }
      destroyable->Destroy(contact);
    }
  }
  // Controls only the impact effect; with crash off the building is destroyed all the same.
  if (crash)
    if (const GameObject* source = buildingImpactTemplate.Get()) {
      GameObject* copy = ::Instantiate(*source, contact, source->transform().localRotation());
      copy->transform().SetLocalScale(copy->transform().localScale() * buildingImpactScale);
    }
}

// ---------------------------------------------------------------- impact

void Meteor::RunImpact(bool endOfFlight) {
  // A meteor lands once, however many colliders or steps follow.
  if (!IsLive() || impacted_) return;
  // Set before anything else is called, so a contact raised by the explosion or by a listener
  // cannot start a second impact.
  impacted_ = true;
  DisasterManager* manager = disasterManager.Get();
  City::ExplosionManager* explosions = Explosions();
  const Vector3 at = transform().position();
  bool fiery = false;
  // Works around the aim point, not the present position. Each burning tile is put out first, and
  // where fire is suppressed it stays out without throwing a fireball. Otherwise the speed grows
  // with the category: multiplier 2 and category 3 give 6.
  if (spreadFire && manager) {
    const float r = explosions ? explosions->explosionRadiusRange.Lerp(Intensity()) : MinRadius;
    const City::WorldBehaviour* w = World();
    for (const City::MapTile& tile : manager->GetBurningTiles(position, r)) {
      manager->ExtinguishFire(tile, false);
      if (manager->SuppressFire()) continue;
      const Vector3 from = w ? w->GetWorldPositionFromTile(tile) : position;
      manager->SpawnFireball(from, Vector3::up(),
                             SafeNormal(from - position) * (fireSpreadMultiplier * static_cast<float>(category)));
      fiery = true;
    }
  }
  bool seismic = false;
  // Copied now because dentGround is cleared below, and the impact record needs the earlier value.
  const bool dented = dentGround;
  if (manager && manager->mergeDisasters) {
    Vector3 toQuake;
    // The earthquake counts only if its radius exceeds the distance to the impact. Raising both
    // values here, before the terrain, the record and the explosion use them, makes all three
    // stronger. The fires above were already thrown with the old category.
    if (Disaster* quake = manager->GetClosest(::DisasterType::Earthquake, at, toQuake);
        quake && quake->Radius() > toQuake.magnitude()) {
      ++dentLevel;
      ++category;
      seismic = true;
    }
  }
  if (dentGround) {
    if (City::WorldBehaviour* w = World()) {
      w->LowerTerrain(at, dentLevel, true);
      const int32_t mask = explosions ? static_cast<int32_t>(explosions->mask) : Physics::AllLayers;
      // Bodies at rest may be asleep and would hang in place over the lowered ground, so those
      // around the impact are woken. The radius is the world's tile map size.
      for (Collider* c : Physics::OverlapSphere(at, static_cast<float>(w->tileMapSize()), mask))
        if (Rigidbody* rb = c ? c->attachedRigidbody() : nullptr) rb->WakeUp();
    }
    dentGround = false;
  }
  const HYDRIX::HydrixSample* probe = hydrixSample.Get();
  const bool wet = containsWater || ImpactingWater();
  if (splash && wet)
    if (EffectManager* effects = Effects()) {
      // A meteor that carries water brings its full force. A dry one only displaces what is there,
      // so a depth of 0.4 reduces a force of 2 to 0.8, and depths of 1 or more change nothing.
      float strength = waterImpactForce;
      if (!containsWater && probe) strength *= Mathf::Clamp01(probe->FluidDepth());
      effects->AddFluid(at, strength, static_cast<float>(waterImpactScale));
    }
  Impact impact;
  impact.category = category;
  impact.dentLevel = dentLevel;
  impact.damageType = DamageType();
  if (fiery) impact.damageType = impact.damageType | ::DamageType::Fire;
  if (seismic) impact.damageType = impact.damageType | ::DamageType::Ground;
  impact.seismic = seismic;
  impact.dented = dented;
  impact.endOfFlight = endOfFlight;
  impact.point = at;
  if (explode) {
    if (explosions)
      explosions->Explode(at, category, modifier, impact.damageType, City::ExplosionManager::ExplosionType::Impact);
    // A wet impact leaves no ground mark, whether the water came with the meteor or was already
    // there.
    if (!wet)
      if (const GameObject* source = groundImpactTemplate.Get()) {
        GameObject* copy = ::Instantiate(*source, at, source->transform().localRotation());
        copy->transform().SetLocalScale(copy->transform().localScale() * groundImpactScale);
      }
    explode = false;
  }
  // Raised while the meteor is still live, before it shatters or is dismissed, so listeners can
  // read its state.
  OnImpact.Invoke(impact);
  if (seismic && shatter) {
    // Mirrors the vertical part only: a flight of (3, -9, 0) leaves as (3, 9, 0). Shatter does the
    // dismissing in this case, hence the early return.
    Vector3 bounce = Velocity();
    bounce.y = -bounce.y;
    shatter = false;
    Shatter(bounce, DamageType() | ::DamageType::Ground);
    return;
  }
  Dismiss(true);
}

void Meteor::Shatter(const Vector3& velocity, ::DamageType damageType) {
  if (!IsLive()) return;
  if (const GameObject* source = debrisTemplate.Get()) {
    const Vector3 at = transform().position();
    GameObject* copy = ::Instantiate(*source, at, Quaternion::identity());
    if (Transform* parent = transform().parent()) copy->transform().SetParent(parent, true);
    // A zero vector, as passed for tornadoes and missiles, means that the debris keeps the
    // meteor's flight velocity.
    const Vector3 v = velocity.sqrMagnitude() < 1e-10f ? Velocity() : velocity;
    if (auto* debris = copy->GetComponent<MeteorDebrisManager>()) {
      // Speed limit, velocity and damage type are filled in before the copy is activated, so its
      // behaviours find them ready.
      debris->maxSpeed = v.magnitude();
      debris->launchVelocity = v;
      debris->SetType(damageType == ::DamageType::None ? DamageType() : damageType);
    }
    copy->SetActive(true);
    if (auto* rb = copy->GetComponent<Rigidbody>()) rb->SetVelocity(v);
    if (auto* shatterPart = copy->GetComponent<MeshShatter>()) {
      // The number of cuts must be set before Shatter is called, which breaks the mesh at the
      // meteor's position.
      shatterPart->cuts = debrisCutsRange.Lerp(Intensity());
      shatterPart->Shatter(at);
    }
  }
  // Reached without a debris template too, so the meteor still disappears, only without pieces.
  Dismiss(true);
}

// ------------------------------------------------------------- authoring

void Meteor::OnValidate() {
  // Reports problems in the authored data and corrects none of them, so the flight code keeps its
  // own guards for missing handles and a zero duration.
  const std::string where = DataPlace(*this);
  if (!GetComponent<Rigidbody>()) Log::Error("{0}: Meteor needs a rigid body to fly", where);
  if (!hydrixSample.Get()) Log::Error("{0}: Meteor.hydrixSample: no water probe", where);
  const GameObject* debris = debrisTemplate.Get();
  if (!debris)
    Log::Error("{0}: Meteor.debrisTemplate: no debris template", where);
  else if (!debris->GetComponent<MeshShatter>() || !debris->GetComponent<MeteorDebrisManager>())
    Log::Error("{0}: Meteor.debrisTemplate: {1} needs a MeshShatter and a MeteorDebrisManager", where, debris->name());
  if (!(duration > 0.0f)) Log::Error("{0}: Meteor.duration must be above 0", where);
}

void Meteor::DescribeType(Reflect::TypeBuilder<Meteor>& t) {
  // The quoted names identify the fields in authored data, so renaming one here without the data
  // breaks the link.
  t.Base<Disaster>();
  t.Field("splashTemplate", &Meteor::splashTemplate);
  t.Field("groundImpactTemplate", &Meteor::groundImpactTemplate);
  t.Field("buildingImpactTemplate", &Meteor::buildingImpactTemplate);
  t.Field("debrisTemplate", &Meteor::debrisTemplate);
  t.Field("world", &Meteor::world);
  t.Field("hydrixSample", &Meteor::hydrixSample);
  t.Field("effectManager", &Meteor::effectManager);
  t.Field("explosionManager", &Meteor::explosionManager);
  t.Field("smokeTrail", &Meteor::smokeTrail);
  t.Field("audioSourceManager", &Meteor::audioSourceManager);
  t.Field("trailParticleSystemManager", &Meteor::trailParticleSystemManager);
  t.Field("meteorRenderer", &Meteor::meteorRenderer);
  t.Field("particleSystems", &Meteor::particleSystems);
  t.Field("scaleRange", &Meteor::scaleRange);
  t.Field("dentLevelRange", &Meteor::dentLevelRange);
  t.Field("massRange", &Meteor::massRange);
  t.Field("waterImpactForceRange", &Meteor::waterImpactForceRange);
  t.Field("waterImpactScaleRange", &Meteor::waterImpactScaleRange);
  t.Field("groundImpactScaleRange", &Meteor::groundImpactScaleRange);
  t.Field("buildingImpactScaleRange", &Meteor::buildingImpactScaleRange);
  t.Field("debrisCutsRange", &Meteor::debrisCutsRange);
  t.Field("explode", &Meteor::explode);
  t.Field("splash", &Meteor::splash);
  t.Field("crash", &Meteor::crash);
  t.Field("shatter", &Meteor::shatter);
  t.Field("dentGround", &Meteor::dentGround);
  t.Field("spreadFire", &Meteor::spreadFire);
  t.Field("fireSpreadMultiplier", &Meteor::fireSpreadMultiplier);
  t.Field("duration", &Meteor::duration);
  t.Field("mergeDistance", &Meteor::mergeDistance);
  // This and the two fields below are state of a running flight. They are registered but excluded
  // from serialization.
  t.Field("cumulativeElapsedTime", &Meteor::cumulativeElapsedTime).serialized = false;
  t.Field("isVisible", &Meteor::isVisible).serialized = false;
  t.Field("containsWater", &Meteor::containsWater).serialized = false;
}

REGISTER_TYPE(Meteor)
