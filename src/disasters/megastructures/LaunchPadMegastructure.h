#pragma once
// The launch pad turns the megastructure's goal around: the pad and its
// rocket must stand until the level timer runs out, with the city by then
// below the winning size; destroying the pad loses. It is a lightning
// defense too: bolts within its radius are drawn to the rocket's tip and
// only make its sparks play.
//
// A hit elsewhere than on a rocket part does not destroy it outside the
// damage rule; moving the rocket over 15 times the building manager's
// movement limit, or turning it over the rotation limit, does.
#include <memory>
#include <vector>

#include "disasters/megastructures/Megastructure.h"
#include "disasters/records/ILightningRod.h"
#include "engine/audio/AudioClipRef.h"

class AudioMixerGroup;
class ParticleSystem;
class Rocket;

class LaunchPadMegastructure : public Megastructure, public ILightningRod {
 public:
  static constexpr float LeewayMultiplier = 15.0f;

  Handle<Rocket> rocket;
  std::vector<Handle<ParticleSystem>> electricParticleSystems;
  std::shared_ptr<AudioMixerGroup> disasterAudioMixerGroup;  // set at run time
  int influenceRadius = 6;
  float pinnacleHeight = 44.74052f;  // rocket-local
  float staticStepTime = 0.1f;
  AudioClipRef electricAudioClip;
  std::vector<Handle<Component>> loseByTimeoutCues;

  Vector3 Position() const override;
  ::DisasterType DisasterType() const override { return ::DisasterType::Lightning; }
  float InfluenceRadius() const override;
  float Integrity() const override { return integrity; }
  bool Disabled() const override { return false; }
  void RespondToDisaster(Disaster& disaster) override;
  Vector3 PinnaclePosition() const override;
  // Sparks along the rocket; the category does not matter and no OnStrike.
  void Strike(int category) override;
  void EndGame(GameEndType type) override;

  static void DescribeType(Reflect::TypeBuilder<LaunchPadMegastructure>& t);

 protected:
  void Start() override;
  void OnValidate() override;
  bool AcceptsDestroy(const Vector3& position) override;
  void DestroyBuilding(const Vector3& position) override;

 private:
  Routine RocketWatch();
  Routine StrikeSequence();
};
