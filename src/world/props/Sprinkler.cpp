/*
 * Switches spray and sound together and lets the volume tween decide when the sound stops. Turning
 * off plays the tween in reverse and leaves the source running until OnFinished calls OnFaded.
 * OnEnable and OnDisable add and remove that listener, so a fade stops the source only while the
 * component is enabled.
 */
#include "world/props/Sprinkler.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/SceneTweens.h"

namespace City {

void Sprinkler::Awake() {
  if (ParticleSystemManager* p = particleSystemManager.Get()) {
    p->Initiate();
    // Matches the initial `isOn_` of false, since SetIsOn(false) would return early and leave the
    // emission alone.
    p->SetIsEmitting(false);
  }
}

void Sprinkler::SetIsOn(bool value) {
  if (value == isOn_) return;
  if (ParticleSystemManager* p = particleSystemManager.Get()) p->SetIsEmitting(value);
  TweenAudioVolume* tween = tweenAudioVolume.Get();
  if (value) {
    if (tween) tween->Play(false, TweenBase::Direction::Forward);
    if (AudioSource* a = audioSource.Get()) a->Play();
  } else if (tween) {
    tween->Play(false, TweenBase::Direction::Reverse);
  } else if (AudioSource* a = audioSource.Get()) {
    a->Stop();  // no fade to wait for
  }
  isOn_ = value;
}

void Sprinkler::OnFaded() {
  // The forward fade finishes through the same event, and then the sound must go on.
  if (isOn_) return;
  if (AudioSource* a = audioSource.Get()) a->Stop();
}

void Sprinkler::OnEnable() {
  if (TweenAudioVolume* t = tweenAudioVolume.Get()) {
    listening_->tween = t;
    listening_->token = t->OnFinished.Add([this] { OnFaded(); });
  }
}

void Sprinkler::OnDisable() {
  // Removes the listener from the tween it was added to, even if the field has been pointed at
  // another since.
  if (TweenAudioVolume* t = listening_->tween.Get()) t->OnFinished.Remove(listening_->token);
  *listening_ = {};
}

void Sprinkler::DescribeType(Reflect::TypeBuilder<Sprinkler>& t) {
  t.Base<Component>();
  t.FullName("City.Sprinkler");
  t.Field("particleSystemManager", &Sprinkler::particleSystemManager);
  t.Field("audioSource", &Sprinkler::audioSource);
  t.Field("tweenAudioVolume", &Sprinkler::tweenAudioVolume);
  t.Property("IsOn", &Sprinkler::IsOn, &Sprinkler::SetIsOn);
}

}  // namespace City

REGISTER_TYPE(City::Sprinkler)
