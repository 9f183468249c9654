#pragma once
// Adapters between the interface toolkit's widgets and observables, so that
// scene bindings drive widgets from game state and carry the player's input
// back. Each finds its widget on its own object when first needed.
#include <string>

#include "engine/math/Color.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"

class CanvasGroup;
class Dropdown;
class Graphic;
class InputField;
class Slider;
class Text;
class Toggle;

// Both ways between `isChecked` and the toggle; nothing is pushed on enabling.
class BindableToggle : public Component {
 public:
  Bool isChecked{false};

  void Toggle();
  // Announces the current value again.
  void Invoke() { isChecked.Invoke(); }
  ::Toggle* toggle();

  static void DescribeType(Reflect::TypeBuilder<BindableToggle>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Handle<::Toggle> toggle_;
  EventToken fromValue_ = 0;
  EventToken fromWidget_ = 0;
};

class BindableToggleValue : public Component {
 public:
  Bool isOn{false};
  void OnClick() { isOn.SetValue(!isOn.Value()); }
  static void DescribeType(Reflect::TypeBuilder<BindableToggleValue>& t);
};

// A soft limit caps what the player can pick (below the maximum) and, under
// 1, locks the slider.
class BindableSlider : public BindableBehaviour {
 public:
  Float value{0.0f};
  bool hasMaxValue = false;
  Float maxValue{0.0f};
  bool hasSoftLimit = false;
  Float softLimit{0.0f};

  Slider* slider();
  static void DescribeType(Reflect::TypeBuilder<BindableSlider>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnValueChanged(float v);
  void OnMaxValueChanged(float v);
  void OnSoftLimitChanged(float v);
  void OnSliderChanged(float v);

  Handle<Slider> slider_;
  EventToken fromWidget_ = 0;
};

// `isOpen` follows the dropdown's list, seen as extra children a frame later.
class BindableDropdown : public BindableBehaviour {
 public:
  Int index{0};
  Bool isOpen{false};

  void Open();
  void Close();
  int Count();
  Dropdown* dropdown();
  static void DescribeType(Reflect::TypeBuilder<BindableDropdown>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void OnIndexChanged(int v);

  Handle<Dropdown> dropdown_;
  EventToken fromWidget_ = 0;
  int childCount_ = 0;
};

// The text goes to the field; the field's text comes back at the end of an
// edit, not per keystroke.
class BindableInputField : public BindableBehaviour {
 public:
  ObservableString value{std::string()};

  InputField* field();
  static void DescribeType(Reflect::TypeBuilder<BindableInputField>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnValueChanged(const std::string& v);

  Handle<InputField> field_;
  EventToken fromWidget_ = 0;
};

class BindableText : public BindableBehaviour {
 public:
  ObservableString content{std::string()};
  static void DescribeType(Reflect::TypeBuilder<BindableText>& t);

 private:
  void OnContentChanged(const std::string& v);
  Handle<Text> label_;
};

class BindableGraphicColor : public BindableBehaviour {
 public:
  ObservableColor value{Color(0, 0, 0, 0)};
  static void DescribeType(Reflect::TypeBuilder<BindableGraphicColor>& t);

 private:
  void OnValueChanged(const Color& v);
  Handle<Graphic> graphic_;
};

// Both ways: `alpha` sets the group's alpha, and each frame reads it back.
class BindableCanvasGroup : public BindableBehaviour {
 public:
  Float alpha{0.0f};
  static void DescribeType(Reflect::TypeBuilder<BindableCanvasGroup>& t);

 protected:
  void Update() override;
  void OnValidate() override;

 private:
  void OnAlphaChanged(float v);
  CanvasGroup* group();
  Handle<CanvasGroup> group_;
};

// Blends the target's colour from its colour at creation toward blendColor.
class BindableColorBlend : public BindableBehaviour {
 public:
  Handle<Graphic> target;
  Color blendColor{0, 0, 0, 0};
  Float blendRatio{0.0f};
  static void DescribeType(Reflect::TypeBuilder<BindableColorBlend>& t);

 protected:
  void Awake() override;

 private:
  void OnBlendRatioChanged(float r);
  Color baseColor_{0, 0, 0, 0};
};
