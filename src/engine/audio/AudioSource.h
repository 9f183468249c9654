#pragma once
// A sound source component: plays its clip (once or looping) at its volume
// and pitch, in 2D or, by spatialBlend, from its position relative to the
// audio listener; one-shots play other clips over it. Playing time runs in
// real time, whatever the game's time scale; a disabled source stops.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"

class AudioClip;
class AudioMixer;
class AudioMixerGroup;

REFLECT_ENUM(AudioRolloffMode, int, Logarithmic = 0, Linear = 1)

class AudioSource : public Component {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops the source.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float v);
  float pitch() const { return pitch_; }
  // Clamped to 0.05..3; a playing source changes speed at once.
  void SetPitch(float p);

  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  float spatialBlend = 0.0f;  // 0: 2D, 1: fully 3D
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  int priority = 128;
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
  // Without outputAudioMixerGroup: the group of the main mixer by this name
  // (authored as "outputGroup"); none or unknown, "Sound Effects".
  std::string outputGroup;
  // The group whose volume the source plays at.
  std::shared_ptr<AudioMixerGroup> OutputGroupInForce() const;

  void Play();
  void PlayDelayed(float seconds);
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // Playing and not paused.
  bool isPlaying() const;
  // Seconds into the clip; set before Play to start there.
  float time() const;
  void SetTime(float seconds);
  int timeSamples() const;

  // Plays a clip once at a point from a new object that goes away after it.
  static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume = 1.0f);

  static void DescribeType(Reflect::TypeBuilder<AudioSource>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float startTime_ = 0.0f;  // where the next Play starts
  int voice_ = -1;          // the main voice in the audio system
  // The main mixer's group last found for outputGroup, and what it was found for.
  mutable std::shared_ptr<AudioMixerGroup> resolvedGroup_;
  mutable const AudioMixer* resolvedMixer_ = nullptr;
  mutable std::string resolvedName_;
};

// The ears of the scene: spatial sources are heard from its position. The
// volume and pause are those of the whole game's sound.
class AudioListener : public Component {
 public:
  static float volume();
  static void SetVolume(float v);
  static bool pause();
  static void SetPause(bool paused);

  static void DescribeType(Reflect::TypeBuilder<AudioListener>& t) { t.Base<Component>(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

REFLECT_EXTERN(AudioSource)
