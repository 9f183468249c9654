/*
 * Holds an on/off state whose changes go through Set, whether they come from clicks, code or the
 * group. Set stores the new value first, then lets the group switch the others off or refuse the
 * change, then updates the graphic and reports. The group calls back into Set on the other
 * toggles, so that order matters.
 */
#include "engine/ui/Toggle.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get(); old && old != group) old->UnregisterToggle(*this);
  group_ = group;
  if (!group) return;
  group->RegisterToggle(*this);
  if (isOn_ && IsActive()) group->NotifyToggleOn(*this);
}

void Toggle::Set(bool value, bool notify) {
  bool before = isOn_;
  if (before == value) return;
  // Stored before the group is told: the others, when switched off, ask AnyTogglesOn and must find
  // this one on, or they would switch themselves back on.
  isOn_ = value;
  ToggleGroup* g = group_.Get();
  if (g && g->isActiveAndEnabled() && IsActive()) {
    // Switching off the last one on is undone here; isOn_ then equals before, so no event is sent.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(*this, notify);
    }
  }
  PlayEffect(toggleTransition == ToggleTransition::None);
  if (notify && isOn_ != before) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
  if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
  // This check covers user input; SetIsOn works on a disabled toggle too.
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) {
    // Registering again is harmless, and it is needed when the group handle was filled in through
    // reflection rather than SetGroup.
    g->RegisterToggle(*this);
    if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(*this);
  }
  PlayEffect(true);
}

void Toggle::OnDestroy() {
  // Leaving the group waits for destruction, so a merely disabled toggle stays a member.
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
}

void Toggle::DescribeType(Reflect::TypeBuilder<Toggle>& t) {
  t.Base<Selectable>();
  t.Field("toggleTransition", &Toggle::toggleTransition);
  t.Field("graphic", &Toggle::graphic);
  t.Field("onValueChanged", &Toggle::onValueChanged);
  t.Field("group", &Toggle::group_);
  t.Property("isOn", &Toggle::isOn, &Toggle::SetIsOn);
  t.Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

REGISTER_TYPE(Toggle)
