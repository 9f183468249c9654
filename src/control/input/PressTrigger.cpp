/*
 * Turns the changes of one input's PressState into scene events. A derived trigger hooks each
 * state to OnPressStateChanged, which raises the press when the value goes up, and the click and
 * then the release when it goes down. MarkEvents and SameCalls serve the authoring checks of those
 * derived triggers.
 */
#include "control/input/PressTrigger.h"

#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Constants.h"
#include "toolkit/ui/UIExtensions.h"

void PressTrigger::OnPressStateChanged(PressState& state) {
  if (state.Value()) {
    if (!validateSortOrder || UIExtensions::ValidateSortOrder(*this)) onPress.Invoke();
    return;
  }
  // The state stamps its press time only on going down, so here the difference is how long the
  // input was held.
  if (state.TimeSinceLastPress() < Constants::ClickTime &&
      (!validateSortOrder || UIExtensions::ValidateSortOrder(*this)))
    onClick.Invoke();
  onRelease.Invoke();
}

void PressTrigger::MarkEvents() {
  Events marked = Events::None;
  if (onPress.GetPersistentEventCount() > 0) marked |= Events::Press;
  if (onHold.GetPersistentEventCount() > 0) marked |= Events::Hold;
  if (onClick.GetPersistentEventCount() > 0) marked |= Events::Click;
  if (onRelease.GetPersistentEventCount() > 0) marked |= Events::Release;
  // Bits are only added, so a flag already set stays even when its event has no listeners.
  events = events | marked;
}

bool PressTrigger::SameCalls(const SceneEvent& a, const SceneEvent& b) {
  if (a.calls.size() != b.calls.size()) return false;
  for (size_t i = 0; i < a.calls.size(); ++i)
    if (a.calls[i].method != b.calls[i].method || !(a.calls[i].target == b.calls[i].target)) return false;
  return true;
}

void PressTrigger::DescribeType(Reflect::TypeBuilder<PressTrigger>& t) {
  t.Base<Component>();
  t.Field("events", &PressTrigger::events);
  t.Field("onPress", &PressTrigger::onPress);
  t.Field("onHold", &PressTrigger::onHold);
  t.Field("onClick", &PressTrigger::onClick);
  t.Field("onRelease", &PressTrigger::onRelease);
  t.Field("validateSortOrder", &PressTrigger::validateSortOrder);
}

REGISTER_TYPE(PressTrigger)
