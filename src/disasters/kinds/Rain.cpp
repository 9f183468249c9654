/*
 * Rains over the whole map, and over one aimed spot as well, for a time set by its strength. Start
 * checks the authored data, moves the rain to the world's centre, offers a merge, then may start a
 * Flood and a second, local effect before it launches the timer coroutine. That coroutine ends the
 * rain through Dismiss, while Cleanup takes down a flood that still runs. The subsystemManagers
 * list ties the two effects together, so both have to be in it before InitiateAllSubsystems runs.
 */
#include "disasters/kinds/Rain.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Flood.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/Templates.h"
#include "foundation/util/Helpers.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
// Both scalars take the same factor, so a rate drawn between two values keeps its proportions.
void ScaleEmission(ParticleSystem& system, float factor) {
  system.emission.rateOverTime.scalar *= factor;
  system.emission.rateOverTime.minScalar *= factor;
}
}  // namespace

// Asks the Flood component on the manager's template, so an answer exists before any flood is
// spawned; without a manager, template or component it falls back to MinRadius.
float Rain::GetRadius(int forCategory) const {
  const DisasterManager* manager = disasterManager.Get();
  Handle<GameObject> source;
  if (manager && manager->disasterTemplates.TryGetValue(::DisasterType::Flood, source) && source.Get())
    if (const auto* f = source.Get()->GetComponent<Flood>()) return f->GetRadius(forCategory);
  return MinRadius;
}

// Returns the name of the first unusable field, or an empty string when all pass. Three effects
// are demanded because Start indexes entries 0 to 2 without a further check.
std::string Rain::MissingPart() const {
  if (effectsManagers.size() < 3) return "effectsManagers";
  for (const Handle<SubsystemManager>& e : effectsManagers)
    if (!e.Get()) return "effectsManagers";
  if (!std::isfinite(scaleRange.min) || !std::isfinite(scaleRange.max)) return "scaleRange";
  if (!std::isfinite(durationRange.min) || !std::isfinite(durationRange.max)) return "durationRange";
  return {};
}

void Rain::OnValidate() {
  if (const std::string missing = MissingPart(); !missing.empty())
    Log::Error("{0}: Rain.{1} is missing or not finite", DataPlace(*this), missing);
}

void Rain::Start() {
  BaseStart();
  if (const std::string missing = MissingPart(); !missing.empty()) {
    Log::Error("{0}: Rain.{1} is missing or not finite; the rain ends", DataPlace(*this), missing);
    Dismiss(true);
    return;
  }
  // Read before SetPosition below overwrites it with the centre.
  const Vector3 aim = transform().position();
  City::WorldBehaviour* w = world.Get();
  DisasterManager* manager = disasterManager.Get();
  if (!w && manager) w = manager->World();
  const Vector3 centre = w ? w->Center() : Vector3::zero();
  transform().SetPosition(centre);
  scale = scaleRange.Lerp(Intensity());
  duration = durationRange.Lerp(Intensity());

  if (manager && manager->mergeDisasters) {
    Vector3 v;
    // A successful merge ends Start here, before this rain has spawned a flood or begun an effect.
    if (TryMerge(manager->GetClosest(*this, v), true, position, normal)) return;
  }

  const bool aimed = !Helpers::Approximately(aim, Vector3::zero());
  if (aimed && manager)
    if (auto* f = dynamic_cast<Flood*>(manager->SpawnDisaster(::DisasterType::Flood, category, aim, normal, false))) {
      // The flood gets the rain's own duration.
      f->SetLifetime(duration);
      flood = f;
    }

  // Integer division picks the entry: category 4 gives 3 / 2 = 1, category 5 gives 2.
  const auto entry = static_cast<size_t>(std::clamp((category - 1) / 2, 0, 2));
  SubsystemManager* wide = effectsManagers[entry].Get();
  subsystemManagers.emplace_back(wide);
  GameObject* local = nullptr;
  if (aimed) {
    // At scale 10 the half width is 15, so an aim 40 units east of the centre is pulled back to
    // 15.
    const float half = LocalHalfWidth(scale);
    const Vector3 from = wide->transform().position();
    const Vector3 at(std::clamp(aim.x, centre.x - half, centre.x + half), from.y,
                     std::clamp(aim.z, centre.z - half, centre.z + half));
    // Copied before the wide effect's rates are scaled below, so localEffectModifier does not
    // stack on effectModifier.
    local = ::Instantiate(*wide->gameObject(), at, wide->transform().rotation(), &transform());
    localEffect_ = local;
    if (auto* part = local->GetComponent<SubsystemManager>()) subsystemManagers.emplace_back(part);
  }
  for (ParticleSystem* system : wide->gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    if (!system->GetComponent<ParticleSystemManager>()) ScaleEmission(*system, effectModifier);
  wide->gameObject()->SetActive(true);
  if (local) {
    for (ParticleSystem* system : local->GetComponentsInChildren<ParticleSystem>(true)) {
      system->shape.scale = Vector3(scale, scale, 0.0f);
      // Systems that carry their own manager are silenced in the copy, whereas the wide effect
      // leaves theirs unscaled.
      ScaleEmission(*system, system->GetComponent<ParticleSystemManager>() ? 0.0f : localEffectModifier);
    }
    local->SetActive(true);
  }
  InitiateAllSubsystems();
  StartRoutine(EndDisasterSequence());
}

void Rain::CarryOver(Disaster& merged, Disaster&) {
  // Only the first sound found is moved on, by one second.
  for (const Handle<SubsystemManager>& part : merged.subsystemManagers)
    if (auto* sound = dynamic_cast<AudioSourceManager*>(part.Get())) {
      sound->startTime += 1.0f;
      break;
    }
}

Routine Rain::EndDisasterSequence() {
  co_await WaitForSeconds(duration);
  Dismiss(true);
}

void Rain::Cleanup() {
  // The flood may have ended by itself, hence the live check.
  if (Flood* f = flood.Get(); f && f->IsLive()) f->Abort();
}

void Rain::DescribeType(Reflect::TypeBuilder<Rain>& t) {
  t.Base<Disaster>();
  t.Field("world", &Rain::world);
  t.Field("effectsManagers", &Rain::effectsManagers);
  t.Field("scaleRange", &Rain::scaleRange);
  t.Field("durationRange", &Rain::durationRange);
  t.Field("effectModifier", &Rain::effectModifier);
  t.Field("localEffectModifier", &Rain::localEffectModifier);
  t.Field("scale", &Rain::scale).serialized = false;
  t.Field("duration", &Rain::duration).serialized = false;
}

REGISTER_TYPE(Rain)
