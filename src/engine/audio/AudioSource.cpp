/*
 * Gives game objects a playback interface over voices that live in the audio system. A source
 * holds settings and the number of its main voice, or -1; Play asks the system for a voice, and
 * later calls pass that number back to pause, seek or stop it. One-shots get voices whose numbers
 * are not kept. The system reads volume, mute and spatial settings from the source as it mixes,
 * and sets the voice number back to -1 when the main voice runs out. The listener's static volume
 * and pause are stored in the system as well.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipRef.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

// The voice number, pending start time and cached group are left at their defaults: with a copied
// voice number, stopping the copy would stop the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      spatialBlend(other.spatialBlend),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      rolloffMode(other.rolloffMode),
      priority(other.priority),
      ignoreListenerPause(other.ignoreListenerPause),
      ignoreListenerVolume(other.ignoreListenerVolume),
      outputAudioMixerGroup(other.outputAudioMixerGroup),
      outputGroup(other.outputGroup),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_) {}

AudioSource::~AudioSource() = default;

std::shared_ptr<AudioMixerGroup> AudioSource::OutputGroupInForce() const {
  if (outputAudioMixerGroup) return outputAudioMixerGroup;
  const std::shared_ptr<AudioMixer>& mixer = AudioMixer::Main();
  // The cached group holds only for the same mixer and the same name, so a new main mixer or a
  // changed outputGroup triggers a fresh lookup. This spares a search by name on each mix.
  if (resolvedGroup_ && resolvedMixer_ == mixer.get() && resolvedName_ == outputGroup) return resolvedGroup_;
  resolvedMixer_ = mixer.get();
  resolvedName_ = outputGroup;
  resolvedGroup_ = outputGroup.empty() ? nullptr : mixer->FindGroup(outputGroup);
  // A mixer authored without the default group still gives a result, its master.
  if (!resolvedGroup_) resolvedGroup_ = mixer->FindGroup(AudioMixer::kDefaultGroup);
  if (!resolvedGroup_) resolvedGroup_ = mixer->master();
  return resolvedGroup_;
}

// Setting the same clip again leaves playback running. A different one goes through Stop, which
// also clears the pending start time, so SetTime belongs after SetClip.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

// The lower bound keeps a voice's time moving forward. Only the main voice is updated; one-shots
// keep the pitch they started with.
void AudioSource::SetPitch(float p) {
  pitch_ = std::clamp(p, 0.05f, 3.0f);
  if (voice_ >= 0)
    if (auto* a = AudioSystem::Find()) a->RepitchVoice(voice_);
}

void AudioSource::Play() { PlayDelayed(0.0f); }

void AudioSource::PlayDelayed(float seconds) {
  AudioSystem& a = AudioSystem::Of();
  // Stops the voice directly because Stop() would also clear startTime_, which the next line still
  // needs.
  if (voice_ >= 0) a.StopVoice(voice_);
  // `loop` is copied into the voice here, so changing the field later affects the next Play, not
  // the running one. Without a clip the result is -1 and the source counts as stopped.
  voice_ = a.StartVoice(*this, clip_, startTime_, loop, 1.0f, true, seconds);
  startTime_ = 0.0f;
}

void AudioSource::Stop() {
  if (voice_ >= 0)
    if (auto* a = AudioSystem::Find()) a->StopVoice(voice_);
  voice_ = -1;
  startTime_ = 0.0f;
}

void AudioSource::Pause() {
  if (voice_ >= 0) AudioSystem::Of().PauseVoice(voice_, true);
}

void AudioSource::UnPause() {
  if (voice_ >= 0) AudioSystem::Of().PauseVoice(voice_, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  // The voice number is dropped, so Stop, Pause and SetTime do not reach one-shots; disabling the
  // source ends them through StopAll.
  AudioSystem::Of().StartVoice(*this, std::move(clip), 0.0, false, volumeScale, false);
}

// Also true while a PlayDelayed is still waiting, since a delayed voice exists and is not paused.
bool AudioSource::isPlaying() const {
  auto* a = AudioSystem::Find();
  return a && voice_ >= 0 && a->IsPlaying(voice_);
}

float AudioSource::time() const {
  auto* a = AudioSystem::Find();
  if (a && voice_ >= 0 && (a->IsPlaying(voice_) || a->IsPaused(voice_)))
    return static_cast<float>(a->VoiceTime(voice_));
  return startTime_;
}

// Moves the running voice, or else stores the position for the next Play, which uses it once.
// Without a clip the range shrinks to 0.
void AudioSource::SetTime(float seconds) {
  float length = clip_ ? clip_->length() : 0.0f;
  seconds = std::clamp(seconds, 0.0f, length);
  if (voice_ >= 0)
    AudioSystem::Of().SeekVoice(voice_, seconds);
  else
    startTime_ = seconds;
}

// Counts frames, not single channel values: 0.5 s at 44100 Hz gives 22050 for mono and stereo
// alike.
int AudioSource::timeSamples() const { return clip_ ? static_cast<int>(time() * clip_->frequency()) : 0; }

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  if (auto* a = AudioSystem::Find()) a->StopAll(*this);
  voice_ = -1;
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume) {
  if (!clip) return;
  GameObject* g = GameObject::Create("One shot audio");
  g->transform().SetPosition(position);
  auto* source = g->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->spatialBlend = 1.0f;
  source->SetVolume(volume);
  // Passes a copy of the pointer because the clip's length is needed again below.
  source->SetClip(clip);
  source->Play();
  // The new source runs at pitch 1, so the clip's length is its playing time; the extra 0.05 s
  // leaves room for the voice to finish first.
  Object::Destroy(g, clip->length() + 0.05f);
}

void AudioSource::DescribeType(Reflect::TypeBuilder<AudioSource>& t) {
  // Volume, pitch and clip go through their setters, so authored values are clamped like those set
  // in code; the plain fields are written directly.
  t.Base<Component>();
  // Authored by the sound's data name ("sounds/Props/FireLoop.wav").
  t.Property(
      "clip", [](const AudioSource& s) { return AudioClipRef(s.clip()); },
      [](AudioSource& s, const AudioClipRef& c) { s.SetClip(c.shared()); });
  t.Property("volume", &AudioSource::volume, &AudioSource::SetVolume);
  t.Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch);
  t.Field("loop", &AudioSource::loop);
  t.Field("mute", &AudioSource::mute);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("spatialBlend", &AudioSource::spatialBlend);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Field("rolloffMode", &AudioSource::rolloffMode);
  t.Field("priority", &AudioSource::priority);
  t.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
  t.Field("outputGroup", &AudioSource::outputGroup);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
  t.Method("Pause", &AudioSource::Pause);
  t.Method("UnPause", &AudioSource::UnPause);
}
REGISTER_TYPE(AudioSource)
REGISTER_TYPE(AudioListener)

// ------------------------------------------------------------------ listener

float AudioListener::volume() { return AudioSystem::Of().listenerVolume; }
void AudioListener::SetVolume(float v) { AudioSystem::Of().listenerVolume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return AudioSystem::Of().listenerPaused; }
void AudioListener::SetPause(bool paused) { AudioSystem::Of().listenerPaused = paused; }
void AudioListener::OnEnable() { AudioSystem::Of().RegisterListener(this); }
// Uses Find, which may give null, so a listener can be disabled when there is no audio system.
void AudioListener::OnDisable() {
  if (auto* a = AudioSystem::Find()) a->UnregisterListener(this);
}

REFLECT_INSTANTIATE(AudioSource)
