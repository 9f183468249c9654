/*
 * Four components that decide when an AudioSource plays. One waits in a routine, one compares the
 * clock every frame, one picks a clip whenever it is enabled, and one is switched on and off
 * through a property. Sources and tweens are held by handle and looked up at the moment of use, so
 * a missing one is skipped. The random picker shares its last index across all instances, while
 * the zone sound keeps its own state.
 */
#include "toolkit/behaviours/AudioBehaviours.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "toolkit/tween/SceneTweens.h"

// PlayOnDelay

void PlayOnDelay::Play() {
  // Routines need an active object, so a call on an inactive one is dropped and not made up for
  // later.
  if (gameObject()->activeInHierarchy()) StartRoutine(Sequence());
}

Routine PlayOnDelay::Sequence() {
  co_await WaitForSeconds(delay);
  // Looked up after the wait, so a source destroyed in the meantime is simply not played.
  if (AudioSource* s = audioSource.Get()) s->Play();
}

void PlayOnDelay::DescribeType(Reflect::TypeBuilder<PlayOnDelay>& t) {
  t.Base<Component>();
  t.Field("audioSource", &PlayOnDelay::audioSource);
  t.Field("delay", &PlayOnDelay::delay);
  t.Method("Play", &PlayOnDelay::Play);
}

// PlayOnRepeat

void PlayOnRepeat::Update() {
  const float now = Time::time();
  // The next beat counts from the frame that played, not from the ideal time: with a period of
  // 0.5, a play at 0.52 puts the next one after 1.02.
  if (now <= lastTime + period) return;
  lastTime = now;
  if (AudioSource* s = audioSource.Get()) s->Play();
}

void PlayOnRepeat::OnValidate() {
  AudioSource* s = audioSource.Get();
  if (s && s->clip() && s->clip()->length() > period)
    Log::Warning("Period length {0} is faster than sound clip length {1}", period, s->clip()->length());
}

void PlayOnRepeat::DescribeType(Reflect::TypeBuilder<PlayOnRepeat>& t) {
  t.Base<Component>();
  t.Field("audioSource", &PlayOnRepeat::audioSource);
  t.Field("period", &PlayOnRepeat::period);
  t.Field("lastTime", &PlayOnRepeat::lastTime);
  t.Property("IsPlaying", &PlayOnRepeat::IsPlaying, &PlayOnRepeat::SetIsPlaying).serialized = false;
}

// RandomizedAudio

void RandomizedAudio::OnEnable() {
  auto* source = GetComponent<AudioSource>();
  const int n = static_cast<int>(audioClips.size());
  if (n == 0) return;
  // Draws from one value fewer than there are clips, then steps over the last index. With 4 clips
  // and a last value of 1, the draw is 0, 1 or 2 and becomes 0, 2 or 3.
  int a = n > 1 ? Random::Range(0, n - 1) : 0;
  if (n > 1 && a >= lastValue) ++a;
  lastValue = a;
  if (!source) return;
  source->SetClip(audioClips[static_cast<size_t>(a)].shared());
  source->PlayDelayed(delay);
}

void RandomizedAudio::DescribeType(Reflect::TypeBuilder<RandomizedAudio>& t) {
  t.Base<Component>();
  t.Field("audioClips", &RandomizedAudio::audioClips);
  t.Field("delay", &RandomizedAudio::delay);
}

// ZoneAudio

void ZoneAudio::Awake() {
  // Takes the source's own volume as the full level, replacing the serialized value when there is
  // a source.
  if (AudioSource* s = audioSource.Get()) defaultVolume = s->volume();
}

void ZoneAudio::SetShouldPlay(bool value) {
  // Repeated calls with the same value must not move the clip position or touch the tween.
  if (value == isPlaying) return;
  AudioSource* source = audioSource.Get();
  TweenAudioVolume* tween = tweenAudioVolume.Get();
  // The tween runs from the full volume (start) to silence (end); played
  // without a restart, a fade turns round from the volume reached.
  if (tween) {
    tween->from = defaultVolume;
    tween->to = 0.0f;
  }
  if (value) {
    if (tween) tween->Play(false, TweenBase::Direction::Reverse);
    if (source) {
      if (!source->isPlaying()) source->Play();
      // With the default marks, a clip at 26 s jumps back to 1.5 s, while one at 10 s plays on
      // from there.
      if (source->time() > skipTime) source->SetTime(resetTime);
    }
  } else {
    // The reverse case: a clip at 10 s jumps ahead to 24.4 s for the fade-out, and one already at
    // 26 s stays.
    if (source && source->time() < skipTime) source->SetTime(skipTime);
    if (tween) tween->Play(false, TweenBase::Direction::Forward);
  }
  isPlaying = value;
}

void ZoneAudio::DescribeType(Reflect::TypeBuilder<ZoneAudio>& t) {
  t.Base<Component>();
  t.Field("audioSource", &ZoneAudio::audioSource);
  t.Field("tweenAudioVolume", &ZoneAudio::tweenAudioVolume);
  t.Field("skipTime", &ZoneAudio::skipTime);
  t.Field("resetTime", &ZoneAudio::resetTime);
  t.Field("defaultVolume", &ZoneAudio::defaultVolume);
  t.Field("isPlaying", &ZoneAudio::isPlaying);
  t.Property("ShouldPlay", &ZoneAudio::ShouldPlay, &ZoneAudio::SetShouldPlay).serialized = false;
}

REGISTER_TYPE(PlayOnDelay)
REGISTER_TYPE(PlayOnRepeat)
REGISTER_TYPE(RandomizedAudio)
REGISTER_TYPE(ZoneAudio)
