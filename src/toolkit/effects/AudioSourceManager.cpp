/*
 * Plays a source, fades it after dismissal and removes or switches off the object once the volume
 * is zero. Initiate records the starting volume, Dismiss only sets a flag, and Update does the
 * fading and the removal.
 */
#include "toolkit/effects/AudioSourceManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void AudioSourceManager::TakeSource() {
  if (!audioSource) audioSource = GetComponent<AudioSource>();
}

void AudioSourceManager::Awake() {
  TakeSource();
  if (playOnCreation) Initiate();
}

void AudioSourceManager::Initiate() {
  // Looked up here too, so Initiate does not depend on Awake having run.
  TakeSource();
  AudioSource* source = audioSource.Get();
  if (!source) return;
  // The start must lie strictly inside the clip: for a 12 s clip, 5 is used and 12 is ignored.
  if (source->clip() && startTime > 0.0f && startTime < source->clip()->length()) source->SetTime(startTime);
  if (fade) startingVolume = source->volume();
  source->Play();
}

void AudioSourceManager::Dismiss() {
  // A second call would otherwise move the object up again.
  if (isDismissed) return;
  if (reparent) MoveToGrandparent();
  isDismissed = true;
}

void AudioSourceManager::Update() {
  AudioSource* source = audioSource.Get();
  if (!source) return;
  // With a startingVolume of 0.8, a fadeDuration of 2 and frames of 0.5 s, each frame takes off
  // 0.2.
  if (isDismissed && fade) {
    // A zero fade length empties the volume at once.
    float step = fadeDuration > 0.0f ? Time::deltaTime() / fadeDuration * startingVolume : source->volume();
    source->SetVolume(std::max(0.0f, source->volume() - step));
  }
  if (source->volume() > 0.0f) return;
  // destroy wins when disable is set as well.
  if (destroy)
    Object::Destroy(gameObject());
  else if (disable)
    gameObject()->SetActive(false);
}

void AudioSourceManager::DescribeType(Reflect::TypeBuilder<AudioSourceManager>& t) {
  t.Base<SubsystemManager>();
  t.Field("disable", &AudioSourceManager::disable);
  t.Field("startTime", &AudioSourceManager::startTime);
  t.Field("fade", &AudioSourceManager::fade);
  t.Field("fadeDuration", &AudioSourceManager::fadeDuration);
  t.Field("playOnCreation", &AudioSourceManager::playOnCreation);
  t.Field("reparent", &AudioSourceManager::reparent);
  t.Field("audioSource", &AudioSourceManager::audioSource).sibling = true;
  t.Field("startingVolume", &AudioSourceManager::startingVolume);
}

REGISTER_TYPE(AudioSourceManager)
