/*
 * Runs an eruption as two routines started together: one waits out the lead time and then performs
 * eruption steps for as long as the component is enabled, the other waits for lead time plus
 * duration and dismisses the disaster. Start derives both times from the intensity first, since
 * the sound's pitch and the routines read them. Each step picks one random point and places its
 * terrain, paint, lava, effect and fireball by it. The second class supplies the effect's
 * template, drawn by weight; a null from it just leaves the effect out of that step.
 */
#include "disasters/kinds/Volcano.h"

#include <cmath>
#include <memory>

#include "control/records/ShakeRequest.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/VolcanoResources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/util/CollectionExtensions.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/effects/ScalableSystem.h"
#include "world/roads/RoadManager.h"
#include "world/terrain/WorldBehaviour.h"

int Volcano::SmokeScale(float radius, int category) {
  // With radius 7, category 2 gives 5.5 and so 6, while category 1 gives 4.5 and so 4, as
  // nearbyint rounds halves to the even number in the default rounding mode.
  return static_cast<int>(std::nearbyint(radius * 0.5f + static_cast<float>(category)));
}

float Volcano::EruptionPitch(float clipLength, float eruptionDuration) {
  // A 10 second clip over an 8 second eruption gives 5 / 8 = 0.625. The clamp keeps the pitch from
  // rising above 1 when the eruption is short, and a duration of 0 skips the division.
  return eruptionDuration > 0.0f ? Mathf::Clamp01(clipLength * 0.5f / eruptionDuration) : 1.0f;
}

City::WorldBehaviour* Volcano::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  if (const DisasterManager* m = disasterManager.Get()) return m->World();
  return nullptr;
}

void Volcano::Start() {
  BaseStart();
  const float t = Intensity();
  duration = durationRange.Lerp(t);
  leadTime = leadTimeRange.Lerp(t);
  if (AudioSource* sound = eruptionAudioSource.Get())
    if (const std::shared_ptr<AudioClip>& clip = sound->clip())
      sound->SetPitch(EruptionPitch(clip->length(), duration));
  const float k = static_cast<float>(SmokeScale(eruptionRadius, category));
  if (ParticleSystemManager* smoke = preEruptionSmokeParticleSystemManager.Get())
    for (ParticleSystem* p : smoke->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
      // The start sizes are multiplied, which keeps each system's own proportions, whereas the
      // shape's scale is replaced outright.
      p->main.startSize.scalar *= k;
      p->main.startSize.minScalar *= k;
      p->shape.scale = Vector3(k, k, 1.0f);
    }
  // The first preEruptionEffects managers start here and RaiseTerrainSequence starts the rest from
  // the same index, so the two loops share out the list without overlap. A negative number leaves
  // them all for the eruption.
  for (size_t i = 0; i < subsystemManagers.size() && static_cast<int>(i) < preEruptionEffects; ++i)
    if (SubsystemManager* part = subsystemManagers[i].Get()) part->Initiate();
  if (IShakeRequest* rumble = rumbleShakeManager.Get()) {
    rumble->SetDurationRange(leadTimeRange.min, leadTimeRange.max);
    rumble->SetCategory(category);
    rumble->Activate();
  }
  StartRoutine(RaiseTerrainSequence());
  StartRoutine(EndDisasterSequence());
}

Routine Volcano::RaiseTerrainSequence() {
  co_await WaitForSeconds(leadTime);
  if (ParticleSystemManager* smoke = preEruptionSmokeParticleSystemManager.Get()) smoke->Dismiss();
  for (size_t i = static_cast<size_t>(std::max(0, preEruptionEffects)); i < subsystemManagers.size(); ++i)
    if (SubsystemManager* part = subsystemManagers[i].Get()) part->Initiate();
  if (IShakeRequest* shake = eruptionShakeManager.Get()) {
    shake->SetDurationRange(durationRange.min + cameraShakeCooldown, durationRange.max + cameraShakeCooldown);
    shake->SetCategory(category);
    shake->Activate();
  }
  if (City::WorldBehaviour* w = World()) w->WakeAllBuildings();
  // Steps are owed by the clock, not by the frames: ten a second at any
  // frame rate.
  float next = Time::time();
  while (enabled()) {
    // A long frame is made up for by several steps: at 0.1 seconds a step, a frame that comes 0.35
    // seconds after the first step runs three, and next then stands at 0.4. enabled() is asked
    // again before each one, so that disabling within a step stops the rest.
    while (enabled() && Time::time() >= next) {
      EruptionStep();
      next += iterationTime;
    }
    co_await NextFrame();
  }
}

void Volcano::EruptionStep() {
  ++steps_;
  const Vector2 u = Random::insideUnitCircle();
  const Vector3 p = transform().position() + Vector3(u.x, 0.0f, u.y) * eruptionRadius;
  City::WorldBehaviour* w = World();
  Transform* parent = transform().parent();
  City::MapTile tile;
  Vector3 centre = p;
  float h = p.y;
  if (w) {
    tile = w->GetTileFromWorldPosition(p);
    centre = w->GetWorldPositionFromTile(tile);
    // The height is read before the tile is raised, so the lava starts from the ground as it was
    // before this step.
    h = w->GetHeight(p);
    w->RaiseTerrain(tile, 1, true);
  }
  if (City::RoadManager* roads = roadManager.Get()) roads->SprayPaintCircle(tile, sprayPaintRadius, sprayPaintDensity);
  if (const GameObject* source = lavaTemplate.Get()) {
    const float a = Random::Range(0.0f, 360.0f);
    // At least one blob is thrown, even with a setting of 0 or less. The blobs are spread evenly
    // from a random first angle: four of them starting at 30 degrees stand at 30, 120, 210 and
    // 300.
    const int n = std::max(1, lavaInstancesPerIteration);
    for (int i = 0; i < n; ++i) {
      const Quaternion turn = Quaternion::Euler(0.0f, a + static_cast<float>(i) * 360.0f / static_cast<float>(n), 0.0f);
      const Vector3 at = Vector3(p.x, h, p.z) + verticalOffset + turn * horizontalOffset;
      GameObject* blob = ::Instantiate(*source, at, Random::rotation());
      if (parent) blob->transform().SetParent(parent, true);
      blob->SetActive(true);
    }
  }
  if (VolcanoResources* r = resources.Get())
    if (const GameObject* source = r->Get()) {
      GameObject* effect = ::Instantiate(*source, centre, source->transform().localRotation());
      if (parent) effect->transform().SetParent(parent, true);
      effect->SetActive(true);
      if (auto* s = effect->GetComponent<ScalableSystem>()) s->InitiateAllSubsystems();
    }
  if (DisasterManager* manager = disasterManager.Get()) {
    // The fireball leans outwards to the side where the point lies, by at most 45 degrees as u is
    // no longer than 1. For u = (0.6, 0) and a speed of 10 the last argument is about (5.1, 8.6,
    // 0).
    const Vector3 up = Vector3(0.0f, 1.0f, 0.0f) + Vector3(u.x, 0.0f, u.y);
    const float m = up.magnitude();
    manager->SpawnFireball(centre, Vector3::up(), m <= 0.00001f ? Vector3::zero() : up / m * fireballSpeed);
  }
}

Routine Volcano::EndDisasterSequence() {
  // Counted from Start like the other routine's wait, so the eruption itself gets about duration
  // seconds.
  co_await WaitForSeconds(leadTime + duration);
  IGameEnd* end = DependencyLocator::Locate<IGameEnd>().Get();
  if (end && end->Mode() == GameMode::ArcadeMode) end->EndGame(GameEndType::Win);
  Dismiss(true);
}

void Volcano::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!lavaTemplate.Get()) Log::Error("{0}: Volcano.lavaTemplate: no lava template", where);
  if (!resources.Get()) Log::Error("{0}: Volcano.resources: no eruption effects", where);
  // RaiseTerrainSequence adds this to the time of its next step; at 0 or below, that time would
  // never pass the clock and its inner loop would not end while enabled.
  if (!(iterationTime > 0.0f)) Log::Error("{0}: Volcano.iterationTime must be above 0", where);
}

void Volcano::DescribeType(Reflect::TypeBuilder<Volcano>& t) {
  t.Base<Disaster>();
  t.Field("lavaTemplate", &Volcano::lavaTemplate);
  t.Field("world", &Volcano::world);
  t.Field("roadManager", &Volcano::roadManager);
  t.Field("resources", &Volcano::resources);
  t.Field("preEruptionSmokeParticleSystemManager", &Volcano::preEruptionSmokeParticleSystemManager);
  t.Field("eruptionAudioSource", &Volcano::eruptionAudioSource);
  t.Field("rumbleShakeManager", &Volcano::rumbleShakeManager);
  t.Field("eruptionShakeManager", &Volcano::eruptionShakeManager);
  t.Field("durationRange", &Volcano::durationRange);
  t.Field("leadTimeRange", &Volcano::leadTimeRange);
  t.Field("iterationTime", &Volcano::iterationTime);
  t.Field("cameraShakeCooldown", &Volcano::cameraShakeCooldown);
  t.Field("lavaInstancesPerIteration", &Volcano::lavaInstancesPerIteration);
  t.Field("verticalOffset", &Volcano::verticalOffset);
  t.Field("horizontalOffset", &Volcano::horizontalOffset);
  t.Field("sprayPaintRadius", &Volcano::sprayPaintRadius);
  t.Field("sprayPaintDensity", &Volcano::sprayPaintDensity);
  t.Field("preEruptionEffects", &Volcano::preEruptionEffects);
  t.Field("fireballSpeed", &Volcano::fireballSpeed);
  t.Field("radius", &Volcano::eruptionRadius);
  t.Field("duration", &Volcano::duration).serialized = false;
  t.Field("leadTime", &Volcano::leadTime).serialized = false;
}

REGISTER_TYPE(Volcano)

// ------------------------------------------------------------ resources

void VolcanoResources::Awake() { effectTemplateDictionary.Build("VolcanoResources.effectTemplateDictionary"); }

GameObject* VolcanoResources::Get() {
  // The type is drawn first and there is no second draw: a type without a template turns its share
  // of the steps into steps without an effect.
  const Volcano::EffectType type = CollectionExtensions::GetRandom(effectWeights);
  Handle<GameObject> h;
  return effectTemplateDictionary.TryGetValue(type, h) ? h.Get() : nullptr;
}

void VolcanoResources::OnValidate() {
  const std::string where = DataPlace(*this);
  float sum = 0.0f;
  for (const auto& w : effectWeights) sum += w.weight;
  // Written as a negation so that a NaN sum is reported too; an empty list gives 0 and is caught
  // as well.
  if (!(sum > 0.0f)) Log::Error("{0}: VolcanoResources.effectWeights: all weights are 0", where);
  for (const auto& w : effectWeights)
    if (!effectTemplateDictionary.ContainsKey(w.value))
      Log::Error("{0}: VolcanoResources.effectTemplateDictionary: no template for {1}", where,
                 Reflect::EnumName(w.value));
}

void VolcanoResources::DescribeType(Reflect::TypeBuilder<VolcanoResources>& t) {
  t.Field("effectTemplateDictionary", &VolcanoResources::effectTemplateDictionary);
  t.Field("effectWeights", &VolcanoResources::effectWeights);
}

REGISTER_TYPE(VolcanoResources)
