#pragma once
// Sounds of the scenes: one after a delay, one on a beat, a random pick that
// never repeats the last one, and a looping zone sound that fades in and
// out and jumps between two marks of its clip.
#include <memory>
#include <vector>

#include "engine/audio/AudioClipRef.h"
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

class AudioSource;
class TweenAudioVolume;

class PlayOnDelay : public Component {
 public:
  Handle<AudioSource> audioSource;
  float delay = 0.5f;
  // Each call waits on its own.
  void Play();
  static void DescribeType(Reflect::TypeBuilder<PlayOnDelay>& t);

 private:
  Routine Sequence();
};

class PlayOnRepeat : public Component {
 public:
  Handle<AudioSource> audioSource;
  float period = 0.5f;
  float lastTime = 0.0f;
  bool IsPlaying() const { return enabled(); }
  void SetIsPlaying(bool value) { SetEnabled(value); }
  static void DescribeType(Reflect::TypeBuilder<PlayOnRepeat>& t);

 protected:
  void Update() override;
  void OnValidate() override;
};

// One clip at random, never the one any RandomizedAudio played last (with
// two or more clips), after `delay` seconds.
class RandomizedAudio : public Component {
 public:
  static inline int lastValue = -1;  // shared by all, for the whole process
  std::vector<AudioClipRef> audioClips;
  float delay = 0.5f;
  static void DescribeType(Reflect::TypeBuilder<RandomizedAudio>& t);

 protected:
  void OnEnable() override;
};

class ZoneAudio : public Component {
 public:
  Handle<AudioSource> audioSource;
  Handle<TweenAudioVolume> tweenAudioVolume;
  float skipTime = 24.4f;  // the fade-out part of the clip starts here
  float resetTime = 1.5f;  // where a new fade-in starts
  float defaultVolume = 1.0f;
  bool isPlaying = false;

  bool ShouldPlay() const { return isPlaying; }
  void SetShouldPlay(bool value);
  static void DescribeType(Reflect::TypeBuilder<ZoneAudio>& t);

 protected:
  void Awake() override;
};
