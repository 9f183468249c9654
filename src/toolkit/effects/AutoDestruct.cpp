/*
 * Ends effect objects, or dismisses their parts, once a sound, particle system, delay, followed
 * target or tween is done. The self-destructing components start a routine on every enabling that
 * first waits for activity, then for its end, and then applies the chosen cleanup. The others hand
 * the ending to a part's Dismiss, called after a wait, from the physics step or from a tween's
 * finish event. Handles are read again after every wait, because what they point at may be gone by
 * then.
 */
#include "toolkit/effects/AutoDestruct.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/TweenBase.h"

namespace {
// Destroy, Disable or nothing; the nested kinds share the first numbers.
void Clean(Component& c, int kind) {
  // Callers cast their own enum to int, so this relies on Disable being 1 and Destroy 2 in all of
  // them. None, 0, matches neither branch and leaves the object as it is.
  if (kind == static_cast<int>(EffectCleanupType::Destroy))
    Object::Destroy(c.gameObject());
  else if (kind == static_cast<int>(EffectCleanupType::Disable))
    c.gameObject()->SetActive(false);
}
}  // namespace

// ------------------------------------------------------------- audio source

void AutoDestructAudioSource::OnEnable() {
  audioSource = GetComponent<AudioSource>();
  StartRoutine(Run());
}

// Two waits are needed: right after enabling the sound may not be playing yet, and with the second
// wait alone the object would be cleaned up at once. A source that never starts keeps the routine
// in the first wait. If the source is destroyed meanwhile, both conditions let go and the cleanup
// still runs.
Routine AutoDestructAudioSource::Run() {
  if (!audioSource) co_return;
  co_await WaitUntil([this] { return !audioSource || audioSource->isPlaying(); });
  co_await WaitWhile([this] { return audioSource && audioSource->isPlaying(); });
  Clean(*this, static_cast<int>(cleanup));
}

// `audioSource` is not described, since OnEnable looks it up afresh each time.
void AutoDestructAudioSource::DescribeType(Reflect::TypeBuilder<AutoDestructAudioSource>& t) {
  t.Base<Component>();
  t.Field("cleanup", &AutoDestructAudioSource::cleanup);
}

// ---------------------------------------------------------- particle system

void AutoDestructParticleSystem::OnEnable() {
  particleSystem = GetComponent<ParticleSystem>();
  StartRoutine(Run());
}

Routine AutoDestructParticleSystem::Run() {
  if (!particleSystem) co_return;
  co_await WaitUntil([this] { return !particleSystem || particleSystem->IsAlive(true); });
  co_await WaitWhile([this] { return particleSystem && particleSystem->IsAlive(true); });
  Clean(*this, static_cast<int>(cleanup));
}

void AutoDestructParticleSystem::DescribeType(Reflect::TypeBuilder<AutoDestructParticleSystem>& t) {
  t.Base<Component>();
  t.Field("cleanup", &AutoDestructParticleSystem::cleanup);
}

// ---------------------------------------------------------- particle effect

void AutoDestructParticleEffect::OnEnable() {
  particleSystem = GetComponent<ParticleSystem>();
  StartRoutine(Run());
}

void AutoDestructParticleEffect::OnValidate() {
  // While the flag is set, each validation overwrites `cleanup`, so another choice made there does
  // not last.
  if (onlyDeactivate) cleanup = ::EffectCleanupType::Disable;
}

Routine AutoDestructParticleEffect::Run() {
  if (!particleSystem) co_return;
  co_await WaitUntil([this] { return !particleSystem || particleSystem->IsAlive(true); });
  co_await WaitWhile([this] { return particleSystem && particleSystem->IsAlive(true); });
  switch (cleanup) {
    // The part is looked up after the destroy request, which relies on Destroy not freeing the
    // object immediately.
    case ::EffectCleanupType::Destroy:
      Object::Destroy(gameObject());
      if (auto* part = GetComponent<ParticleSystemManager>()) part->Dismiss();
      break;
    case ::EffectCleanupType::Disable: gameObject()->SetActive(false); break;
    // For an instance made by EffectManager, Release leads to ReturnToPool, which deactivates the
    // object; handing it out again enables it and starts a new Run. With no subscriber the object
    // simply stays as it is.
    case ::EffectCleanupType::Pool:
      if (!Release.Empty()) Release.Invoke();
      break;
    case ::EffectCleanupType::None: break;
  }
}

void AutoDestructParticleEffect::DescribeType(Reflect::TypeBuilder<AutoDestructParticleEffect>& t) {
  t.Base<Component>();
  t.Field("onlyDeactivate", &AutoDestructParticleEffect::onlyDeactivate);
  t.Field("cleanup", &AutoDestructParticleEffect::cleanup);
  t.EventMember("Release", &AutoDestructParticleEffect::Release);
}

// ------------------------------------------------------------- auto dismiss

void AutoDismissSubsystem::Start() {
  // An assigned part wins; the lookup on the own object is a fallback.
  if (!subsystemManager) subsystemManager = GetComponent<SubsystemManager>();
  StartRoutine(Run());
}

Routine AutoDismissSubsystem::Run() {
  co_await WaitForSeconds(delay);
  if (SubsystemManager* part = subsystemManager.Get()) part->Dismiss();
}

void AutoDismissSubsystem::DescribeType(Reflect::TypeBuilder<AutoDismissSubsystem>& t) {
  t.Base<Component>();
  t.Field("subsystemManager", &AutoDismissSubsystem::subsystemManager);
  t.Field("delay", &AutoDismissSubsystem::delay);
}

// -------------------------------------------------------------- link emitter

void LinkParticleEmitterToObject::FixedUpdate() {
  GameObject* g = target.Get();
  // The height test is strict: at y = 0.2 the emitter still follows, at exactly 0 it stops and
  // keeps the last placement it took over.
  if (g && g->activeInHierarchy() && g->transform().position().y > 0.0f) {
    transform().SetPositionAndRotation(g->transform().position(), g->transform().rotation());
    return;
  }
  if (ParticleSystemManager* part = particleSystemManager.Get()) part->Dismiss();
}

void LinkParticleEmitterToObject::DescribeType(Reflect::TypeBuilder<LinkParticleEmitterToObject>& t) {
  t.Base<Component>();
  t.Field("target", &LinkParticleEmitterToObject::target);
  t.Field("particleSystemManager", &LinkParticleEmitterToObject::particleSystemManager).sibling = true;
}

// ------------------------------------------------------------ tweened effect

void TweenedEffect::OnEnable() {
  if (TweenBase* t = tween.Get()) {
    *token_ = t->OnFinished.Add([this] {
      if (ParticleSystemManager* part = particleSystemManager.Get()) part->Dismiss();
    });
    *subscribed_ = t;
  }
}

void TweenedEffect::OnDisable() {
  // Unsubscribes from the tween remembered at enabling, not from `tween`, which may have been
  // reassigned since; the token belongs to the remembered one. Clearing the handle afterwards
  // keeps a stale token from being used again.
  if (TweenBase* t = subscribed_->Get()) t->OnFinished.Remove(*token_);
  *subscribed_ = nullptr;
}

void TweenedEffect::DescribeType(Reflect::TypeBuilder<TweenedEffect>& t) {
  t.Base<Component>();
  t.Field("tween", &TweenedEffect::tween);
  t.Field("particleSystemManager", &TweenedEffect::particleSystemManager).sibling = true;
}

// ----------------------------------------------------------- obsolete part

void ParticleManager::Awake() {
  if (!particleSystem) particleSystem = GetComponent<ParticleSystem>();
}

void ParticleManager::OnValidate() {
  const GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
  Log::Warning("obsolete component ParticleManager detected on {0}.{1}", parent ? parent->name() : std::string(),
               name());
}

void ParticleManager::Dismiss() {
  if (isDismissed) return;
  isDismissed = true;
  float wait = 0.0f;
  if (ParticleSystem* p = particleSystem.Get()) {
    p->emission.enabled = false;
    // The last particle can be born just before emission stops, so the object must outlast the
    // longest start lifetime: with lifetimes between 1 and 3 it is destroyed after 3 seconds.
    // Without a particle system the wait is 0.
    wait = p->main.startLifetime.constantMax();
  }
  if (auto* source = GetComponent<AudioSource>()) source->Stop();
  // Moves up one level, keeping the world placement, so that destroying the old parent does not
  // take the fading particles with it.
  if (Transform* parent = transform().parent()) transform().SetParent(parent->parent(), true);
  StopAllRoutines();
  Object::Destroy(gameObject(), wait);
}

void ParticleManager::DescribeType(Reflect::TypeBuilder<ParticleManager>& t) {
  t.Base<Component>();
  // The flag is described, so an object loaded with it set ignores Dismiss.
  t.Field("isDismissed", &ParticleManager::isDismissed);
}

REGISTER_TYPE(AutoDestructAudioSource)
REGISTER_TYPE(AutoDestructParticleSystem)
REGISTER_TYPE(AutoDestructParticleEffect)
REGISTER_TYPE(AutoDismissSubsystem)
REGISTER_TYPE(LinkParticleEmitterToObject)
REGISTER_TYPE(TweenedEffect)
REGISTER_TYPE(ParticleManager)
