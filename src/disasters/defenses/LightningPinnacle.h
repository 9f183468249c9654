#pragma once
// A lightning target mounted on a host building of the scene (a landmark or
// a megastructure): it registers while enabled, stands while its host does,
// and draws bolts within its zone to itself. Damage and destruction belong
// to the host: asked to take either, it says so once in the log and goes on
// (a disaster's damage pass must not be cut short).
#include <memory>

#include "disasters/records/ILightningRod.h"
#include "engine/audio/AudioClipRef.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

class AudioMixerGroup;
class ObstacleManager;
class ParticleSystem;

namespace City {
class SimpleBuildingBehaviour;
}

class LightningPinnacle : public Component, public ILightningRod {
 public:
  Handle<City::SimpleBuildingBehaviour> building;  // the host
  Handle<ParticleSystem> electricParticleSystem;
  // Set in code: mixer groups are not authored data yet.
  std::shared_ptr<AudioMixerGroup> disasterAudioMixerGroup;
  int influenceRadius = 3;
  float staticWaitTime = 0.4f;
  AudioClipRef electricAudioClip;

  ::DisasterType DisasterType() const override { return ::DisasterType::Lightning; }
  float InfluenceRadius() const override;
  // The host's; 0 once the host is gone.
  float Integrity() const override;
  Vector3 Position() const override;
  bool Disabled() const override { return false; }
  void RespondToDisaster(Disaster& disaster) override;
  Vector3 PinnaclePosition() const override;
  void Strike(int category) override;
  void TakeDamage(float damage, DamageType damageType) override;
  void Destroy(const Vector3& position) override;

  static void DescribeType(Reflect::TypeBuilder<LightningPinnacle>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine StrikeSequence(int category);

  Handle<ObstacleManager> obstacleManager_;
  bool toldDamage_ = false;
  bool toldDestroy_ = false;
};
