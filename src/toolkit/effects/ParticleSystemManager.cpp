/*
 * Awake gathers handles to the particle systems, and the other operations work on that list,
 * skipping handles that no longer resolve. Emission, bursts and speed changes go to the whole
 * list, while Initiate starts the first system alone. Dismiss turns emission and looping off,
 * works out how long the last particle can live, leaves the owner's object and schedules the
 * destruction.
 */
#include "toolkit/effects/ParticleSystemManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/particles/ParticleSystem.h"

void ParticleSystemManager::Awake() {
  particleSystems.clear();
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(false))
    particleSystems.emplace_back(p);
  // Tells a part whose Awake found nothing or never ran from one whose systems were destroyed
  // later; Dismiss ends the first kind without a wait.
  collected_ = !particleSystems.empty();
  // The first system's state becomes the value that SetIsEmitting compares with.
  if (collected_) isEmitting = particleSystems.front()->emission.enabled;
}

void ParticleSystemManager::Initiate() {
  if (!particleSystems.empty())
    if (ParticleSystem* first = particleSystems.front().Get()) first->Play(true);
}

void ParticleSystemManager::SetIsEmitting(bool value) {
  if (value == isEmitting) return;
  for (const auto& h : particleSystems)
    if (ParticleSystem* p = h.Get()) p->emission.enabled = value;
  isEmitting = value;
}

void ParticleSystemManager::Emit(int count) {
  for (const auto& h : particleSystems)
    if (ParticleSystem* p = h.Get()) p->Emit(count);
}

void ParticleSystemManager::SetSimulationSpeed(float speed) {
  for (const auto& h : particleSystems)
    if (ParticleSystem* p = h.Get()) p->main.simulationSpeed = speed;
}

float ParticleSystemManager::RemainingLifetime() const {
  float wait = 0.0f;
  for (const auto& h : particleSystems)
    if (const ParticleSystem* p = h.Get()) {
      // A stopped or reversed simulation would never let the part end.
      float speed = p->main.simulationSpeed > 0.0f ? p->main.simulationSpeed : 1.0f;
      // The slowest system decides: lifetime 3 at speed 2 needs 1.5 s, lifetime 2 at speed 0.5
      // needs 4 s, so the result is 4.
      wait = std::max(wait, p->main.startLifetime.constantMax() / speed);
    }
  return wait;
}

void ParticleSystemManager::Dismiss() {
  if (isDismissed) return;
  if (!collected_) {
    isDismissed = true;
    Object::Destroy(gameObject());
    return;
  }
  for (const auto& h : particleSystems)
    if (ParticleSystem* p = h.Get()) {
      p->emission.enabled = false;
      p->main.loop = false;
    }
  const float wait = RemainingLifetime();
  // Must come before the owner's object is destroyed, or the remaining particles would vanish with
  // it.
  if (reparent) MoveToGrandparent();
  // Game time, like every wait of the effects; it also holds while inactive.
  if (destroy) Object::Destroy(gameObject(), wait);
  isDismissed = true;
}

void ParticleSystemManager::DescribeType(Reflect::TypeBuilder<ParticleSystemManager>& t) {
  t.Base<SubsystemManager>();
  t.Field("reparent", &ParticleSystemManager::reparent);
  t.Field("isEmitting", &ParticleSystemManager::isEmitting);
  t.Method("Emit", &ParticleSystemManager::Emit);
  t.Method("SetSimulationSpeed", &ParticleSystemManager::SetSimulationSpeed);
}

REGISTER_TYPE(ParticleSystemManager)

REFLECT_INSTANTIATE(ParticleSystemManager)
