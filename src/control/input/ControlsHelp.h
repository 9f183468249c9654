#pragma once
// The controls help: a page switcher over the three control pages
// (gameplay, sandbox, menus) with each page's picture, and its labels: a
// page header, or the description of one gamepad control on the page,
// under "Menu/Controls/{page}/{control}" (a stick's or the d-pad's X axis
// reads as the stick or the d-pad itself).
#include <string>

#include "engine/core/Component.h"
#include "engine/input/Gamepad.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "foundation/util/StringExtensions.h"

class Graphic;
class Text;

class MultiToggle : public BindableSerializedBehaviour {
 public:
  ObservableControlMode mode{ControlMode::Gameplay};
  AuthoredDictionary<ControlMode, Handle<Graphic>> graphics;

  // The next page, from Menu back to Gameplay.
  void OnClick();
  void OnModeChanged(ControlMode value);

  static void DescribeType(Reflect::TypeBuilder<MultiToggle>& t);
};

class LocalizeControlMenuItem : public Component {
 public:
  Handle<MultiToggle> multiToggle;
  Handle<Text> label;
  bool bindToInputControl = false;
  GamepadControl inputControlType = GamepadControl::None;
  StringCase stringCase = StringCase::Default;

  // The label's key on a page.
  static std::string Key(ControlMode mode, bool bindToInputControl, GamepadControl control);
  void OnLocalize();
  void OnModeChanged(ControlMode value);

  static void DescribeType(Reflect::TypeBuilder<LocalizeControlMenuItem>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  Handle<MultiToggle> heard_;
  EventToken token_ = 0;
};
