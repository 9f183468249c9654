#pragma once
// A control that raises onClick when clicked with the primary pointer
// button, or submitted from a gamepad or the keyboard (when it then shows
// its pressed state for one fade).
#include "engine/reflect/SceneEvent.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/reflect/ReflectExtern.h"

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  SceneEvent onClick;

  // What a click does, when the button is active and interactable.
  void Press();
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<Button>& t);

 private:
  Routine FinishSubmit();
};

REFLECT_EXTERN(Button)
