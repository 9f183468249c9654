/*
 * Moves a funnel with the wind and harms what it touches, in one of three forms: plain, waterspout
 * or fire whirl. Start derives size and power from Intensity and starts the timer; FixedUpdate
 * then steers, merges and changes form, while OnTriggerStay deals the damage. The two share
 * active, which a wind turbine's hold switches off, and damagedThisFrame_, which contacts fill and
 * the step clears. A form change reaches the debris and water parts through tornadoType's change
 * event. The funnel ends by its timer, by a merge, or by Dissipate, which leaves wind, water or
 * fireballs behind.
 */
#include "disasters/kinds/Tornado.h"

#include <algorithm>
#include <cmath>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Meteor.h"
#include "disasters/kinds/TornadoParts.h"
#include "disasters/wind/WindComponents.h"
#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Helpers.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "water/hydrix/HydrixModifier.h"
#include "world/buildings/DestroyedBuildingView.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
using Layer = Constants::Layers;
constexpr int TornadoLayerIndex(Layer l) { return static_cast<int>(l); }

template <class T>
T* Located(const Handle<T>& field) {
  // An assigned handle wins; the locator is only the fallback and may also find nothing.
  if (T* t = field.Get()) return t;
  return DependencyLocator::Locate<T>().Get();
}

Vector3 TornadoSafeNormal(const Vector3& v) {
  const float m = v.magnitude();
  // A vector too short to give a direction becomes zero instead of being divided by almost
  // nothing.
  return m <= 0.00001f ? Vector3::zero() : v / m;
}
}  // namespace

// ---------------------------------------------------------------- values

float Tornado::GetRadius(int forCategory) const {
  // Maps categories 1 to 5 onto 0 to 1: category 3 gives 0.5, and anything outside is clamped to
  // an end.
  const float at = std::clamp((static_cast<float>(forCategory) - 1.0f) / 4.0f, 0.0f, 1.0f);
  const CapsuleCollider* c = capsule_.Get();
  // Before Awake has run the cached capsule is empty, so it is looked up directly.
  if (!c) c = GetComponent<CapsuleCollider>();
  return std::max(scaleRange.Lerp(at) * (c ? c->radius() : 0.0f), MinRadius);
}

::DamageType Tornado::DamageType() const {
  // Every form keeps the wind flag; water or fire is added to it, so one hit can carry two kinds
  // of damage.
  switch (tornadoType.Value()) {
    case Type::Waterspout: return ::DamageType::Water | ::DamageType::Wind;
    case Type::Firewhirl: return ::DamageType::Fire | ::DamageType::Wind;
    default: return ::DamageType::Wind;
  }
}

// Adds the enum's integer values and reads the sign of the sum, so two forms whose values cancel
// out merge into a plain tornado. Renumbering Type would change the outcome of merges.
Tornado::Type Tornado::MergeTypes(Type a, Type b) {
  const int sum = static_cast<int>(a) + static_cast<int>(b);
  return sum < 0 ? Type::Waterspout : (sum == 0 ? Type::Tornado : Type::Firewhirl);
}

Vector3 Tornado::Position() const { return transform().position(); }

// Lies 7.5 units along the funnel's own up axis, so it tilts with the funnel.
Vector3 Tornado::PullPoint() const { return transform().position() + transform().up() * 7.5f; }

// Uses the vertical scale alone, which Start leaves as authored; without a cached capsule the
// height is 0.
float Tornado::Height() const {
  const CapsuleCollider* c = capsule_.Get();
  return transform().localScale().y * (c ? c->height() : 0.0f);
}

// With a manager present its answer is final, even when null; the locator is asked only when there
// is no manager. Wind follows the same order, but Effects goes on to the locator when the manager
// has none.
City::WorldBehaviour* Tornado::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  if (const DisasterManager* m = disasterManager.Get()) return m->World();
  return DependencyLocator::Locate<City::WorldBehaviour>().Get();
}

WindState* Tornado::Wind() const {
  if (WindState* w = windState.Get()) return w;
  if (const DisasterManager* m = disasterManager.Get()) return m->Wind();
  return DependencyLocator::Locate<WindState>().Get();
}

EffectManager* Tornado::Effects() const {
  if (EffectManager* e = effectManager.Get()) return e;
  if (const DisasterManager* m = disasterManager.Get())
    if (EffectManager* e = m->effectManager.Get()) return e;
  return DependencyLocator::Locate<EffectManager>().Get();
}

ObstacleManager* Tornado::Obstacles() const { return Located(obstacleManager); }

// -------------------------------------------------------------- lifecycle

void Tornado::Awake() {
  Disaster::Awake();
  body_ = GetComponent<Rigidbody>();
  capsule_ = GetComponent<CapsuleCollider>();
}

void Tornado::OnEnable() {
  // Guards against a second subscription, which would run the handler twice for each change and
  // leave one token that is never removed.
  if (listening_) return;
  typeToken_ = tornadoType.OnValueChanged.Add([this](const Type& t) { OnValueChanged(t); });
  listening_ = true;
}

void Tornado::OnDisable() {
  if (!listening_) return;
  tornadoType.OnValueChanged.Remove(typeToken_);
  listening_ = false;
}

void Tornado::Start() {
  BaseStart();
  const float t = Intensity();
  scale = scaleRange.Lerp(t);
  duration = durationRange.Lerp(t);
  force = forceRange.Lerp(t);
  damage = damageRange.Lerp(t);
  const Vector3 s = transform().localScale();
  // Only the footprint grows with strength; the vertical scale is kept.
  transform().SetLocalScale(Vector3(scale, s.y, scale));
  if (TornadoView* v = view.Get()) {
    v->SetSimulationSpeed(simulationSpeedOnStart);
    v->SetScale(scale);
  }
  InitiateAllSubsystems();
  // Has to follow the scaling above, since StartDebris divides by scale.
  if (debris) StartDebris();
  StartRoutine(EndDisasterSequence(duration));
}

void Tornado::StartDebris() {
  // Turns category 1 to 5 into index 0 to 4. A table too short for the index yields 0.
  const size_t i = static_cast<size_t>(std::clamp(category - 1, 0, 4));
  debrisScale = i < debrisScaleConfiguration.size() ? debrisScaleConfiguration[i] : 0.0f;
  debrisSpeed = i < debrisSpeedConfiguration.size() ? debrisSpeedConfiguration[i] : 0.0f;
  // The parts are children of a funnel already widened by scale, so this factor cancels that: with
  // scale 4 and debrisScale 6 it is 1.5, and 1.5 under a parent of 4 comes to 6.
  const float f = scale != 0.0f ? debrisScale / scale : 0.0f;
  if (ParticleSystemManager* d = debrisSubsystem.Get()) {
    Transform& dt = d->transform();
    const Vector3 ls = dt.localScale();
    const Vector3 lp = dt.localPosition();
    dt.SetLocalScale(Vector3(ls.x * f, ls.y, ls.z * f));
    dt.SetLocalPosition(Vector3(lp.x * f, lp.y, lp.z));
  }
  for (ParticleSystemManager* d : {fireDebrisSubsystem.Get(), waterDebrisSubsystem.Get()})
    if (d) {
      const Vector3 ls = d->transform().localScale();
      d->transform().SetLocalScale(Vector3(ls.x * f, ls.y * f, ls.z));
    }
  for (ParticleSystemManager* d : {debrisSubsystem.Get(), fireDebrisSubsystem.Get(), waterDebrisSubsystem.Get()})
    if (d) {
      d->Initiate();
      // The parts run but stay silent until a contact or a form change turns their emission on.
      d->SetIsEmitting(false);
    }
  if (ParticleSystemManager* d = debrisSubsystem.Get()) d->SetSimulationSpeed(debrisSpeed);
  // The form may have been set before Start, by authored data or a merge, and the loop above has
  // just silenced its part. The handler is therefore run once more by hand.
  if (tornadoType.Value() != Type::Tornado) OnValueChanged(tornadoType.Value());
}

Routine Tornado::EndDisasterSequence(float forSeconds) {
  co_await WaitForSeconds(startupTime);
  if (TornadoView* v = view.Get()) v->SetSimulationSpeed(1.0f);
  // The start-up counts towards the total: for 20 seconds with a start-up of 3, this waits the
  // remaining 17.
  co_await WaitForSeconds(forSeconds - startupTime);
  Dismiss(true);
}

// ------------------------------------------------------------ physics step

void Tornado::FixedUpdate() {
  if (!IsLive()) return;
  const float dt = Time::fixedDeltaTime();
  const WindState* wind = Wind();
  const Vector3 windVector = wind ? wind->WindVector() : Vector3::zero();
  // Closes a fraction dt of the gap to the wind's velocity, so at a step of 0.02 the funnel gives
  // way by 2 percent per step and turns gradually. The clamp keeps a long step from overshooting.
  direction += (windVector * speedMultiplier - direction) * Mathf::Clamp01(dt);

  const Vector3 here = transform().position();
  if (ObstacleManager* obstacles = Obstacles()) {
    if (IObstacle* turbine = obstacles->GetClosest(::DisasterType::Tornado, here, true, true)) {
      // While a turbine holds the funnel, contacts do no damage and its form neither lights nor
      // puts out fires.
      active = false;
      const Vector3 v = turbine->Position() - here;  // all three axes, as the turbine reels it in
      const float d = v.magnitude();
      const Vector3 n = d <= 0.00001f ? Vector3::zero() : v / d;
      // Inside a quarter of the influence radius the funnel breaks up: for a radius of 40, closer
      // than 10 units.
      if (d < 0.25f * turbine->InfluenceRadius()) {
        Dissipate(n);
        return;
      }
      // Here the blend is 1 - dt, so at a step of 0.02 the heading turns 98 percent towards the
      // turbine at once and outweighs the wind applied above.
      direction += (n * speedMultiplier - direction) * Mathf::Clamp01(1.0f - dt);
    } else {
      active = true;
    }
  } else {
    active = true;
  }

  Rigidbody* rb = body_.Get();
  Vector3 p = (rb ? rb->position() : here) + direction * dt;

  DisasterManager* manager = disasterManager.Get();
  if (manager && manager->mergeDisasters) {
    Vector3 v;
    auto* other = dynamic_cast<Tornado*>(manager->GetClosest(*this, v));
    if (other) {
      // Of a pair, the lower category acts, and between equal categories the one that has run for
      // less time, so the stronger or older funnel is not the one that gives way.
      const bool acts =
          category < other->category || (category == other->category && ElapsedTime() <= other->ElapsedTime());
      const float d = v.magnitude();
      if (acts && d < mergeDistance) {
        TryMerge(other, true, other->transform().position(), other->normal, false);
        // The rest of the step is skipped, since the merge has taken over this funnel's movement.
        return;
      }
      // Beyond merging range the acting funnel is drawn along with a pull that weakens with
      // distance: at speed 2 and distance 10 it adds 5 * 2 / 10 = 1 unit per second.
      if (acts && d > mergeDistance && d < other->GravitateDistanceScaled())
        p += (v / d) * 5.0f * direction.magnitude() * dt / d;
    }
  }

  // A funnel at rest has no sideways direction to sway in.
  if (wobble && direction != Vector3::zero()) {
    const Vector3 side = Vector3::Cross(Vector3::up(), direction).normalized();
    float m = 1.0f;
    if (manager) {
      Vector3 toQuake;
      // An earthquake whose radius overlaps the funnel's quickens the sway: category 3 makes m 4.
      if (Disaster* quake = manager->GetClosest(::DisasterType::Earthquake, here, toQuake))
        if (toQuake.magnitude() < quake->Radius() + Radius()) m = static_cast<float>(quake->category) + 1.0f;
    }
    // As m scales both the speed and the frequency, the offset adds up to about sin(m * t). On a
    // steady heading the funnel therefore shakes faster near a quake but still stays within about
    // one unit of its path.
    p += side * m * std::cos(m * ElapsedTime()) * dt;
  }

  City::WorldBehaviour* w = World();
  if (w) {
    // Over water it keeps its own height rather than diving to the sea floor.
    const float h = w->GetHeight(p);
    if (h > w->WaterLine()) p.y = h;
  }
  if (rb)
    rb->MovePosition(p);
  else
    transform().SetPosition(p);

  if (manager && w) {
    // Taken from the position before this step's move.
    const City::MapTile tile = w->GetTileFromWorldPosition(here);
    switch (tornadoType.Value()) {
      case Type::Waterspout:
        if (active)
          for (const City::MapTile& burning : manager->GetBurningTiles(here, Radius()))
            manager->ExtinguishFire(burning, false);
        break;
      case Type::Firewhirl:
        // The insert succeeds only the first time a tile is met, so each tile is lit once per
        // funnel, however long it lingers there.
        if (active && coveredTiles.insert(tile).second) manager->RequestFire(tile, 0.0f);
        break;
      default:
        // Burning ground takes precedence over rain. Neither change looks at active, so a funnel
        // held by a turbine can still change form.
        if (manager->IsOnFire(tile))
          tornadoType.SetValue(Type::Firewhirl);
        else if (manager->HasActive(::DisasterType::Rain))
          tornadoType.SetValue(Type::Waterspout);
        break;
    }
  }
  // Opens the next round of contacts, in which each receiver can be hurt once more.
  damagedThisFrame_.clear();
}

void Tornado::OnTriggerStay(Collider& other) {
  if (!IsLive()) return;
  GameObject* g = other.gameObject();
  if (!g) return;
  const int layer = g->layer();
  // Handled before the active check, so a meteor breaks up even a funnel that a turbine holds.
  if (layer == TornadoLayerIndex(Layer::DisasterNoCollide)) {
    if (Meteor* meteor = g->GetComponentInParent<Meteor>(); meteor && meteor->IsLive()) {
      // Worked out before the calls below, which may change the meteor.
      const Vector3 away =
          TornadoSafeNormal(Helpers::BeelineDirection(transform().position(), meteor->transform().position()));
      meteor->Collide(*this);
      meteor->EnterTornado(*this);
      Dissipate(away);
    }
    return;
  }
  if (!active) return;
  const float dt = Time::fixedDeltaTime();
  // Null in the other two forms, so that contacts cannot turn the plain debris back on beside the
  // fire or water debris.
  ParticleSystemManager* plainDebris = tornadoType.Value() == Type::Tornado ? debrisSubsystem.Get() : nullptr;
  if (layer == TornadoLayerIndex(Layer::Building) || layer == TornadoLayerIndex(Layer::Construction) ||
      layer == TornadoLayerIndex(Layer::Vehicles) || layer == TornadoLayerIndex(Layer::VehiclesAir)) {
    if (auto* receiver = g->GetComponentInParent<City::IDamageable>()) {
      // A building with several colliders arrives here several times per step; the set lets only
      // the first one count. Damage is per second, so 200 at a step of 0.02 takes 4.
      if (damagedThisFrame_.insert(receiver).second) receiver->TakeDamage(damage * dt, DamageType());
      // The chance is scaled by the step: a rate of 2 at 0.02 gives 4 percent, or about two hits
      // per second for each touching collider.
      if (randomHits && Random::value() < dt * randomHitRate) {
        const CapsuleCollider* c = capsule_.Get();
        // Lies a quarter of the capsule's height above its middle, so the hits gather around the
        // upper part of the funnel.
        const Vector3 centre =
            c ? transform().TransformPoint(c->center() + Vector3(0, c->height() * 0.25f, 0)) : transform().position();
        // Takes a random point on a sphere of the funnel's radius and moves it onto the collider's
        // bounds, so the effect shows on the object.
        const Vector3 at = other.ClosestPointOnBounds(centre + Random::onUnitSphere() * Radius());
        if (EffectManager* effects = Effects())
          effects->RequestEffect(tornadoType.Value() == Type::Waterspout ? EffectType::Splash : EffectType::SimpleHit,
                                 at);
      }
    }
    if (plainDebris && !plainDebris->IsEmitting()) plainDebris->SetIsEmitting(true);
  } else if (layer == TornadoLayerIndex(Layer::Destroyed) || layer == TornadoLayerIndex(Layer::DestroyedNoCollide)) {
    Rigidbody* rb = other.attachedRigidbody();
    if (!rb) return;
    const Vector3 push = Vector3::up() * (force * modifier);
    // Acceleration mode ignores mass, so all wreckage spins alike about the vertical axis. The
    // lift below does depend on mass, and pieces of 0.1 or less get none.
    rb->AddTorque(push, ForceMode::Acceleration);
    if (rb->mass() > 0.1f) rb->AddForce(push * 0.1f, ForceMode::Force);
    if (auto* debrisView = g->GetComponent<City::DestroyedBuildingView>()) debrisView->SetLastDamageType(DamageType());
    if (plainDebris && !plainDebris->IsEmitting()) plainDebris->SetIsEmitting(true);
  }
}

// ----------------------------------------------------------------- forms

void Tornado::OnValueChanged(Type type) {
  if (!debris) return;
  const auto emit = [](const Handle<ParticleSystemManager>& part, bool on) {
    if (ParticleSystemManager* p = part.Get()) p->SetIsEmitting(on);
  };
  // Plain debris goes silent on every change, even back to the plain form; the next contact in
  // OnTriggerStay starts it again.
  emit(debrisSubsystem, false);
  emit(fireDebrisSubsystem, type == Type::Firewhirl);
  emit(waterDebrisSubsystem, type == Type::Waterspout);
  if (HYDRIX::HydrixModifier* water = hydrixModifier.Get()) water->SetEnabled(type == Type::Waterspout);
}

// -------------------------------------------------------------- endings

void Tornado::CarryOver(Disaster& merged, Disaster& partner) {
  auto* next = dynamic_cast<Tornado*>(&merged);
  auto* other = dynamic_cast<Tornado*>(&partner);
  if (next && other) {
    // Carries on the partner's clock, not this funnel's: 4 seconds inherited and 6 of its own make
    // 10.
    next->cumulativeElapsedTime = other->cumulativeElapsedTime + other->ElapsedTime();
    // Should this come before the merged funnel's Start, StartDebris applies the form again there.
    next->tornadoType.SetValue(MergeTypes(tornadoType.Value(), other->tornadoType.Value()));
    next->direction = other->direction;
    if (auto* sound = next->GetComponentInChildren<AudioSourceManager>(true))
      sound->startTime += std::min(next->cumulativeElapsedTime, 1.5f);
    // Both old funnels drift on as they are dismissed.
    other->KeepMomentum();
  }
  // Runs even when a cast above fails, so this funnel's parts drift on in either case.
  KeepMomentum();
}

void Tornado::KeepMomentum() {
  WindState* wind = Wind();
  const float speed = direction.magnitude();
  const auto drift = [&](Component* part) {
    if (!part || !part->gameObject()) return;
    GameObject* g = part->gameObject();
    // Reuses a motion already present, so a second call sets it up anew instead of adding another
    // that would move the part twice.
    auto* motion = g->GetComponent<ResidualMotion>();
    if (!motion) motion = g->AddComponent<ResidualMotion>();
    motion->Configure(wind, speed);
  };
  drift(view.Get());
  drift(debrisSubsystem.Get());
  drift(fireDebrisSubsystem.Get());
  drift(waterDebrisSubsystem.Get());
}

void Tornado::Dismiss(bool keepMomentum) {
  // Keeps a second ending in the same step from doing anything.
  if (!IsLive()) return;
  if (keepMomentum) KeepMomentum();
  // The base always receives true; keepMomentum decides only whether the parts are set drifting
  // here.
  Disaster::Dismiss(true);
}

void Tornado::Cleanup() {
  if (TornadoView* v = view.Get()) v->SetSimulationSpeed(simulationSpeedOnDismiss);
  if (!debris) return;
  // A part that has already been dismissed is not dismissed again.
  for (ParticleSystemManager* d : {debrisSubsystem.Get(), fireDebrisSubsystem.Get(), waterDebrisSubsystem.Get()})
    if (d && !d->isDismissed) d->Dismiss();
}

void Tornado::Dissipate(const Vector3& dissipateDirection) {
  // Broken up once: a second meteor, bomb or beam in the same step finds it gone.
  if (!IsLive()) return;
  Vector3 dir = dissipateDirection;
  // Without a usable direction the wind's is taken. The limit is on the squared length, so it
  // stands for a length of 0.00001.
  if (dir.sqrMagnitude() < 1e-10f) {
    const WindState* wind = Wind();
    dir = wind ? wind->WindDirection() : Vector3::zero();
  }
  // Measured while the funnel still stands, for the wind spawner and the fireballs below.
  const Vector3 at = transform().position();
  const float height = Height();
  const float radius = Radius();
  if (const GameObject* source = windSpawnerTemplate.Get()) {
    GameObject* copy = ::Instantiate(*source, at, Quaternion::identity());
    // Joins the funnel's parent while keeping its place in the world.
    if (Transform* parent = transform().parent()) copy->transform().SetParent(parent, true);
    if (auto* spawner = copy->GetComponent<WindSpawner>()) spawner->Initialize(category, radius, height, dir);
  }
  // Set ahead of the Dismiss at the end, so that the longer fade is in place when the sound is let
  // go.
  if (auto* sound = GetComponentInChildren<AudioSourceManager>(true)) sound->fadeDuration = 2.0f;
  DisasterManager* manager = disasterManager.Get();
  switch (tornadoType.Value()) {
    case Type::Waterspout:
      if (EffectManager* effects = Effects()) effects->AddFluid(at + dir, 0.25f, scale);
      break;
    case Type::Firewhirl: {
      if (!manager) break;
      const int n = Random::Range(category, 3 * category);
      // One random starting angle turns the whole ring, and the fireballs are spread evenly around
      // it: six of them stand 60 degrees apart.
      const float a = Random::Range(0.0f, 360.0f);
      for (int i = 0; i < n; ++i) {
        const Vector3 d =
            Quaternion::AngleAxis(a + 360.0f / static_cast<float>(n) * static_cast<float>(i), Vector3::up()) *
            Vector3::forward();
        // One draw sets height, distance and spin together, so higher fireballs start further out
        // and fly faster. With r at 0.5, height 10, radius 4 and category 3, one starts 4 up and 3
        // out with a sideways speed of 1.5.
        const float r = Random::value();
        const Vector3 from = at + Vector3::up() * (height * r * 0.8f) + d * (radius * (0.5f + 0.5f * r));
        const Vector3 velocity = dir + Vector3::Cross(Vector3::up(), d) * (r * static_cast<float>(category));
        manager->SpawnFireball(from, Vector3::up(), velocity);
      }
      break;
    }
    default: break;
  }
  // Last, because the funnel no longer counts as live afterwards; false leaves out the drift that
  // a timed ending gives its parts.
  Dismiss(false);
}

// ------------------------------------------------------------- authoring

void Tornado::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!GetComponent<CapsuleCollider>()) Log::Error("{0}: Tornado needs a capsule collider as its funnel", where);
  if (!GetComponent<Rigidbody>()) Log::Error("{0}: Tornado needs a rigid body to move", where);
  if (!view.Get()) Log::Error("{0}: Tornado.view: no funnel view", where);
  if (!windSpawnerTemplate.Get()) Log::Error("{0}: Tornado.windSpawnerTemplate: no wind spawner template", where);
  // The debris parts and tables matter only when debris is on, so they are checked only then.
  if (debris) {
    if (!debrisSubsystem.Get()) Log::Error("{0}: Tornado.debrisSubsystem: no debris part", where);
    if (!fireDebrisSubsystem.Get()) Log::Error("{0}: Tornado.fireDebrisSubsystem: no fire debris part", where);
    if (!waterDebrisSubsystem.Get()) Log::Error("{0}: Tornado.waterDebrisSubsystem: no water debris part", where);
    if (debrisScaleConfiguration.size() != 5)
      Log::Error("{0}: Tornado.debrisScaleConfiguration has {1} entries; one per category (5) is needed", where,
                 debrisScaleConfiguration.size());
    if (debrisSpeedConfiguration.size() != 5)
      Log::Error("{0}: Tornado.debrisSpeedConfiguration has {1} entries; one per category (5) is needed", where,
                 debrisSpeedConfiguration.size());
  }
  if (!(mergeDistance >= 0.0f)) Log::Error("{0}: Tornado.mergeDistance must not be negative", where);
  if (startupTime < 0.0f) Log::Error("{0}: Tornado.startupTime must not be negative", where);
}

void Tornado::DescribeType(Reflect::TypeBuilder<Tornado>& t) {
  t.Base<Disaster>();
  t.Field("windSpawnerTemplate", &Tornado::windSpawnerTemplate);
  t.Field("world", &Tornado::world);
  t.Field("windState", &Tornado::windState);
  t.Field("effectManager", &Tornado::effectManager);
  t.Field("obstacleManager", &Tornado::obstacleManager);
  t.Field("view", &Tornado::view);
  t.Field("debrisSubsystem", &Tornado::debrisSubsystem);
  t.Field("fireDebrisSubsystem", &Tornado::fireDebrisSubsystem);
  t.Field("waterDebrisSubsystem", &Tornado::waterDebrisSubsystem);
  t.Field("hydrixModifier", &Tornado::hydrixModifier);
  t.Field("scaleRange", &Tornado::scaleRange);
  t.Field("durationRange", &Tornado::durationRange);
  t.Field("forceRange", &Tornado::forceRange);
  t.Field("damageRange", &Tornado::damageRange);
  t.Field("speedMultiplier", &Tornado::speedMultiplier);
  t.Field("wobble", &Tornado::wobble);
  t.Field("randomHits", &Tornado::randomHits);
  t.Field("randomHitRate", &Tornado::randomHitRate);
  t.Field("debris", &Tornado::debris);
  t.Field("debrisScaleConfiguration", &Tornado::debrisScaleConfiguration);
  t.Field("debrisSpeedConfiguration", &Tornado::debrisSpeedConfiguration);
  t.Field("gravitateDistance", &Tornado::gravitateDistance);
  t.Field("mergeDistance", &Tornado::mergeDistance);
  t.Field("simulationSpeedOnStart", &Tornado::simulationSpeedOnStart);
  t.Field("simulationSpeedOnDismiss", &Tornado::simulationSpeedOnDismiss);
  t.Field("startupTime", &Tornado::startupTime);
  // Saved, so a funnel can be authored to start as a waterspout or a fire whirl.
  t.Field("tornadoType", &Tornado::tornadoType);
  // From here on the fields are worked out at run time and are not saved.
  t.Field("scale", &Tornado::scale).serialized = false;
  t.Field("duration", &Tornado::duration).serialized = false;
  t.Field("force", &Tornado::force).serialized = false;
  t.Field("damage", &Tornado::damage).serialized = false;
  t.Field("cumulativeElapsedTime", &Tornado::cumulativeElapsedTime).serialized = false;
  t.Field("direction", &Tornado::direction).serialized = false;
  t.Field("active", &Tornado::active).serialized = false;
}

REGISTER_TYPE(Tornado)
