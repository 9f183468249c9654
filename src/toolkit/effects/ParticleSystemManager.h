#pragma once
// A particle part: the particle systems on its object and its children that
// are active when it is created. Dismissed, it stops their emission and
// looping and is destroyed once the longest-lived particle can have died
// (start lifetime ÷ simulation speed); a part never made active (nothing
// collected) is destroyed at once.
#include <vector>

#include "toolkit/effects/SubsystemManager.h"
#include "engine/reflect/ReflectExtern.h"

class ParticleSystem;

class ParticleSystemManager : public SubsystemManager {
 public:
  bool reparent = true;
  std::vector<Handle<ParticleSystem>> particleSystems;
  bool isEmitting = false;

  void Initiate() override;
  void Dismiss() override;

  bool IsEmitting() const { return isEmitting; }
  // Switches the emission of every collected system; the same value does nothing.
  void SetIsEmitting(bool value);
  void Emit(int count);
  void SetSimulationSpeed(float speed);
  // Seconds the last particle may still live once emission stops.
  float RemainingLifetime() const;

  static void DescribeType(Reflect::TypeBuilder<ParticleSystemManager>& t);

 protected:
  void Awake() override;

 private:
  bool collected_ = false;
};

REFLECT_EXTERN(ParticleSystemManager)
