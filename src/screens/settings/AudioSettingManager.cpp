/*
 * Carries a volume between the saved settings, an observable and the audio mixer, and shows a
 * muted or normal icon beside it. Start loads the stored value and announces it, the change
 * handler turns each value into decibels for the mixer, and leaving or quitting writes the value
 * back. The handler and both writing paths wait for `initialized`, which Start sets. The icon
 * helper shares only the save key with the manager.
 */
#include "screens/settings/AudioSettingManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "screens/settings/StoredSettings.h"

// `initialized` and `mixer` are set before the volume is announced, since OnVolumeChanged ignores
// values while either is missing. The explicit Invoke announces the stored value even when it
// equals the one already held, such as the default 1. With `invokeOnStart` off, neither the load
// nor the announcement happens.
void AudioSettingManager::Start() {
  initialized = true;
  Application::quitting().Add(this, &AudioSettingManager::OnQuitting);
  if (!mixer) mixer = AudioMixer::Main();
  if (!invokeOnStart) return;
  volume.SetValue(StoredSettings::Volume(saveKey));
  volume.Invoke();
}

void AudioSettingManager::OnVolumeChanged(float value) {
  if (!initialized || !mixer) return;
  mixer->SetFloat(parameter, StoredSettings::VolumeDecibels(value, range));
}

// The base class still gets its own OnDisable. A component disabled before its Start has not
// loaded anything, so storing then would replace the saved volume with the default.
void AudioSettingManager::OnDisable() {
  BindableBehaviour::OnDisable();
  if (initialized) Store();
}

// A disabled manager has already stored its volume in OnDisable, so only an active one stores
// here.
void AudioSettingManager::OnQuitting() {
  if (initialized && isActiveAndEnabled()) Store();
}

void AudioSettingManager::Store() { StoredSettings::SetVolume(saveKey, volume.Value()); }

void AudioSettingManager::DescribeType(Reflect::TypeBuilder<AudioSettingManager>& t) {
  t.Base<BindableBehaviour>();
  t.Field("parameter", &AudioSettingManager::parameter);
  t.Field("saveKey", &AudioSettingManager::saveKey);
  t.Field("range", &AudioSettingManager::range);
  t.Field("invokeOnStart", &AudioSettingManager::invokeOnStart);
  t.Field("volume", &AudioSettingManager::volume);
  t.Method("OnVolumeChanged", &AudioSettingManager::OnVolumeChanged, Reflect::Access::Private);
}

// Exactly 0 already counts as muted; 0.01 shows the normal sprite.
void VolumeSettingViewHelper::OnSliderChanged(float value) {
  if (Image* i = image.Get()) i->sprite = value <= 0.0f ? mutedSprite : normalSprite;
}

// Reads the stored volume itself, so the icon does not depend on the slider announcing a change
// first. `saveKey` must match the manager's for the two to agree.
void VolumeSettingViewHelper::Start() { OnSliderChanged(StoredSettings::Volume(saveKey)); }

void VolumeSettingViewHelper::DescribeType(Reflect::TypeBuilder<VolumeSettingViewHelper>& t) {
  t.Base<Component>();
  t.Field("image", &VolumeSettingViewHelper::image);
  t.Field("mutedSprite", &VolumeSettingViewHelper::mutedSprite);
  t.Field("normalSprite", &VolumeSettingViewHelper::normalSprite);
  t.Field("saveKey", &VolumeSettingViewHelper::saveKey);
  t.Method("OnSliderChanged", &VolumeSettingViewHelper::OnSliderChanged);
}

REGISTER_TYPE(AudioSettingManager)
REGISTER_TYPE(VolumeSettingViewHelper)
