#pragma once
// The map-wide embers while many fires burn. They start once the bound fire
// count rises above `thresholdToStartEmission` and stay until it falls to
// `thresholdToStopEmission` or below; then they stop `effectEndWaitTime`
// seconds later, unless the count rises above the start threshold again
// meanwhile. The gap between the thresholds keeps them from flickering.
#include "engine/routine/Routine.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"

class ParticleSystemManager;

class EmberEffectView : public BindableBehaviour {
 public:
  Handle<ParticleSystemManager> particleSystemManager;
  int thresholdToStartEmission = 50;
  int thresholdToStopEmission = 10;
  float effectEndWaitTime = 10.0f;
  Int fireCount{0};
  Bool reachedThreshold{false};

  bool IsEnding() const { return endRoutine_.IsRunning(); }

  static void DescribeType(Reflect::TypeBuilder<EmberEffectView>& t);

 protected:
  void Start() override;
  void OnValidate() override;

 private:
  void OnFireCountChanged(int value);
  void OnReachedThresholdChanged(bool value);
  void SetEmitting(bool value) const;
  Routine EndSequence();

  RoutineHandle endRoutine_;
};
