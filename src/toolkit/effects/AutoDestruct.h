#pragma once
// Small self-ending components of effect templates: end after a sound or a
// particle system has played out, dismiss a part after a delay, let
// particles follow a falling piece, end particles with a tween.
#include "engine/core/Event.h"
#include "foundation/binding/RunTimeState.h"
#include "toolkit/effects/EffectEnums.h"
#include "toolkit/effects/IPoolable.h"
#include "toolkit/effects/SubsystemManager.h"

class AudioSource;
class ParticleSystem;
class ParticleSystemManager;
class TweenBase;

// Each time it is enabled: waits until its sound plays, then while it plays,
// then cleans up.
class AutoDestructAudioSource : public Component {
 public:
  REFLECT_NESTED_ENUM(EffectCleanupType, int, None = 0, Disable = 1, Destroy = 2)
  EffectCleanupType cleanup = EffectCleanupType::Destroy;
  Handle<AudioSource> audioSource;

  static void DescribeType(Reflect::TypeBuilder<AutoDestructAudioSource>& t);

 protected:
  void OnEnable() override;

 private:
  Routine Run();
};

// The same for a particle system and its children: alive, then no longer.
class AutoDestructParticleSystem : public Component {
 public:
  REFLECT_NESTED_ENUM(EffectCleanupType, int, None = 0, Disable = 1, Destroy = 2)
  EffectCleanupType cleanup = EffectCleanupType::Destroy;
  Handle<ParticleSystem> particleSystem;

  static void DescribeType(Reflect::TypeBuilder<AutoDestructParticleSystem>& t);

 protected:
  void OnEnable() override;

 private:
  Routine Run();
};

// The pooled form: cleanup Pool raises Release; Destroy also dismisses a
// particle part on the same object.
class AutoDestructParticleEffect : public Component, public IPoolable {
 public:
  bool onlyDeactivate = false;  // obsolete: validation turns it into cleanup Disable
  ::EffectCleanupType cleanup = ::EffectCleanupType::Destroy;
  Event<> Release;
  Handle<ParticleSystem> particleSystem;

  EventToken SubscribeRelease(std::function<void()> handler) override { return Release.Add(std::move(handler)); }
  void UnsubscribeRelease(EventToken token) override { Release.Remove(token); }

  static void DescribeType(Reflect::TypeBuilder<AutoDestructParticleEffect>& t);

 protected:
  void OnEnable() override;
  void OnValidate() override;

 private:
  Routine Run();
};

// On its first frame: waits `delay`, then dismisses the part.
class AutoDismissSubsystem : public Component {
 public:
  Handle<SubsystemManager> subsystemManager;
  float delay = 1.0f;

  static void DescribeType(Reflect::TypeBuilder<AutoDismissSubsystem>& t);

 protected:
  void Start() override;

 private:
  Routine Run();
};

// Each physics step: follows `target` while it stands above height 0 and is
// active; otherwise dismisses the particle part (only the first call acts).
class LinkParticleEmitterToObject : public Component {
 public:
  Handle<GameObject> target;  // the object whose transform is followed
  Handle<ParticleSystemManager> particleSystemManager;

  static void DescribeType(Reflect::TypeBuilder<LinkParticleEmitterToObject>& t);

 protected:
  void FixedUpdate() override;
};

// While enabled, dismisses the particle part when the tween finishes.
class TweenedEffect : public Component {
 public:
  Handle<TweenBase> tween;
  Handle<ParticleSystemManager> particleSystemManager;

  static void DescribeType(Reflect::TypeBuilder<TweenedEffect>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RunTimeState<Handle<TweenBase>> subscribed_;
  RunTimeState<EventToken> token_;
};

// The older particle part that nothing calls any more; validation warns.
class ParticleManager : public Component {
 public:
  bool isDismissed = false;
  Handle<ParticleSystem> particleSystem;

  void Dismiss();

  static void DescribeType(Reflect::TypeBuilder<ParticleManager>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
};
