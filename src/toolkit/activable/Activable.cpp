/*
 * Funnels each public show, hide and toggle call into Run, which records the new state and then
 * calls the subclass's hook.
 */
#include "toolkit/activable/Activable.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"

void Activable::Run(bool active) {
  if (running_) {
    Log::Warning("Activable on {0} leads back to itself; not followed again", name());
    return;
  }
  // The local's destructor clears the flag on each way out, an exception from a hook included; a
  // flag left set would turn away every later call.
  running_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running_};
  // Set before the hook runs, so a hook that calls IsActive() sees the new state. A call turned
  // away above leaves it unchanged.
  isActive_ = active;
  if (active)
    OnActivate();
  else
    OnDeactivate();
}

void Activable::Activate() { Run(true); }
void Activable::Deactivate() { Run(false); }
void Activable::Toggle() { Run(!isActive_); }
void Activable::SetActivationState(bool active) { Run(active); }
void Activable::SetDeactivationState(bool inactive) { Run(!inactive); }

void Activable::DescribeType(Reflect::TypeBuilder<Activable>& t) {
  t.Base<Component>();
  t.Field("IsActive", &Activable::isActive_, Reflect::Access::Private);
  t.Method("Activate", &Activable::Activate);
  t.Method("Deactivate", &Activable::Deactivate);
  t.Method("Toggle", &Activable::Toggle);
  t.Method("SetActivationState", &Activable::SetActivationState);
  t.Method("SetDeactivationState", &Activable::SetDeactivationState);
}

REGISTER_TYPE(Activable)
