#pragma once
// Base of the controls (buttons, toggles, sliders, dropdowns, input fields,
// scrollbars): the interaction state (normal, highlighted under the
// pointer, pressed, selected, disabled) shown by a colour tint fading over
// `fadeDuration`, a sprite swap or animator triggers; the interactable
// switch (also closed by a canvas group above); and navigation to the
// neighbouring control on a move. A pointer press selects the control.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/UiEnums.h"
#include "engine/reflect/ReflectExtern.h"

class Graphic;
class Image;
class Animator;

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
 public:
  REFLECT_NESTED_ENUM(Transition, int, None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3)
  REFLECT_NESTED_ENUM(SelectionState, int, Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4)

  Navigation navigation;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  AnimationTriggers animationTriggers;
  Handle<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Interactable and not closed by a canvas group.
  bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  bool IsPressed() const { return IsActive() && isPointerDown_; }
  bool IsHighlighted() const { return IsActive() && isPointerInside_; }
  bool HasSelection() const { return hasSelection_; }
  SelectionState currentSelectionState() const;

  Image* image() const;
  Animator* animator() const;

  // The control a move in that world direction leads to.
  Selectable* FindSelectable(Vector3 direction) const;
  virtual Selectable* FindSelectableOnLeft() const { return Neighbour(MoveDirection::Left); }
  virtual Selectable* FindSelectableOnRight() const { return Neighbour(MoveDirection::Right); }
  virtual Selectable* FindSelectableOnUp() const { return Neighbour(MoveDirection::Up); }
  virtual Selectable* FindSelectableOnDown() const { return Neighbour(MoveDirection::Down); }
  // Makes it the event system's selection.
  virtual void Select();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnMove(AxisEventData& e) override;
  // Losing the application's focus drops a press at once.
  void OnApplicationFocus(bool hasFocus);

  // Shows the current state if it (or the looks) changed since it was last
  // shown; the interface system calls it every frame.
  void SyncTransition();

  static std::vector<Selectable*> allSelectables();
  static void DescribeType(Reflect::TypeBuilder<Selectable>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void DoStateTransition(SelectionState state, bool instant);
  virtual void InstantClearState();
  void Navigate(AxisEventData& e, Selectable* target);
  void EvaluateAndTransitionToSelectionState();

 private:
  void ShowState(SelectionState state, bool instant);
  // The explicit target, or the nearest control that way when the mode allows.
  Selectable* Neighbour(MoveDirection direction) const;

  bool interactable_ = true;
  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;
  bool shown_ = false;
  SelectionState shownState_ = SelectionState::Normal;
  ColorBlock shownColors_;
  SpriteState shownSprites_;
};

REFLECT_EXTERN(Selectable)
