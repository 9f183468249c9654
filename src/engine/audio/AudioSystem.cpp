/*
 * Keeps the list of voices and their clocks, and drives the device from them. StartVoice adds a
 * voice and tries to start it on the device; EndFrame then advances delays and times, remixes gain
 * and pan, and removes voices that ended or lost their source. A voice's id is for sources, while
 * its device number is separate and is -1 whenever nothing sounds, so timing goes on even if the
 * device refuses a sound. The listener registered first is the one heard from.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

// Hands out rising numbers from 0, so voices count as started and Mix goes on to report their gain
// and pan.
int NullAudioDevice::Start(const AudioClip&, double, bool, float) {
  ++starts;
  return next_++;
}

// Ensures device_ is not null, which the other methods rely on without checking.
AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
  if (!device_) device_ = std::make_unique<NullAudioDevice>();
}

AudioSystem::~AudioSystem() {
  for (Voice& v : voices_)
    if (v.device >= 0) device_->Stop(v.device);
}

AudioSystem* AudioSystem::Find() { return Engine::FindCurrentSystem<AudioSystem>(); }

AudioSystem& AudioSystem::Of() { return Engine::CurrentSystem<AudioSystem>(); }

// The pointer is good only until voices_ next grows or shrinks.
AudioSystem::Voice* AudioSystem::Find(int id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(int id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

// The device interface has no seek or pitch change, so both are done by stopping and starting
// again at the voice's own time. A delayed or paused voice is left without a device number;
// EndFrame or PauseVoice starts it later.
void AudioSystem::Restart(Voice& v) {
  if (v.device >= 0) device_->Stop(v.device);
  v.device = -1;
  if (v.delay > 0.0f || v.paused) return;
  v.device = device_->Start(*v.clip, v.time, v.loop, v.pitch);
}

int AudioSystem::StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, double offset, bool loop,
                            float volumeScale, bool main, float delay) {
  // A clip of zero length would be over at once, and a loop could not wrap around it.
  if (!clip || clip->length() <= 0.0f) return -1;
  Voice v;
  // Ids count upwards, so a number kept after its voice has ended finds nothing and the call does
  // nothing.
  v.id = nextId_++;
  v.source = &source;
  v.owner = &source;
  Keep(source);
  v.clip = std::move(clip);
  v.time = std::clamp(offset, 0.0, static_cast<double>(v.clip->length()));
  v.delay = std::max(delay, 0.0f);
  v.volumeScale = volumeScale;
  v.pitch = source.pitch();
  v.loop = loop;
  v.main = main;
  Restart(v);
  voices_.push_back(std::move(v));
  // Mixes right away so that the sound does not play at the device's own starting gain until the
  // end of the frame.
  Mix(voices_.back(), listeners_.empty() ? nullptr : listeners_.front());
  return voices_.back().id;
}

void AudioSystem::StopVoice(int id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  if (it->device >= 0) device_->Stop(it->device);
  voices_.erase(it);
}

void AudioSystem::PauseVoice(int id, bool paused) {
  Voice* v = Find(id);
  if (!v || v->paused == paused) return;
  v->paused = paused;
  if (v->device >= 0)
    device_->SetPaused(v->device, paused);
  else if (!paused)
    Restart(*v);
}

bool AudioSystem::IsPlaying(int id) const {
  const Voice* v = Find(id);
  return v && !v->paused;
}

bool AudioSystem::IsPaused(int id) const {
  const Voice* v = Find(id);
  return v && v->paused;
}

double AudioSystem::VoiceTime(int id) const {
  const Voice* v = Find(id);
  return v ? v->time : 0.0;
}

void AudioSystem::SeekVoice(int id, double seconds) {
  Voice* v = Find(id);
  if (!v) return;
  v->time = std::clamp(seconds, 0.0, static_cast<double>(v->clip->length()));
  Restart(*v);
}

void AudioSystem::RepitchVoice(int id) {
  Voice* v = Find(id);
  if (!v) return;
  const AudioSource* s = v->source.Get();
  // An unchanged pitch returns early, which avoids an interruption from a needless restart.
  if (!s || s->pitch() == v->pitch) return;
  v->pitch = s->pitch();
  Restart(*v);
}

// Compares the owner's address without using the object, and covers one-shots as well as the main
// voice.
void AudioSystem::StopAll(const AudioSource& source) {
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.owner != &source) return false;
    if (v.device >= 0) device_->Stop(v.device);
    return true;
  });
}

void AudioSystem::RegisterListener(AudioListener* l) {
  Keep(*l);
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void AudioSystem::UnregisterListener(AudioListener* l) { std::erase(listeners_, l); }

// Listeners are held as plain pointers, so a destroyed one must leave the list before the next mix
// reads its position.
void AudioSystem::ComponentDestroyed(Component& c) {
  if (auto* s = dynamic_cast<AudioSource*>(&c)) StopAll(*s);
  if (auto* l = dynamic_cast<AudioListener*>(&c)) UnregisterListener(l);
}

void AudioSystem::Mix(Voice& v, const AudioListener* listener) {
  const AudioSource* s = v.source.Get();
  if (!s || v.device < 0) return;
  float gain = s->mute ? 0.0f : s->volume() * v.volumeScale;
  if (!s->ignoreListenerVolume) gain *= listenerVolume;
  if (auto group = s->OutputGroupInForce()) gain *= group->linearGain();
  float pan = 0.0f;
  if (s->spatialBlend > 0.0f && listener) {
    Vector3 offset = s->transform().position() - listener->transform().position();
    float d = offset.magnitude();
    float minD = std::max(s->minDistance, 1e-3f), maxD = std::max(s->maxDistance, minD);
    float g3 = 1.0f;
    if (s->rolloffMode == AudioRolloffMode::Logarithmic)
      g3 = d <= minD ? 1.0f : minD / std::min(d, maxD);
    else
      g3 = d <= minD ? 1.0f : std::max(0.0f, 1.0f - (std::min(d, maxD) - minD) / (maxD - minD));
    // The projection on the listener's right is 1 for a source directly to the right and 0 for one
    // ahead or behind. The distance test avoids dividing by zero when both share a position.
    float side = d > 1e-4f ? Vector3::Dot(listener->transform().right(), offset / d) : 0.0f;
    float blend = std::clamp(s->spatialBlend, 0.0f, 1.0f);
    // Blends between no attenuation and the full one: a factor of 0.25 at blend 0.5 gives 1 - 0.75
    // * 0.5 = 0.625.
    gain *= 1.0f + (g3 - 1.0f) * blend;
    pan = side * blend;
  }
  // Mixer groups can boost above 1, up to 10 times each at +20 dB, so the product is brought back
  // into the device's range.
  device_->SetGain(v.device, std::clamp(gain, 0.0f, 1.0f), std::clamp(pan, -1.0f, 1.0f));
}

void AudioSystem::EndFrame() {
  const float dt = Time::unscaledDeltaTime();
  const AudioListener* listener = listeners_.empty() ? nullptr : listeners_.front();
  // Ids are collected and handled after the loop because StopVoice erases from voices_, which
  // would upset the iteration.
  std::vector<int> finished;
  for (Voice& v : voices_) {
    const AudioSource* s = v.source.Get();
    if (!s) {
      finished.push_back(v.id);
      continue;
    }
    bool held = v.paused || (listenerPaused && !s->ignoreListenerPause);
    if (held) continue;
    if (v.delay > 0.0f) {
      v.delay -= dt;
      if (v.delay > 0.0f) continue;
      // Time left over from the delay is dropped: 0.01 s of delay in a frame of 0.016 s starts the
      // clip at its offset, not 0.006 s further on.
      v.delay = 0.0f;
      Restart(v);
      continue;
    }
    const double length = v.clip->length();
    v.time += static_cast<double>(dt) * v.pitch;
    if (v.time >= length) {
      if (v.loop && length > 0.0)
        v.time = std::fmod(v.time, length);
      else
        finished.push_back(v.id);
    }
    Mix(v, listener);
  }
  for (int id : finished) {
    Voice* v = Find(id);
    if (!v) continue;
    AudioSource* s = v->source.Get();
    // Clears the source's number only if it still names this voice, so a newer Play is not
    // forgotten.
    if (s && v->main && s->voice_ == id) s->voice_ = -1;
    StopVoice(id);
  }
  device_->Update();
}
