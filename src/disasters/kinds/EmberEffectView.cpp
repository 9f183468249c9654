/*
 * Switches ember particles on and off from a fire count in two stages. A new count updates
 * reachedThreshold, and a change of that flag either starts emission at once or begins a delayed
 * stop. The pending stop is held in endRoutine_, so that a renewed rise can cancel it.
 */
#include "disasters/kinds/EmberEffectView.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/effects/ParticleSystemManager.h"

// The part is initiated and silenced first, which would also undo an emission switched on before
// Start; the flag is therefore checked again afterwards.
void EmberEffectView::Start() {
  if (ParticleSystemManager* p = particleSystemManager.Get()) {
    p->Initiate();
    p->SetIsEmitting(false);
  }
  // A count that rose before the first frame shows now.
  if (reachedThreshold) SetEmitting(true);
}

// Which limit applies depends on the present state. With 50 and 10, a count of 51 switches on, 11
// keeps it on and 10 switches off; from off, 50 is not yet enough.
void EmberEffectView::OnFireCountChanged(int value) {
  if (reachedThreshold)
    reachedThreshold.SetValue(value > thresholdToStopEmission);
  else
    reachedThreshold.SetValue(value > thresholdToStartEmission);
}

void EmberEffectView::OnReachedThresholdChanged(bool value) {
  if (value) {
    // Without this, a countdown begun during a short dip would silence embers that are wanted
    // again.
    if (endRoutine_.IsRunning()) StopRoutine(endRoutine_);
    endRoutine_ = {};
    SetEmitting(true);
    return;
  }
  // Announced once on enabling: nothing burns yet, so nothing to end.
  const ParticleSystemManager* p = particleSystemManager.Get();
  // A countdown already running is kept, so repeated calls neither restart nor double it.
  if (!p || !p->IsEmitting() || endRoutine_.IsRunning()) return;
  endRoutine_ = StartRoutine(EndSequence());
}

Routine EmberEffectView::EndSequence() {
  co_await WaitForSeconds(effectEndWaitTime);
  // What is already in the air dies out on its own.
  SetEmitting(false);
}

// Does nothing when the particle part is absent, which OnValidate reports.
void EmberEffectView::SetEmitting(bool value) const {
  if (ParticleSystemManager* p = particleSystemManager.Get()) p->SetIsEmitting(value);
}

void EmberEffectView::OnValidate() {
  BindableBehaviour::OnValidate();
  const std::string where = DataPlace(*this);
  if (!particleSystemManager.Get()) Log::Error("{0}: EmberEffectView.particleSystemManager: no ember part", where);
  // Equal limits pass. With the stop limit above the start limit, a count between them would flip
  // the flag at each change.
  if (thresholdToStopEmission > thresholdToStartEmission)
    Log::Error("{0}: EmberEffectView.thresholdToStopEmission {1} lies above the start threshold {2}", where,
               thresholdToStopEmission, thresholdToStartEmission);
  // Written as a negated comparison so that NaN is reported too.
  if (!(effectEndWaitTime >= 0.0f))
    Log::Error("{0}: EmberEffectView.effectEndWaitTime must be a time of 0 s or more", where);
}

void EmberEffectView::DescribeType(Reflect::TypeBuilder<EmberEffectView>& t) {
  t.Base<BindableBehaviour>();
  t.FullName("EmberEffectView");
  t.Field("particleSystemManager", &EmberEffectView::particleSystemManager);
  t.Field("thresholdToStartEmission", &EmberEffectView::thresholdToStartEmission);
  t.Field("thresholdToStopEmission", &EmberEffectView::thresholdToStopEmission);
  t.Field("effectEndWaitTime", &EmberEffectView::effectEndWaitTime);
  t.Field("fireCount", &EmberEffectView::fireCount);
  t.Field("reachedThreshold", &EmberEffectView::reachedThreshold);
  // The class never calls these handlers directly; registering them makes them reachable by name
  // although they are private.
  t.Method("OnFireCountChanged", &EmberEffectView::OnFireCountChanged, Reflect::Access::Private);
  t.Method("OnReachedThresholdChanged", &EmberEffectView::OnReachedThresholdChanged, Reflect::Access::Private);
}

REGISTER_TYPE(EmberEffectView)
