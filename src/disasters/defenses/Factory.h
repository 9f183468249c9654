#pragma once
// The tree defense: a building that clears the forest around itself, one
// ring of tiles per step out to its radius less one, after a short start-up
// wait. Struck by spreading electricity it stops after the ring it is on,
// recovers over `recoveryTime` and then clears again from the first ring.
#include "disasters/defenses/ObstacleBuilding.h"
#include "disasters/records/FactoryStartup.h"

class PinView;

class Factory : public ObstacleBuilding, public FactoryStartup {
 public:
  Handle<ParticleSystemManager> smokeParticleSystemManager;  // chimney smoke
  Handle<PinView> pinView;
  float ringEffectDuration = 3.0f;
  float recoveryTime = 15.0f;
  float overwhelmAmount = 0.0f;

  ::DisasterType DisasterType() const override { return ::DisasterType::Tree; }
  // Rings cleared since it started (for views and tests).
  int RingsCleared() const { return ringsCleared_; }

  static void DescribeType(Reflect::TypeBuilder<Factory>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnValidate() override;
  void HandleStrike(int category) override;
  void OnDisabledChanged(bool value) override;
  void DestroyBuilding(const Vector3& position) override;

 private:
  Routine StartSequence();
  Routine ClearTreesSequence();

  int ringsCleared_ = 0;
};
