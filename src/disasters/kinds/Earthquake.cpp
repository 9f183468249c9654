/*
 * Runs an earthquake from its first frame to its end. Start fixes size, timing, push and damage,
 * then either merges into a close partner or launches two routines, one that swings the push and
 * one that ends the quake. In between, each physics step reads those values together with the
 * current shelter zones and applies damage and push to what the sphere overlaps. Crack and water
 * are parts with lives of their own: CarryOver hands them on in a merge, and Cleanup dismisses
 * what this quake still holds.
 */
#include "disasters/kinds/Earthquake.h"

#include <algorithm>
#include <cmath>

#include "control/records/ShakeRequest.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/EarthquakeFaultLine.h"
#include "disasters/kinds/EarthquakeWater.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/util/Helpers.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "toolkit/effects/EffectManager.h"
#include "world/records/Damage.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
// Building 10, Construction 12, Vehicles 22.
constexpr int32_t kReceiverLayers = (1 << 10) | (1 << 12) | (1 << 22);

bool Finite(const Range& r) { return std::isfinite(r.min) && std::isfinite(r.max); }
}  // namespace

// Maps category 1..5 onto t 0..1 and clamps outside it. Category 3 gives t = 0.5, so a scaleRange
// of 1..3 doubles the collider's radius. Without a collider the product is 0 and MinRadius is
// returned.
float Earthquake::GetRadius(int forCategory) const {
  const float t = std::clamp((static_cast<float>(forCategory) - 1.0f) / 4.0f, 0.0f, 1.0f);
  const auto* sphere = GetComponent<SphereCollider>();
  const float r = sphere ? sphere->radius() : 0.0f;
  return std::max(scaleRange.Lerp(t) * r, MinRadius);
}

// Returns the first fault found, as a field name for the log. The ranges are checked for NaN and
// infinity because Start interpolates them straight into the transform, the waits and the damage.
std::string Earthquake::MissingPart() const {
  if (!GetComponent<SphereCollider>()) return "collider";
  if (!fluidSubsystem.Get()) return "fluidSubsystem";
  if (!faultLineSubsystem.Get()) return "faultLineSubsystem";
  if (strengthDistribution.length() == 0) return "strengthDistribution";
  for (const auto& [range, name] : {std::pair{&scaleRange, "scaleRange"},
                                    {&durationRange, "durationRange"},
                                    {&periodRange, "periodRange"},
                                    {&forceRange, "forceRange"},
                                    {&damageRange, "damageRange"}})
    if (!Finite(*range)) return name;
  return {};
}

// Only reports; the check that stops a faulty quake is the one in Start.
void Earthquake::OnValidate() {
  // A copy that has merged its crack away lacks it on purpose.
  if (IsDismissed()) return;
  const std::string missing = MissingPart();
  if (!missing.empty()) Log::Error("{0}: Earthquake.{1} is missing or not finite", DataPlace(*this), missing);
}

void Earthquake::Start() {
  BaseStart();
  if (const std::string missing = MissingPart(); !missing.empty()) {
    Log::Error("{0}: Earthquake.{1} is missing or not finite; the earthquake ends", DataPlace(*this), missing);
    Dismiss(true);
    return;
  }
  // One t drives all five values, so a quake that is larger within its ranges also sits equally
  // far along the others. A quake that returned above keeps duration 0, which FixedUpdate takes as
  // not running.
  const float t = Intensity();
  scale = scaleRange.Lerp(t);
  duration = durationRange.Lerp(t);
  period = periodRange.Lerp(t);
  force = forceRange.Lerp(t);
  damage = damageRange.Lerp(t);
  // Widens the quake on the ground plane only; height stays at 1.
  transform().SetLocalScale(Vector3(scale, 1.0f, scale));

  EarthquakeFaultLineSubsystemManager* crack = faultLineSubsystem.Get();
  // Category 1 keeps the size and opening time the crack was authored with.
  if (category > 1) crack->SetCategory(category);
  crack->Initiate();
  EarthquakeFluidSubsystemManager* water = fluidSubsystem.Get();
  // Needed at category 1 too: the water's multipliers start at 0, and with a multiplier of 0
  // GiveBack would cancel the whole debt.
  water->SetCategory(category);
  water->Initiate();

  if (DisasterManager* manager = disasterManager.Get(); manager && manager->mergeDisasters) {
    // toPartner_ is a member because CarryOver needs the same offset later to point the absorbed
    // crack. The merge is tried only when the partner's centre is nearer than the partner's own
    // radius.
    Disaster* partner = manager->GetClosest(*this, toPartner_);
    if (partner && TryMerge(partner, toPartner_.magnitude() < partner->Radius(), partner->position, partner->normal))
      return;
  }

  // Must come after the merge attempt. A crack takes a direction only once, so a random one chosen
  // earlier would make the SetDirection calls in CarryOver do nothing. A crack that already
  // received its direction from a merge is left as it is.
  crack->RandomizeDirection();
  InitiateAllSubsystems();
  if (const GameObject* source = cameraShakeTemplate.Get()) {
    Transform* parent = transform().parent();
    // Placed under the quake's parent, not under the quake, so that it can outlast the quake by
    // the cooldown that Cleanup grants it.
    GameObject* shake = ::Instantiate(*source, parent, false);
    shake->transform().SetLocalPosition(Vector3::zero());
    shake->transform().SetLocalRotation(Quaternion::identity());
    if (auto* effect = shake->GetComponent<IShakeRequest>()) {
      // Both ends grow by the cooldown: the default 5 s quake with 1.33 s gives a shake of 6.33 s,
      // which matches the delayed destruction in Cleanup. Duration and category are set before the
      // object is activated.
      effect->SetDurationRange(durationRange.min + cameraShakeCooldown, durationRange.max + cameraShakeCooldown);
      effect->SetCategory(category);
    }
    shake->SetActive(true);
    if (auto* effect = shake->GetComponent<IShakeRequest>()) effect->Activate();
    cameraShake_ = shake;
  }
  // Reached only by a quake that did not merge; an absorbed one returns above and starts neither
  // the swing nor the countdown.
  StartRoutine(ShakePeriodSequence());
  StartRoutine(EndDisasterSequence());
}

// Moves the state of this quake and its partner into the merged one. The partner must be an
// Earthquake, since the cast is unchecked, while a merged object of another type gets nothing
// beyond the two flags below.
void Earthquake::CarryOver(Disaster& merged, Disaster& partnerBase) {
  auto* into = dynamic_cast<Earthquake*>(&merged);
  auto& partner = static_cast<Earthquake&>(partnerBase);
  EarthquakeFluidSubsystemManager* mine = fluidSubsystem.Get();
  EarthquakeFluidSubsystemManager* theirs = partner.fluidSubsystem.Get();
  // With reparent off, Dismiss just disables the modifier instead of starting a wave. The debt
  // passes to the merged quake, so paying it back here as well would return the same water twice.
  if (mine) mine->reparent = false;
  if (theirs) theirs->reparent = false;
  if (!into) return;
  if (EarthquakeFluidSubsystemManager* water = into->fluidSubsystem.Get()) {
    // Debts add up: -300 and -200 make -500, still negative and therefore still owed.
    water->fluidDelta = (theirs ? theirs->fluidDelta : 0.0f) + (mine ? mine->fluidDelta : 0.0f);
    const std::optional<float> a = theirs ? theirs->sampleDepth : std::nullopt;
    const std::optional<float> b = mine ? mine->sampleDepth : std::nullopt;
    // The greater depth wins when both are known, otherwise the known one is used. If neither has
    // been measured the value stays empty, which leaves the merged water free to take its own
    // sample.
    water->sampleDepth = (a && b) ? std::optional<float>(std::max(*a, *b)) : (b ? b : a);
  }
  // The merged quake continues the partner's crack line, provided its own crack has no direction
  // yet.
  if (EarthquakeFaultLineSubsystemManager* crack = into->faultLineSubsystem.Get())
    if (EarthquakeFaultLineSubsystemManager* old = partner.faultLineSubsystem.Get())
      crack->SetDirection(old->Direction());
  // Cracks kept from earlier merges move along. Both source lists are cleared because Cleanup
  // dismisses what they hold, which would close these cracks while the merged quake still runs.
  auto& kept = into->maintainedFaultLineSubsystems;
  kept.insert(kept.end(), partner.maintainedFaultLineSubsystems.begin(), partner.maintainedFaultLineSubsystems.end());
  kept.insert(kept.end(), maintainedFaultLineSubsystems.begin(), maintainedFaultLineSubsystems.end());
  partner.maintainedFaultLineSubsystems.clear();
  maintainedFaultLineSubsystems.clear();
  // The absorbed crack stays open until the merged quake ends, pointing
  // from the new centre toward where this quake stood.
  if (EarthquakeFaultLineSubsystemManager* own = faultLineSubsystem.Get()) {
    // Two quakes at practically the same spot have no usable direction between them, so a zero
    // vector is passed instead of normalizing a length near 0.
    const Vector3 back = -toPartner_;
    own->SetDirection(back.magnitude() <= 0.00001f ? Vector3::zero() : back.normalized());
    // The crack is moved beside the quake right here. Left on, the flag would make its later
    // Dismiss move it one more level up.
    own->reparent = false;
    own->transform().SetParent(transform().parent(), true);
    kept.emplace_back(own);
    // Dropping the crack from the part list and clearing the handle ends this quake's hold on it,
    // so Cleanup passes it by.
    std::erase_if(subsystemManagers, [&](const Handle<SubsystemManager>& h) { return h.Get() == own; });
    faultLineSubsystem = nullptr;
  }
  for (const Handle<SubsystemManager>& part : into->subsystemManagers)
    if (auto* sound = dynamic_cast<AudioSourceManager*>(part.Get())) {
      // Delays the first audio part found by half a second; the loop stops there and leaves
      // further ones unchanged.
      sound->startTime += 0.5f;
      break;
    }
  // The partner's shake goes at once, without the cooldown. The cleared handle keeps Cleanup from
  // scheduling it a second time.
  if (GameObject* shake = partner.cameraShake_.Get()) Object::Destroy(shake);
  partner.cameraShake_ = nullptr;
}

// Reverses the push once per period, so a period of 0.2 s gives a full back-and-forth swing every
// 0.4 s. Waiting first lets the initial push follow the vector as it was set.
Routine Earthquake::ShakePeriodSequence() {
  while (enabled()) {
    co_await WaitForSeconds(period);
    shakeForceVector = -shakeForceVector;
  }
}

Routine Earthquake::EndDisasterSequence() {
  co_await WaitForSeconds(duration);
  const EarthquakeFluidSubsystemManager* water = fluidSubsystem.Get();
  // Sparkles appear only when the quake holds no swallowed water, with earthquakeLightRate as the
  // chance; the default of 1 makes them all but certain. This is asked before Dismiss, while the
  // debt is still unchanged.
  if (!(water && water->CapturedFluid()) && Random::value() < earthquakeLightRate) {
    if (EffectManager* effects = effectManager.Get())
      effects->RequestEffect(EffectType::Sparkles, transform().position());
    else if (DisasterManager* manager = disasterManager.Get())
      manager->PlayEffect(EffectType::Sparkles, transform().position());
  }
  Dismiss(true);
}

Vector3 Earthquake::ShakeAcceleration() const {
  const float life = duration > 0.0f ? std::clamp(ElapsedTime() / duration, 0.0f, 1.0f) : 1.0f;
  return shakeForceVector * (force * modifier * strengthDistribution.Evaluate(life));
}

// Rebuilt from scratch each step, so a damper that is disabled or moved counts from the next step
// on. Without an obstacle manager the list stays empty and nothing is sheltered.
void Earthquake::GatherShelters() {
  shelters_.clear();
  const ObstacleManager* defenses = obstacleManager.Get();
  if (!defenses) defenses = DependencyLocator::Locate<ObstacleManager>().Get();
  if (!defenses) return;
  // A damper at no integrity still shelters until it is knocked out.
  for (const Handle<IObstacle>& h : defenses->GetObstacles(::DisasterType::Earthquake))
    if (const IObstacle* damper = h.Get(); damper && !damper->Disabled())
      shelters_.push_back({damper->Position(), damper->InfluenceRadius()});
}

// Tests one point, the position of the collider's transform. A wide building whose origin lies
// outside the zone is not sheltered even if a part of it reaches in.
bool Earthquake::Sheltered(const Vector3& at) const {
  // The damper's zone admits its very edge.
  for (const Shelter& s : shelters_)
    if (Helpers::BeelineDirection(s.position, at).magnitude() <= s.radius) return true;
  return false;
}

void Earthquake::ThrowFireball(float dt) {
  DisasterManager* manager = disasterManager.Get();
  if (!spreadFire || !manager || manager->SuppressFire()) return;
  // Using the step length as the chance gives about one throw per second at any step rate: at 0.02
  // s it succeeds in roughly 1 of 50 steps.
  if (!(Random::value() < dt)) return;
  const std::vector<City::MapTile> burning = manager->GetBurningTiles(transform().position(), Radius());
  if (burning.empty()) return;
  // The index is valid because the integer Range is taken to leave out its upper bound; an empty
  // list has already returned.
  const City::MapTile tile = burning[static_cast<size_t>(Random::Range(0, static_cast<int>(burning.size())))];
  const City::WorldBehaviour* w = manager->World();
  if (!w) return;
  const Vector3 direction = Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up()) * transform().forward();
  // Sideways speed grows with intensity: at the default multiplier 2.5 it is 2.5 for intensity 0
  // and 5 for intensity 1.
  manager->SpawnFireball(w->GetWorldPositionFromTile(tile), Vector3::up(),
                         direction * ((Intensity() + 1.0f) * fireSpreadMultiplier));
}

void Earthquake::FixedUpdate() {
  if (!IsLive() || !(duration > 0.0f)) return;
  const float dt = Time::fixedDeltaTime();
  ThrowFireball(dt);
  const Vector3 centre = transform().position();
  const float radius = Radius();
  const Vector3 push = ShakeAcceleration();
  // Read once before the loop, since every collider below is tested against the same zones.
  GatherShelters();
  for (Collider* c : Physics::OverlapSphere(centre, radius, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
    // Skips the quake's own colliders, which lie inside its sphere too.
    if (!c || c->transform().IsChildOf(transform())) continue;
    const Vector3 at = c->transform().position();
    // Sheltered objects skip the rest of the loop, so they get neither damage nor push.
    if (Sheltered(at)) continue;
    if ((kReceiverLayers >> c->gameObject()->layer()) & 1) {
      if (auto* target = c->gameObject()->GetComponentInParent<City::IDamageable>(true)) {
        // Several colliders can lead to the same receiver; insert succeeds only for the first, so
        // it is damaged once per step. The damage value is per second: 1 at a step of 0.02 s takes
        // 0.02.
        if (damagedThisFrame_.insert(target).second) target->TakeDamage(damage * dt, DamageType::Ground);
        if (randomHits && Random::value() < dt * randomHitRate) {
          // Picks a point in a ball whose lowest point touches the quake's centre, then pulls it
          // onto the collider's bounds. This hit is purely visual and is rolled per collider, not
          // per receiver.
          const Vector3 local = Vector3::up() * radius + Random::insideUnitSphere() * radius;
          const Vector3 aim = c->ClosestPointOnBounds(transform().TransformPoint(local));
          if (DisasterManager* manager = disasterManager.Get()) {
            if (EffectManager* effects = effectManager.Get())
              effects->RequestEffect(EffectType::SimpleHit, aim);
            else
              manager->PlayEffect(EffectType::SimpleHit, aim);
          }
        }
      }
    }
    // Applies on any layer, not just the receivers'. Kinematic bodies are left out because forces
    // do not move them.
    if (Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic())
      body->AddForce(push, ForceMode::Acceleration);
  }
  // The set holds raw pointers, so it must not carry them into the next step, where a receiver may
  // be gone and the rest must be damaged again.
  damagedThisFrame_.clear();
}

// Safe to repeat for the parts, whose Dismiss returns early the second time. With reparent set
// they leave the quake first and finish closing or repaying on their own.
void Earthquake::Cleanup() {
  if (EarthquakeFluidSubsystemManager* water = fluidSubsystem.Get()) water->Dismiss();
  if (EarthquakeFaultLineSubsystemManager* crack = faultLineSubsystem.Get()) crack->Dismiss();
  for (const Handle<EarthquakeFaultLineSubsystemManager>& h : maintainedFaultLineSubsystems)
    if (EarthquakeFaultLineSubsystemManager* crack = h.Get()) crack->Dismiss();
  maintainedFaultLineSubsystems.clear();
  // The shake was made for this quake: it may run on for the cooldown it
  // was given, then it goes.
  if (GameObject* shake = cameraShake_.Get()) Object::Destroy(shake, cameraShakeCooldown);
  cameraShake_ = nullptr;
}

void Earthquake::DescribeType(Reflect::TypeBuilder<Earthquake>& t) {
  t.Base<Disaster>();
  t.Field("cameraShakeTemplate", &Earthquake::cameraShakeTemplate);
  t.Field("world", &Earthquake::world);
  t.Field("fluidSubsystem", &Earthquake::fluidSubsystem);
  t.Field("effectManager", &Earthquake::effectManager);
  t.Field("obstacleManager", &Earthquake::obstacleManager);
  t.Field("faultLineSubsystem", &Earthquake::faultLineSubsystem);
  t.Field("scaleRange", &Earthquake::scaleRange);
  t.Field("durationRange", &Earthquake::durationRange);
  t.Field("periodRange", &Earthquake::periodRange);
  t.Field("forceRange", &Earthquake::forceRange);
  t.Field("damageRange", &Earthquake::damageRange);
  t.Field("strengthDistribution", &Earthquake::strengthDistribution);
  t.Field("randomHits", &Earthquake::randomHits);
  t.Field("randomHitRate", &Earthquake::randomHitRate);
  t.Field("earthquakeLightRate", &Earthquake::earthquakeLightRate);
  t.Field("cameraShakeCooldown", &Earthquake::cameraShakeCooldown);
  t.Field("spreadFire", &Earthquake::spreadFire);
  t.Field("fireSpreadMultiplier", &Earthquake::fireSpreadMultiplier);
  // These five are worked out from the ranges in Start, so stored values would be overwritten
  // anyway.
  t.Field("scale", &Earthquake::scale).serialized = false;
  t.Field("duration", &Earthquake::duration).serialized = false;
  t.Field("period", &Earthquake::period).serialized = false;
  t.Field("force", &Earthquake::force).serialized = false;
  t.Field("damage", &Earthquake::damage).serialized = false;
  t.Field("shakeForceVector", &Earthquake::shakeForceVector);
}

REGISTER_TYPE(Earthquake)
