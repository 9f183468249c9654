/*
 * Two components settle the scene's state once, as it awakes. One sets its targets' active state
 * from the developer mode, the other fills in a run when none is chosen.
 */
#include "control/devtools/DeveloperSwitch.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"

void DeveloperSwitch::Awake() {
  const bool on = Application::developerMode();
  // Without developer mode this also switches off a target that was authored active.
  for (const Handle<GameObject>& target : targets)
    if (GameObject* g = target.Get()) g->SetActive(on);
}

void DeveloperSwitch::DescribeType(Reflect::TypeBuilder<DeveloperSwitch>& t) {
  t.Base<Component>();
  t.Field("targets", &DeveloperSwitch::targets);
}

REGISTER_TYPE(DeveloperSwitch)

void AuthoringRun::Awake() {
  // Either number being nonzero counts as a chosen run: level 0 with city 3 is kept.
  if (SaveState::Level() != 0 || SaveState::City() != 0) return;
  SaveState::SetLevel(Constants::SandboxLevel);
  SaveState::SetCity(Constants::SandboxCity);
}

void AuthoringRun::DescribeType(Reflect::TypeBuilder<AuthoringRun>& t) { t.Base<Component>(); }

REGISTER_TYPE(AuthoringRun)
