/*
 * Swings a metronome by turning accumulated, speed-scaled time into a sine that blends two
 * rotations, playing a sound whenever the yaw changes sides of 180 degrees. Independently of it, a
 * second component polls its audio source from a routine and, once that is silent, deactivates or
 * destroys its own object.
 */
#include "world/props/Decorations.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "world/props/PropServices.h"

namespace City {

void MetronomeAnimator::Start() {
  speed = defaultSpeed;
  // The offset spans one full sine period, so metronomes started together swing out of step.
  if (randomizeStartPosition) elapsed = Random::value() * 6.2831855f;
}

void MetronomeAnimator::Update() {
  const float dt = Time::deltaTime();
  IDisasterQueries* disasters = disasterManager.Get();
  if (!disasters) disasters = DependencyLocator::Locate<IDisasterQueries>().Get();
  if (disasters && disasters->HasActive(DisasterType::Earthquake) && speed < maxSpeed)
    speed = std::min(speed + dt, maxSpeed);
  else if (speed > defaultSpeed)
    speed = std::max(speed - dt, defaultSpeed);
  // Adding dt * speed step by step keeps the phase continuous while the speed changes; multiplying
  // total time by the current speed would make the pose jump.
  elapsed += dt * speed;
  const float t = std::sin(elapsed) * 0.5f + 0.5f;
  Quaternion a = Quaternion::Euler(from), b = Quaternion::Euler(to);
  transform().SetLocalRotation(Quaternion::Lerp(a, b, t));
  // Yaw 170 gives 1 and yaw 190 gives -1. The stored sign starts at 0, which matches neither, so
  // the first update plays the sound too.
  const float sign = 180.0f - transform().localEulerAngles().y >= 0.0f ? 1.0f : -1.0f;
  if (sign != previousRotationSign)
    if (AudioSource* s = audioSource.Get()) s->Play();
  previousRotationSign = sign;
}

void MetronomeAnimator::DescribeType(Reflect::TypeBuilder<MetronomeAnimator>& t) {
  t.Base<Component>();
  t.FullName("City.MetronomeAnimator");
  t.Field("audioSource", &MetronomeAnimator::audioSource);
  t.Field("from", &MetronomeAnimator::from);
  t.Field("to", &MetronomeAnimator::to);
  t.Field("defaultSpeed", &MetronomeAnimator::defaultSpeed);
  t.Field("maxSpeed", &MetronomeAnimator::maxSpeed);
  t.Field("randomizeStartPosition", &MetronomeAnimator::randomizeStartPosition);
}

void LegacyAutoDestructAudioSource::Start() { StartRoutine(WaitForSoundSequence()); }

Routine LegacyAutoDestructAudioSource::WaitForSoundSequence() {
  while (enabled()) {
    co_await WaitForSeconds(0.5f);
    // The component may have been disabled during the wait; the object is then left as it is.
    if (!enabled()) co_return;
    AudioSource* a = GetComponent<AudioSource>();
    // A missing AudioSource counts as finished, so the object is still removed.
    if (a && a->isPlaying()) continue;
    if (onlyDeactivate) {
      gameObject()->SetActive(false);
    } else {
      if (AudioSourceManager* m = GetComponent<AudioSourceManager>()) m->Dismiss();
      Object::Destroy(gameObject());
    }
    co_return;
  }
}

void LegacyAutoDestructAudioSource::OnValidate() {
  Log::Warning("LegacyAutoDestructAudioSource still present on {0}, consider replacing with AutoDestructAudioSource",
               name());
}

void LegacyAutoDestructAudioSource::DescribeType(Reflect::TypeBuilder<LegacyAutoDestructAudioSource>& t) {
  t.Base<Component>();
  t.FullName("City.LegacyAutoDestructAudioSource");
  t.Field("onlyDeactivate", &LegacyAutoDestructAudioSource::onlyDeactivate);
}

}  // namespace City

REGISTER_TYPE(City::MetronomeAnimator)
REGISTER_TYPE(City::LegacyAutoDestructAudioSource)
