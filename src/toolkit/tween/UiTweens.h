#pragma once
// Tweens of interface elements: a graphic's alpha, colour or shader float,
// a canvas group's alpha, an image's fill, a slider's value, a layout
// rectangle's position, anchors or size, a control's state colour, a
// shadow, a frosted-glass panel and a bound float. Each writes only its one
// property; a missing target makes the write do nothing.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "foundation/binding/Observables.h"
#include "toolkit/tween/TweenFloat.h"

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Selectable;
class Shadow;
class Slider;

// The alpha of a graphic's colour (own graphic at creation when unset).
class TweenGraphicAlpha : public TweenBase {
 public:
  float from = 1.0f;
  float to = 1.0f;
  Handle<Graphic> target;

  using TweenBase::Tween;
  void Tween(float tweenFrom, float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);

  static void DescribeType(Reflect::TypeBuilder<TweenGraphicAlpha>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
  void Tween(float t) override;
};

// A graphic's colour, all four channels (own graphic at creation when unset).
class TweenGraphicColor : public TweenBaseOf<Color> {
 public:
  Handle<Graphic> target;

  using TweenBaseOf<Color>::Tween;
  static void DescribeType(Reflect::TypeBuilder<TweenGraphicColor>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
  void Tween(float t) override;
};

// A float shader property of the own graphic's material. At creation the
// graphic gets a private copy of its material, so graphics sharing it stay.
class TweenGraphicMaterialProperty : public TweenFloat {
 public:
  std::string property = "_Property";

  Graphic* target() const { return target_.Get(); }
  static void DescribeType(Reflect::TypeBuilder<TweenGraphicMaterialProperty>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
  void SetValue(float value) override;

 private:
  Handle<Graphic> target_;
};

// A canvas group's alpha (own group on first use when unset).
class TweenCanvasGroupAlpha : public TweenBase {
 public:
  float from = 0.0f;
  float to = 1.0f;

  using TweenBase::Tween;
  void Tween(float tweenFrom, float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  CanvasGroup* Target();

  static void DescribeType(Reflect::TypeBuilder<TweenCanvasGroupAlpha>& t);

 protected:
  void Tween(float t) override;

 private:
  Handle<CanvasGroup> backingTarget_;
};

// An image's fill amount (own image on first use when unset).
class TweenImageFill : public TweenBase {
 public:
  float from = 1.0f;
  float to = 1.0f;

  using TweenBase::Tween;
  void Tween(float tweenFrom, float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  // From the current fill amount.
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  Image* Target();

  static void DescribeType(Reflect::TypeBuilder<TweenImageFill>& t);

 protected:
  void Tween(float t) override;

 private:
  Handle<Image> backing_;
};

// A slider's value (own slider on first use when unset).
class TweenSliderValue : public TweenFloat {
 public:
  // From the current value; with `startFromZero` a full bar that is to
  // drop restarts from empty.
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward,
               bool startFromZero = false);
  Slider* Target();

  static void DescribeType(Reflect::TypeBuilder<TweenSliderValue>& t);

 protected:
  void SetValue(float value) override;

 private:
  Handle<Slider> backing_;
};

// A layout rectangle's anchored position.
class TweenAnchoredPosition : public TweenBaseOf<Vector2> {
 public:
  Handle<RectTransform> rectTransform;

  using TweenBaseOf<Vector2>::Tween;
  void TweenTo(Vector2 tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  static void DescribeType(Reflect::TypeBuilder<TweenAnchoredPosition>& t);

 protected:
  void Tween(float t) override;
};

// The own layout rectangle's anchors, lower and upper with the same t.
class TweenAnchors : public TweenBase {
 public:
  Vector2 minFrom, maxFrom, minTo, maxTo;

  using TweenBase::Tween;
  void Tween(Vector2 tweenFromMin, Vector2 tweenFromMax, Vector2 tweenToMin, Vector2 tweenToMax,
             bool resetToBeginning = true, Direction direction = Direction::Forward);
  static void DescribeType(Reflect::TypeBuilder<TweenAnchors>& t);

 protected:
  void Tween(float t) override;
};

// The own layout rectangle's size delta (taken at creation, always).
class TweenDimensions : public TweenBaseOf<Vector2> {
 public:
  using TweenBaseOf<Vector2>::Tween;
  static void DescribeType(Reflect::TypeBuilder<TweenDimensions>& t);

 protected:
  void Awake() override;
  void Tween(float t) override;

 private:
  Handle<RectTransform> rectTransform_;
};

// A layout rectangle's size delta (own one at creation when unset).
class TweenRectTransformSize : public TweenBaseOf<Vector2> {
 public:
  Handle<RectTransform> rectTransform;

  using TweenBaseOf<Vector2>::Tween;
  void TweenTo(Vector2 tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  static void DescribeType(Reflect::TypeBuilder<TweenRectTransformSize>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
  void Tween(float t) override;
};

// One interaction-state colour of a control. Only that entry of the
// control's colour set changes; the control shows it by its own transition.
class TweenSelectableColor : public TweenBaseOf<Color> {
 public:
  // In the order of the control's colour set.
  REFLECT_NESTED_ENUM(SelectableState, int, Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4)

  Handle<Selectable> selectable;
  SelectableState type = SelectableState::Normal;

  using TweenBaseOf<Color>::Tween;
  static void DescribeType(Reflect::TypeBuilder<TweenSelectableColor>& t);

 protected:
  void Awake() override;
  void OnDisable() override;
  void Tween(float t) override;
};

// A shadow's colour, the alpha of its colour alone, or its offset.
class TweenShadow : public TweenBase {
 public:
  REFLECT_NESTED_ENUM(Property, int, EffectColor = 0, EffectAlpha = 1, EffectDistance = 2)

  Handle<Shadow> target;
  Property property = Property::EffectColor;
  float fromAlpha = 0.0f;
  float toAlpha = 0.0f;
  Color fromColor;
  Color toColor;
  Vector2 fromDistance;
  Vector2 toDistance;

  using TweenBase::Tween;
  static void DescribeType(Reflect::TypeBuilder<TweenShadow>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
  void Tween(float t) override;
};

// A frosted panel that fades in while its blur grows: the canvas group's
// alpha and the blur radius ("_Radius") of the graphic's private material.
class TweenGlass : public TweenBase {
 public:
  Handle<CanvasGroup> canvasGroup;
  Handle<Graphic> graphic;
  float fromAlpha = 0.0f;
  float toAlpha = 1.0f;
  float fromBlur = 0.0f;
  float toBlur = 10.0f;

  using TweenBase::Tween;
  static void DescribeType(Reflect::TypeBuilder<TweenGlass>& t);

 protected:
  void Awake() override;
  void Tween(float t) override;
};

// A bound float: the observable announces each change to its bindings.
class TweenBindableFloat : public TweenFloat {
 public:
  Float value{0.0f};

  static void DescribeType(Reflect::TypeBuilder<TweenBindableFloat>& t);

 protected:
  void SetValue(float v) override { value.SetValue(v); }
};
