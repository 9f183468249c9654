#pragma once
// Small parts that make menus work with a gamepad:
// - NavigationFallback: a widget's explicit navigation target in a
//   direction, when hidden or not interactable, gives way to the first
//   usable one of authored fallbacks (one frame after each enabling).
// - GamepadMenuController: a selectable that reports gamepad moves and
//   short presses (a release within 0.5 s of real time) as events, only
//   while a gamepad is attached.
// - ButtonProxy: clicks the button of its object as a pointer would.
// - DeselectButtonHandler: drops a button's pressed look when it loses
//   the selection.
// - BindableEventSystemSelection: selects its object when a bound flag
//   turns true.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEnums.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"

class Button;

class NavigationFallback : public Component {
 public:
  REFLECT_NESTED_ENUM(Direction, int, Up = 0, Down = 1, Left = 2, Right = 3)

  Handle<Selectable> selectable;
  AuthoredDictionary<Direction, std::vector<Handle<Selectable>>> fallbacks;
  bool initialized = false;

  // The authored targets go first in their directions' lists (once).
  void Initialize();
  void Apply();
  // std::out_of_range for a direction outside Up..Right.
  static Selectable* Get(const Selectable& selectable, Direction direction);
  static void Set(Selectable& selectable, Direction direction, Selectable* target);

  static void DescribeType(Reflect::TypeBuilder<NavigationFallback>& t);

 protected:
  void OnEnable() override;
  void OnValidate() override;

 private:
  Routine DelayedActionSequence();
};

class GamepadMenuController : public Selectable {
 public:
  SceneEvent onClicked;
  SceneEventOf<MoveDirection> onMoved;
  float lastPressTime = 0.0f;  // real seconds since start-up
  static constexpr float kClickTime = 0.5f;

  void OnMove(AxisEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<GamepadMenuController>& t);
};

class ButtonProxy : public Component {
 public:
  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<ButtonProxy>& t);
};

class DeselectButtonHandler : public Component, public IDeselectHandler {
 public:
  Handle<Button> button;
  void OnDeselect(BaseEventData& e) override;
  static void DescribeType(Reflect::TypeBuilder<DeselectButtonHandler>& t);

 protected:
  void OnValidate() override;
};

class BindableEventSystemSelection : public BindableBehaviour {
 public:
  Bool isSelected{false};
  void OnIsSelectedChanged(bool value);
  static void DescribeType(Reflect::TypeBuilder<BindableEventSystemSelection>& t);
};
