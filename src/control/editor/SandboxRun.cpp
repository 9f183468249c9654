/*
 * Awake writes the sandbox's level and city into the save state, so it must run before anything
 * reads them.
 */
#include "control/editor/SandboxRun.h"

#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"

void SandboxRun::Awake() {
  SaveState::SetLevel(Constants::SandboxLevel);
  SaveState::SetCity(Constants::SandboxCity);
}

void SandboxRun::DescribeType(Reflect::TypeBuilder<SandboxRun>& t) { t.Base<Component>(); }

REGISTER_TYPE(SandboxRun)
