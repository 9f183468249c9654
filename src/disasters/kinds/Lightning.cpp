/*
 * Drives a lightning bolt from gathering cloud to strike. Start checks the parts, sizes and tints
 * the cloud by intensity and starts up to two routines: one draws the bolt toward a partner until
 * they merge, the other waits out the buildup, stops the first and strikes. The strike may fizzle
 * in rain, bend to a tornado or notify a rod, and after fireDelay it may affect the ground. The
 * routines share gravitating_, while struck_ tells Cleanup whether the strike parts were used.
 */
#include "disasters/kinds/Lightning.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Tornado.h"
#include "disasters/records/ElectricDischarge.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/WorldExtensions.h"
#include "foundation/util/Helpers.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/TransformTweens.h"
#include "water/records/HydrixSample.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
constexpr float kDegrees = 57.29578f;
// Depth from which the ground counts as water.
constexpr float kWetDepth = 0.05f;

bool Finite(const Range& r) { return std::isfinite(r.min) && std::isfinite(r.max); }
}  // namespace

// The lean is the arcsine of distance over Height, written as 90 minus the arccosine: half of
// Height gives 90 - 60 = 30 degrees, the full Height 90. Points that coincide give no direction to
// divide out, hence the early identity.
Quaternion Lightning::GetStrikeRotation(const Vector3& strike, const Vector3& pinnacle) {
  const Vector3 offset = Helpers::BeelineDirection(strike, pinnacle);
  const float distance = offset.magnitude();
  if (distance <= 0.00001f) return Quaternion::identity();
  // Past the bolt's reach it leans over fully rather than failing.
  const float d = std::min(distance, Height);
  const float tilt = 90.0f - std::acos(d / Height) * kDegrees;
  return Quaternion::AngleAxis(tilt, Vector3::Cross(offset / distance, Vector3::up()));
}

// Names the first part that fails, or returns an empty string when the bolt can run. Start relies
// on this to use the cloud unchecked; parts not tested here, such as the cloud sound, are tested
// where they are used.
std::string Lightning::MissingPart() const {
  if (!cloudEffectSubsystem.Get()) return "cloudEffectSubsystem";
  if (!hydrixSample.Get()) return "hydrixSample";
  if (!Finite(cloudScaleRange)) return "cloudScaleRange";
  if (!Finite(cameraNodRange)) return "cameraNodRange";
  if (!std::isfinite(buildupDelay) || !std::isfinite(fireDelay)) return "buildupDelay";
  return {};
}

void Lightning::OnValidate() {
  if (const std::string missing = MissingPart(); !missing.empty())
    Log::Error("{0}: Lightning.{1} is missing or not finite", DataPlace(*this), missing);
}

bool Lightning::HasNearbyMergeTarget() const {
  const DisasterManager* manager = disasterManager.Get();
  return manager && manager->mergeDisasters && manager->NearbyCount(*this, gravitateDistance) > 0;
}

void Lightning::Start() {
  BaseStart();
  if (const std::string missing = MissingPart(); !missing.empty()) {
    Log::Error("{0}: Lightning.{1} is missing or not finite; the bolt ends", DataPlace(*this), missing);
    Dismiss(true);
    return;
  }
  const float t = Intensity();
  ParticleSystemManager* cloud = cloudEffectSubsystem.Get();
  cloud->transform().SetLocalScale(Vector3::one() * cloudScaleRange.Lerp(t));
  // The square root brings the tint on early: an intensity of 0.25 is already halfway to
  // maxCloudColor, and from 1 up it stays there.
  const float shade = std::min(std::sqrt(t), 1.0f);
  const Color colour(minCloudColor.r + (maxCloudColor.r - minCloudColor.r) * shade,
                     minCloudColor.g + (maxCloudColor.g - minCloudColor.g) * shade,
                     minCloudColor.b + (maxCloudColor.b - minCloudColor.b) * shade,
                     minCloudColor.a + (maxCloudColor.a - minCloudColor.a) * shade);
  if (auto* system = cloud->GetComponent<ParticleSystem>()) system->main.startColor = colour;
  cloud->Initiate();
  if (AudioSourceManager* sound = cloudAudioSubsystem.Get()) {
    sound->startTime += cumulativeElapsedTime;
    sound->Initiate();
  }
  // Scales the nod in place, so a second run would compound it, and does so before ExecuteSequence
  // activates these parts.
  for (const Handle<SubsystemManager>& part : subsystemManagers)
    if (auto* nod = part.Get() ? part.Get()->GetComponent<TweenTransform>() : nullptr)
      nod->to = nod->to * (cameraNodRange.Lerp(t) * SaveState::ScreenShakeIntensity());
  // The pull toward tornadoes lives in the same routine, so with merging off the bolt is not drawn
  // to them either.
  if (const DisasterManager* manager = disasterManager.Get(); manager && manager->mergeDisasters) {
    gravitating_ = true;
    gravitation_ = StartRoutine(GravitateSequence());
  }
  StartRoutine(ExecuteSequence());
}

Routine Lightning::GravitateSequence() {
  while (enabled() && IsLive()) {
    DisasterManager* manager = disasterManager.Get();
    Vector3 v;
    Disaster* partner = manager ? manager->GetClosest(*this, v) : nullptr;
    // The weaker bolt moves, or the younger of two equals: category 2 goes to category 3, and at
    // equal category one aged 1.5 s goes to one aged 2 s. At equal ages both may move, so neither
    // waits for the other.
    if (partner &&
        (category < partner->category || (category == partner->category && ElapsedTime() <= partner->ElapsedTime()))) {
      const float d = v.magnitude();
      if (d < mergeDistance) {
        // Cleared here because this return skips the reset after the loop.
        gravitating_ = false;
        TryMerge(partner, true, partner->transform().position(), partner->normal);
        co_return;
      }
      // A bolt exactly at the merge distance is pulled too, so the two
      // always close in and merge.
      if (d < gravitateDistance) {
        const Vector3 here = transform().position();
        const Vector3 toward = partner->transform().position() - here;
        // The step grows as the gap closes: with gravitateDistance 10 and a frame of 0.02 s it is
        // 0.2 at distance 5 and 1 at distance 1. The clamp to d keeps the bolt from overshooting.
        const float step = std::clamp(5.0f * gravitateDistance * Time::deltaTime() / d, 0.0f, d);
        if (toward.magnitude() > 0.00001f) transform().SetPosition(here + toward.normalized() * step);
      }
    }
    if (manager && gravitateToTornadoes) PullTowardTornado(*manager);
    co_await NextFrame();
  }
  gravitating_ = false;
}

void Lightning::PullTowardTornado(DisasterManager& manager) {
  Vector3 v;
  const auto* tornado = dynamic_cast<const Tornado*>(manager.GetClosest(*this, v, ::DisasterType::Tornado));
  const float d = v.magnitude();
  // Also rules out a zero distance, by which the step below would be divided. The tornado's own
  // scaled range decides here, not the bolt's.
  if (!tornado || !(d > 0.0f && d < tornado->GravitateDistanceScaled())) return;
  // Slower than the pull between bolts: the cloud is drawn in, not merged.
  const float step = std::clamp(0.5f * gravitateDistance * Time::deltaTime() / d, 0.0f, d);
  transform().SetPosition(transform().position() + v / d * step);
}

// Runs after the pull has been stopped and before the strike parts are activated, so the bolt is
// bent before it shows. Here the bolt's gravitateDistance is the range, and a tornado beyond it
// leaves chanceOfFire unchanged.
void Lightning::AimAtTornado(DisasterManager& manager) {
  Vector3 v;
  auto* tornado = dynamic_cast<Tornado*>(manager.GetClosest(*this, v, ::DisasterType::Tornado));
  const float d = v.magnitude();
  if (!tornado || !(d < gravitateDistance)) return;
  const Vector3 at = tornado->transform().position();
  if (GameObject* bolt = lightningEffectTransform.Get()) {
    // The bent bolt keeps its length and its top at the cloud: its foot is
    // raised by what the lean takes off its height. Past the bolt's reach it
    // lies flat rather than failing.
    const float reach = std::min(d, Height);
    Transform& t = bolt->transform();
    // With a reach of 0.6 Height the foot rises by Height - 0.8 Height = 0.2 Height, and the lean
    // is about 37 degrees.
    t.SetPositionAndRotation(at + Vector3::up() * (Height - std::sqrt(Height * Height - reach * reach)),
                             GetStrikeRotation(transform().position(), at) * t.rotation());
  }
  switch (tornado->tornadoType.Value()) {
    case Tornado::Type::Tornado: tornado->tornadoType.SetValue(Tornado::Type::Firewhirl); break;
    case Tornado::Type::Waterspout: {
      EffectManager* effects = effectManager.Get();
      if (!effects) effects = DependencyLocator::Locate<EffectManager>().Get();
      if (GameObject* discharge = effects ? effects->RequestEffect(EffectType::DisperseElectricity, at) : nullptr)
        discharge->SetActive(true);
      break;
    }
    default: break;  // a fire whirl burns on as it is
  }
  // The tornado took the bolt: the ground under the cloud is spared.
  chanceOfFire = 0.0f;
}

// The partner must be a Lightning, as its cast is unchecked. Ages add up over repeated merges: a
// partner with 1.5 s carried over and 2 s of its own passes on 3.5 s.
void Lightning::CarryOver(Disaster& merged, Disaster& partnerBase) {
  auto& partner = static_cast<Lightning&>(partnerBase);
  if (auto* into = dynamic_cast<Lightning*>(&merged))
    into->cumulativeElapsedTime = partner.cumulativeElapsedTime + partner.ElapsedTime();
  for (Lightning* old : {this, &partner})
    if (ParticleSystemManager* cloud = old->cloudEffectSubsystem.Get()) cloud->SetSimulationSpeed(2.5f);
}

Routine Lightning::ExecuteSequence() {
  while (ElapsedTime() < buildupDelay || HasNearbyMergeTarget()) co_await NextFrame();
  // The flag tells whether the routine still runs. It has to stop before the aiming, or the pull
  // would go on moving the bolt during the strike.
  if (gravitating_) StopRoutine(gravitation_);
  gravitating_ = false;
  DisasterManager* manager = disasterManager.Get();
  if (nullifyIfRaining && manager && manager->HasActive(::DisasterType::Rain)) {
    if (const GameObject* source = neutralizedStrikeTemplate.Get()) {
      const ParticleSystemManager* cloud = cloudEffectSubsystem.Get();
      const Vector3 at = cloud ? cloud->transform().position() : transform().position();
      GameObject* fizzle = ::Instantiate(*source, transform().parent(), false);
      fizzle->transform().SetPosition(at);
      fizzle->SetActive(true);
    }
    Dismiss(true);
    co_return;
  }
  if (aimAtTornadoes && !lightningRod.Get() && manager && manager->HasActive(::DisasterType::Tornado))
    AimAtTornado(*manager);
  for (const Handle<SubsystemManager>& part : subsystemManagers)
    if (SubsystemManager* p = part.Get()) p->gameObject()->SetActive(true);
  InitiateAllSubsystems();
  struck_ = true;
  if (ILightningRod* rod = lightningRod.Get()) rod->Strike(category);
  co_await WaitForSeconds(fireDelay);
  // With chanceOfFire at 0, as AimAtTornado leaves it, no random number is drawn and 1 is passed
  // instead. The manager handle is read anew because the object may have gone during the wait, and
  // GroundEffect dereferences it unchecked.
  if (GroundEffectDrawn(chanceOfFire, chanceOfFire > 0.0f ? Random::value() : 1.0f) && disasterManager.Get())
    GroundEffect();
  Dismiss(true);
}

// Dry ground without rain gets a fire request and, from category 2 up, fireballs and the heavy
// strike. Otherwise a discharge is placed on the probe's surface, or at the bolt when the probe is
// gone.
void Lightning::GroundEffect() {
  DisasterManager& manager = *disasterManager.Get();
  const HYDRIX::HydrixSample* probe = hydrixSample.Get();
  const bool wet = probe && probe->FluidDepth() >= kWetDepth;
  const bool raining = manager.HasActive(::DisasterType::Rain);
  if (!wet && !raining) {
    // The request goes out even with startFireOnMiss off, then with a fuel of 0.
    if (const City::WorldBehaviour* w = manager.World())
      manager.RequestFire(w->GetTileFromWorldPosition(transform().position()),
                          startFireOnMiss ? missedStrikeFuel : 0.0f);
    if (category < 2) return;
    ThrowFireballs(manager);
    if (const GameObject* source = heavyStrikeTemplate.Get()) {
      GameObject* heavy = ::Instantiate(*source, transform().parent(), false);
      heavy->transform().SetPosition(transform().position());
      heavy->SetActive(true);
    }
    return;
  }
  const Vector3 at = probe ? GameExtensions::GetSurfacePosition(*probe) : transform().position();
  EffectManager* effects = effectManager.Get();
  if (!effects) effects = DependencyLocator::Locate<EffectManager>().Get();
  GameObject* discharge = effects ? effects->RequestEffect(EffectType::DisperseElectricity, at) : nullptr;
  if (!discharge) return;
  if (auto* e = discharge->GetComponent<ElectricDischarge>()) e->disableObstacles = true;
  if (auto* s = discharge->GetComponent<ScalableSystem>()) {
    s->category = category;
    s->intensity.reset();
  }
  discharge->SetActive(true);
}

void Lightning::ThrowFireballs(DisasterManager& manager) {
  if (Vector3::Angle(normal, Vector3::up()) < maxUpAngle) normal = Vector3::up();
  const Vector3 here = transform().position();
  const Disaster* quake = manager.GetClosest(::DisasterType::Earthquake, here, true);
  // An earthquake strengthens the throw, at most doubling it: category 3 gives 0.6, so a category
  // 3 bolt throws with 1.6 * 3 = 4.8 instead of 3.
  const float g = quake ? std::clamp(static_cast<float>(quake->category) / 5.0f, 0.0f, 1.0f) : 0.0f;
  const int n = 2 * category - 1;
  const Quaternion toUp = Quaternion::FromToRotation(normal, Vector3::up());
  const float fn = static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const float fi = static_cast<float>(i);
    // Each fireball draws from its own sector of 360 / n degrees, so the ring is covered without
    // overlap. A category 2 bolt throws 3: the second draws between 60 and 180, which the added 45
    // turns into 105 to 225.
    const float a = Random::Range(fi / fn - 0.5f / fn, fi / fn + 0.5f / fn) * 360.0f + 45.0f;
    const Vector3 d = toUp * (Quaternion::AngleAxis(a, Vector3::up()) * Vector3::forward());
    manager.SpawnFireball(here, normal, d * ((g + 1.0f) * static_cast<float>(category)));
  }
}

// Parts are left alone once the bolt has struck. Before that, those still inactive are destroyed
// and one already active is kept.
void Lightning::Cleanup() {
  if (ParticleSystemManager* cloud = cloudEffectSubsystem.Get()) cloud->Dismiss();
  if (AudioSourceManager* sound = cloudAudioSubsystem.Get()) sound->Dismiss();
  // A bolt that never struck leaves nothing of its strike behind.
  if (!struck_)
    for (const Handle<SubsystemManager>& part : subsystemManagers)
      if (SubsystemManager* p = part.Get(); p && !p->gameObject()->activeSelf()) Object::Destroy(p->gameObject());
}

// The fields marked as not serialized belong to a running bolt: the age handed over by CarryOver
// and the rod it strikes.
void Lightning::DescribeType(Reflect::TypeBuilder<Lightning>& t) {
  t.Base<Disaster>();
  t.Field("heavyStrikeTemplate", &Lightning::heavyStrikeTemplate);
  t.Field("neutralizedStrikeTemplate", &Lightning::neutralizedStrikeTemplate);
  t.Field("effectManager", &Lightning::effectManager);
  t.Field("cloudEffectSubsystem", &Lightning::cloudEffectSubsystem);
  t.Field("cloudAudioSubsystem", &Lightning::cloudAudioSubsystem);
  t.Field("lightningEffectTransform", &Lightning::lightningEffectTransform);
  t.Field("hydrixSample", &Lightning::hydrixSample);
  t.Field("chanceOfFire", &Lightning::chanceOfFire);
  t.Field("buildupDelay", &Lightning::buildupDelay);
  t.Field("fireDelay", &Lightning::fireDelay);
  t.Field("startFireOnMiss", &Lightning::startFireOnMiss);
  t.Field("missedStrikeFuel", &Lightning::missedStrikeFuel);
  t.Field("maxUpAngle", &Lightning::maxUpAngle);
  t.Field("cloudScaleRange", &Lightning::cloudScaleRange);
  t.Field("cameraNodRange", &Lightning::cameraNodRange);
  t.Field("minCloudColor", &Lightning::minCloudColor);
  t.Field("maxCloudColor", &Lightning::maxCloudColor);
  t.Field("gravitateDistance", &Lightning::gravitateDistance);
  t.Field("mergeDistance", &Lightning::mergeDistance);
  t.Field("gravitateToTornadoes", &Lightning::gravitateToTornadoes);
  t.Field("aimAtTornadoes", &Lightning::aimAtTornadoes);
  t.Field("nullifyIfRaining", &Lightning::nullifyIfRaining);
  t.Field("cumulativeElapsedTime", &Lightning::cumulativeElapsedTime).serialized = false;
  t.Field("lightningRod", &Lightning::lightningRod).serialized = false;
  t.Method("HasNearbyMergeTarget", &Lightning::HasNearbyMergeTarget);
}

REGISTER_TYPE(Lightning)
