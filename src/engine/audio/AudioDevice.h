#pragma once
// Where sound goes. The audio system keeps the logical state of every voice
// (playing, time, volume) itself, so play behaves the same with or without a
// device; a device only makes it audible. NullAudioDevice is silent (headless
// runs, tests, machines without sound); MixerAudioDevice plays through
// SDL_mixer.
#include <string>

class AudioClip;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool isReal() const = 0;
  virtual std::string name() const = 0;
  // Starts `clip` at `offset` seconds at `pitch` (1 is normal speed);
  // `loop` repeats it from the start. Returns a voice number, or -1 when
  // the sound cannot be played (it then stays silent).
  virtual int Start(const AudioClip& clip, double offset, bool loop, float pitch) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  // gain 0..1; pan -1 (left) .. 1 (right).
  virtual void SetGain(int voice, float gain, float pan) = 0;
  // Once per frame.
  virtual void Update() {}
};

class NullAudioDevice : public AudioDevice {
 public:
  bool isReal() const override { return false; }
  std::string name() const override { return "Null"; }
  int Start(const AudioClip&, double, bool, float) override;
  void Stop(int) override { ++stops; }
  void SetPaused(int, bool) override {}
  void SetGain(int voice, float gain, float pan) override {
    lastGain = gain;
    lastPan = pan;
    lastVoice = voice;
  }

  // What the silent device was told, for tests.
  int starts = 0;
  int stops = 0;
  int lastVoice = -1;
  float lastGain = 0.0f;
  float lastPan = 0.0f;

 private:
  int next_ = 0;
};
