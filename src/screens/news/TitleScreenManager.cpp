/*
 * Runs the title screen as one routine that locks the button, waits for the version check, chooses
 * the next scene and unlocks the button. The unlocking comes last, so a press cannot precede the
 * choice of scene.
 */
#include "screens/news/TitleScreenManager.h"

#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/platform/SystemInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/persistence/VersionManager.h"
#include "toolkit/app/SceneTransition.h"

void TitleScreenManager::Start() { StartRoutine(TitleSequence()); }

Routine TitleScreenManager::TitleSequence() {
  if (Button* b = button.Get()) b->SetInteractable(false);
  const float deadline = Time::time() + maxWaitTime;
  // A missing version manager counts as not complete, so the wait then runs to the deadline.
  const auto complete = [this] { return versionManager.IsAlive() && versionManager->VersionCheckComplete(); };
  // Started at time 3 with a limit of 1, it gives up at the first test after 4.
  co_await WaitUntil([&] { return complete() || Time::time() > deadline; });
  if (!complete()) Log::Error("Timed out waiting for version check to complete");

  if (!SaveState::HasPlayedCinematic(1)) {
    SaveState::SetLevel(1);
    // Replaces the transition's target only for a first newscast; otherwise its authored scene
    // stands.
    if (SceneTransition* s = sceneTransition.Get()) s->sceneName = alternateScene;
  }
  if (SystemInfo::supportsAsyncGPUReadback())
    Log::Info("Device {0} supports required API AsyncGPUReadback", SystemInfo::deviceModel());
  else
    Log::Error("Device {0} does not support required API AsyncGPUReadback", SystemInfo::deviceModel());
  if (Button* b = button.Get()) b->SetInteractable(true);
}

void TitleScreenManager::DescribeType(Reflect::TypeBuilder<TitleScreenManager>& t) {
  t.Base<Component>();
  t.Field("versionManager", &TitleScreenManager::versionManager);
  t.Field("button", &TitleScreenManager::button);
  t.Field("sceneTransition", &TitleScreenManager::sceneTransition);
  t.Field("alternateScene", &TitleScreenManager::alternateScene);
  t.Field("maxWaitTime", &TitleScreenManager::maxWaitTime);
}

REGISTER_TYPE(TitleScreenManager)
