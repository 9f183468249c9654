#pragma once
// The rain defense. Its water-removal modifier drains the water in a box
// around it while it is not disabled, and the tower "fills up" with what it
// removes: each volume change of its area that removes more than a trace
// is work, filling it by the defense level's modifier times the volume;
// full, it is disabled until it has drained. At the maximum defense level
// the level keeper of its area takes each lowered level as its baseline.
// Destroyed, it releases the water it held.
//
// A disabled tower does no work, so its ring and sound stop when it is
// disabled: otherwise the last volume event would leave the ring on and the
// tower would never drain.
#include "disasters/defenses/OverwhelmableDefense.h"
#include "engine/audio/AudioClipRef.h"

class AudioClip;
class AudioSource;
class MaintainFluidLevel;
namespace HYDRIX {
class HydrixModifier;
}

class WaterTower : public OverwhelmableDefense {
 public:
  Handle<MaintainFluidLevel> maintainFluidLevel;
  Handle<HYDRIX::HydrixModifier> hydrixModifier;
  Handle<AudioSource> zoneAudio;
  bool disableWhenFilled = true;
  float fillAmount = 0.0f;
  float maxFillAmount = 1.0f;
  float drainTime = 15.0f;
  float effectHeight = 6.0f;
  float effectScale = 5.0f;
  AudioClipRef onDestroyAudioClip;
  float onDestroyAudioVolume = 0.4f;

  ::DisasterType DisasterType() const override { return ::DisasterType::Rain; }

  // A volume change of its area (negative: water removed).
  void OnFluidDelta(float volumeChange);

  static void DescribeType(Reflect::TypeBuilder<WaterTower>& t);

 protected:
  void Start() override;
  void OnValidate() override;
  void OnDisabledChanged(bool value) override;
  bool MayBeOverwhelmed() const override { return disableWhenFilled; }
  float& Meter() override { return fillAmount; }
  float MeterFull() const override { return maxFillAmount; }
  float EmptyTime() const override { return drainTime; }
  // It fills only from its volume changes.
  void Fill(float /*dt*/) override {}
  void DestroyBuilding(const Vector3& position) override;

 private:
  void SetWorking(bool working);
};
