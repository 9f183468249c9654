/*
 * Carries a disaster from its first step to its dismissal or its merging with another of its
 * class. Start reads the building damage modifier through the manager, TryMerge replaces two live
 * disasters by a stronger one, and Dismiss winds everything down once. A merge ends in Dismiss for
 * both partners, so the dismissed flag is also what stops the second partner from merging again.
 */
#include "disasters/kinds/Disaster.h"

#include <algorithm>
#include <typeinfo>

#include "disasters/kinds/DisasterManager.h"
#include "engine/core/GameObject.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "toolkit/effects/SubsystemManager.h"
#include "world/buildings/BuildingManager.h"

float Disaster::GetRadius(int) const { return MinRadius; }

float Disaster::Radius() {
  // The first call fixes the value, so the category must be set before it; a later change of
  // category leaves the radius as it is.
  if (!radius) radius = GetRadius(category);
  return *radius;
}

void Disaster::Start() { BaseStart(); }

void Disaster::BaseStart() {
  DisasterManager* manager = disasterManager.Get();
  const City::BuildingManager* buildings = manager ? manager->Buildings() : nullptr;
  modifier = buildings ? buildings->DamageModifier() : 1.0f;
}

void Disaster::Dismiss(bool registered) {
  if (dismissed_) return;
  dismissed_ = true;
  StopAllRoutines();
  DismissAllSubsystems();
  Cleanup();
  if (registered)
    if (DisasterManager* manager = disasterManager.Get()) manager->UnregisterDisaster(*this);
  // Nothing left on the object runs again; the parts have been let go.
  SetEnabled(false);
  if (GameObject* g = gameObject()) {
    g->SetActive(false);
    Object::Destroy(g);
  }
}

Disaster* Disaster::TryMerge(Disaster* partner, bool near, const Vector3& point, const Vector3& pointNormal,
                             bool unregisterFirst) {
  DisasterManager* manager = disasterManager.Get();
  if (!manager || !manager->mergeDisasters || !IsLive() || !partner || partner == this || !partner->IsLive())
    return nullptr;
  // Through a reference to a polymorphic object typeid gives the run-time class, so two different
  // subclasses do not merge.
  const Disaster& self = *this;
  const Disaster& other = *partner;
  if (typeid(self) != typeid(other)) return nullptr;
  if (category > partner->category) return nullptr;
  if (category == partner->category && ElapsedTime() > partner->ElapsedTime()) return nullptr;
  if (!near) return nullptr;
  // Categories 2 and 2 make 4, while 3 and 4 would make 7 and are capped at 5.
  const int merged = std::min(category + partner->category, 5);
  // Takes the old pair off the lists before the new one is spawned. The Dismiss calls below
  // unregister again, find no entry and change nothing.
  if (unregisterFirst) {
    manager->UnregisterDisaster(*this);
    manager->UnregisterDisaster(*partner);
  }
  Disaster* result = manager->SpawnDisaster(DisasterType(), merged, point, pointNormal, false);
  if (result) CarryOver(*result, *partner);
  // Must come before the dismissals, which let the sound parts go with whatever fade they have by
  // then.
  CutSounds();
  partner->CutSounds();
  partner->Dismiss(true);
  Dismiss(true);
  return result;
}

void Disaster::CutSounds() {
  for (const Handle<SubsystemManager>& part : subsystemManagers)
    if (auto* sound = dynamic_cast<AudioSourceManager*>(part.Get())) sound->fadeDuration = 0.0f;
}

void Disaster::DescribeType(Reflect::TypeBuilder<Disaster>& t) {
  t.Base<ScalableSystem>();
  t.Field("disasterManager", &Disaster::disasterManager);
  t.Field("position", &Disaster::position).serialized = false;
  t.Field("normal", &Disaster::normal).serialized = false;
  t.Field("modifier", &Disaster::modifier).serialized = false;
  t.Method("Cleanup", &Disaster::Cleanup);
}

REGISTER_TYPE(Disaster)

REFLECT_INSTANTIATE(Disaster)
