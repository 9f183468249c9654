#pragma once
// A volume slider's setting: the stored volume (0..1, under `saveKey`) sets
// the mixer's exposed `parameter` in decibels, and is stored when the
// settings screen is left. The main, music and effects sliders differ only
// in their key and parameter.
#include <memory>
#include <string>

#include "engine/ui/AssetRef.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/util/Range.h"

class AudioMixer;
class Image;

class AudioSettingManager : public BindableBehaviour {
 public:
  std::shared_ptr<AudioMixer> mixer;  // the main mixer when unset
  std::string parameter = "Volume";
  std::string saveKey = "VolumeSetting";
  Range range{-80.0f, 0.0f};
  bool invokeOnStart = true;
  Float volume{1.0f};
  bool initialized = false;

  static void DescribeType(Reflect::TypeBuilder<AudioSettingManager>& t);

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  // Also on quitting with the screen open: nothing disables it before the end.
  void OnQuitting();
  void Store();
  void OnVolumeChanged(float value);
};

// The speaker icon beside a volume slider: muted at 0.
class VolumeSettingViewHelper : public Component {
 public:
  Handle<Image> image;
  SpriteRef mutedSprite;
  SpriteRef normalSprite;
  std::string saveKey = "VolumeSetting";

  // Wired to the volume slider.
  void OnSliderChanged(float value);
  static void DescribeType(Reflect::TypeBuilder<VolumeSettingViewHelper>& t);

 protected:
  void Start() override;
};
