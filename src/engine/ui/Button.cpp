/*
 * Raises onClick for a pointer click or a submit, both through Press. OnSubmit also shows the
 * pressed look, which FinishSubmit replaces after one fade with whatever state is current by then.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/EventData.h"

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Press();
  // Checked again because an onClick listener may have deactivated the button.
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, false);
  StartRoutine(FinishSubmit());
}

Routine Button::FinishSubmit() {
  co_await WaitForSecondsRealtime(colors.fadeDuration);
  DoStateTransition(currentSelectionState(), false);
}

void Button::DescribeType(Reflect::TypeBuilder<Button>& t) {
  t.Base<Selectable>();
  t.Field("onClick", &Button::onClick);
  t.Method("Press", &Button::Press);
}

REGISTER_TYPE(Button)

REFLECT_INSTANTIATE(Button)
