#pragma once
// The audio part of the engine loop: every playing voice (sources and their
// one-shots) with its logical time, advanced in real time at the end of each
// frame; volumes from the source, the listener, the mixer group and the
// distance are handed to the device.
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

class AudioClip;
class AudioListener;
class AudioSource;

class AudioSystem final : public EngineSystem {
 public:
  // Silent (NullAudioDevice) without a device.
  explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);
  ~AudioSystem() override;

  static AudioSystem& Of();
  static AudioSystem* Find();

  AudioDevice& device() { return *device_; }
  const AudioDevice& device() const { return *device_; }

  float listenerVolume = 1.0f;
  bool listenerPaused = false;

  // For sources: a voice number, or -1.
  int StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, double offset, bool loop, float volumeScale,
                 bool main, float delay = 0.0f);
  void StopVoice(int voice);
  void PauseVoice(int voice, bool paused);
  bool IsPlaying(int voice) const;
  bool IsPaused(int voice) const;
  double VoiceTime(int voice) const;
  void SeekVoice(int voice, double seconds);
  void RepitchVoice(int voice);
  void StopAll(const AudioSource& source);
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  void RegisterListener(AudioListener* l);
  void UnregisterListener(AudioListener* l);

  void EndFrame() override;
  void ComponentDestroyed(Component& c) override;

 private:
  struct Voice {
    int id;
    Handle<AudioSource> source;
    const AudioSource* owner;
    std::shared_ptr<AudioClip> clip;
    double time = 0.0;
    float delay = 0.0f;
    float volumeScale = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
    bool main = false;
    int device = -1;
  };
  Voice* Find(int id);
  const Voice* Find(int id) const;
  void Restart(Voice& v);
  void Mix(Voice& v, const AudioListener* listener);

  std::unique_ptr<AudioDevice> device_;
  std::vector<Voice> voices_;
  std::vector<AudioListener*> listeners_;
  int nextId_ = 1;
};
