/*
 * Passes each reported change of the pause flag on to TimeHelper, and registers the flag and its
 * handler by name for the binding layer.
 */
#include "toolkit/app/PauseManager.h"

#include "engine/reflect/TypeBuilder.h"
#include "toolkit/app/TimeHelper.h"

void PauseManager::OnIsPausedChanged(bool paused) { TimeHelper::SetPaused(paused); }

void PauseManager::DescribeType(Reflect::TypeBuilder<PauseManager>& t) {
  t.Base<BindableBehaviour>();
  t.Field("isPaused", &PauseManager::isPaused);
  t.Method("Pause", &PauseManager::Pause);
  t.Method("OnIsPausedChanged", &PauseManager::OnIsPausedChanged, Reflect::Access::Private);
}

REGISTER_TYPE(PauseManager)
