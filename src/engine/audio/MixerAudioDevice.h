#pragma once
// Sound through SDL_mixer: 44.1 kHz 16-bit stereo, 64 channels. Clips are
// decoded on first use (WAV and Ogg Vorbis); other pitches and later start
// points play resampled or cut copies of the decoded sound.
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

class MixerAudioDevice : public AudioDevice {
 public:
  // Null with `error` set when no audio device can be opened (the caller
  // then stays silent).
  static std::unique_ptr<MixerAudioDevice> Open(std::string& error);
  ~MixerAudioDevice() override;

  bool isReal() const override { return true; }
  std::string name() const override;
  int Start(const AudioClip& clip, double offset, bool loop, float pitch) override;
  void Stop(int voice) override;
  void SetPaused(int voice, bool paused) override;
  void SetGain(int voice, float gain, float pan) override;
  void Update() override;

 private:
  struct Impl;
  explicit MixerAudioDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
