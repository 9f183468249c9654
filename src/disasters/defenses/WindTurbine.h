#pragma once
// The tornado defense. A tornado whose closest covering working tornado
// defense is a turbine is drawn to it and dissipates (the tornado makes
// that test). Once a second the turbine counts those tornadoes by category,
// turns its nacelle away from the nearest and spins at five times its
// resting speed, or else follows the wind; sustained work overwhelms it.
// Destroyed, its blades fly off as fast as the rotor turned.
#include <vector>

#include "disasters/defenses/OverwhelmableDefense.h"
#include "engine/audio/AudioClipRef.h"

class AudioClip;
class AudioSource;
class DisasterManager;
class TweenRotorSpeed;
class TweenTransform;
class WindState;

class WindTurbine : public OverwhelmableDefense {
 public:
  Handle<DisasterManager> disasterManager;
  Handle<WindState> windState;
  Handle<TweenTransform> tweenDirection;
  Handle<TweenRotorSpeed> tweenRotorSpeed;
  Handle<AudioSource> zoneAudio;
  // Parts that fly off when it is destroyed; those named "Blade" are flung.
  std::vector<Handle<GameObject>> separableObjects;
  float updateTime = 1.0f;
  bool disableWhenOverwhelmed = true;
  float overwhelmAmount = 0.0f;
  float overwhelmTime = 10.0f;
  float recoveryTime = 15.0f;
  float overwhelmRate = 0.0f;
  float tornadoRotationSpeedMultiplier = 5.0f;
  AudioClipRef onDestroyAudioClip;
  float onDestroyAudioVolume = 1.0f;
  float baseSpeed = 0.0f;  // the rotor's resting speed, read at start

  ::DisasterType DisasterType() const override { return ::DisasterType::Tornado; }
  float OverwhelmRate() const { return overwhelmRate; }

  // The speed a blade flies off at from a rotor turning at `degreesPerSecond`.
  static float BladeSpeed(float degreesPerSecond);
  void Check();

  static void DescribeType(Reflect::TypeBuilder<WindTurbine>& t);

 protected:
  void Start() override;
  void OnValidate() override;
  bool MayBeOverwhelmed() const override { return disableWhenOverwhelmed; }
  float& Meter() override { return overwhelmAmount; }
  float EmptyTime() const override { return recoveryTime; }
  void Fill(float dt) override;
  void DestroyBuilding(const Vector3& position) override;

 private:
  Routine CheckSequence();
};
