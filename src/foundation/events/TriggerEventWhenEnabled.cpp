/*
 * Registers both private events with the reflection system and makes "trigger" a second name for
 * whenEnabled with no storage of its own, so a value set under either name lands in the same
 * field.
 */
#include "foundation/events/TriggerEventWhenEnabled.h"

void TriggerEventWhenEnabled::DescribeType(Reflect::TypeBuilder<TriggerEventWhenEnabled>& t) {
  t.Base<Component>();
  t.Field("whenEnabled", &TriggerEventWhenEnabled::whenEnabled, Reflect::Access::Private);
  t.Field("whenDisabled", &TriggerEventWhenEnabled::whenDisabled, Reflect::Access::Private);
  // Read from scenes of the earlier layout; never written.
  t.Property(
       "trigger", [](const TriggerEventWhenEnabled& c) { return c.whenEnabled; },
       [](TriggerEventWhenEnabled& c, const SceneEvent& e) { c.whenEnabled = e; }, Reflect::Access::Private)
      .serialized = false;
}

REGISTER_TYPE(TriggerEventWhenEnabled)
