/*
 * Plays one clip on an audio source and removes an object that nobody played in time. Play and the
 * timeout routine share hasPlayBeenCalled: the first Play sets it, later ones return at once, and
 * the timeout destroys the object only if it is still unset.
 */
#include "toolkit/effects/OneOffSoundEffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/routine/Routine.h"

void OneOffSoundEffect::Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch) {
  if (hasPlayBeenCalled) return;
  hasPlayBeenCalled = true;
  AudioSource* source = audioSource.Get();
  if (source) {
    source->SetClip(clip);
    source->SetVolume(volume);
    source->SetPitch(pitch);
  }
  // Activation comes first because a source on an inactive object can't play.
  gameObject()->SetActive(true);
  if (source) source->Play();
}

void OneOffSoundEffect::Start() { StartRoutine(Timeout()); }

Routine OneOffSoundEffect::Timeout() {
  co_await WaitForSeconds(timeout);
  if (hasPlayBeenCalled) co_return;
  Log::Warning("Play not called before timeout.");
  Object::Destroy(gameObject());
}

void OneOffSoundEffect::DescribeType(Reflect::TypeBuilder<OneOffSoundEffect>& t) {
  t.Base<Component>();
  t.Field("audioSource", &OneOffSoundEffect::audioSource).sibling = true;
  t.Field("timeout", &OneOffSoundEffect::timeout);
  t.Field("hasPlayBeenCalled", &OneOffSoundEffect::hasPlayBeenCalled);
}

REGISTER_TYPE(OneOffSoundEffect)
