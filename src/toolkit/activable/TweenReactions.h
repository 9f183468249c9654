#pragma once
// Small reactions assembled around tweens in scenes: to a tween's finish
// (an authored event, flipping a component or an object), starting a tween
// from a click or a slider value, fading a view in, and showing the scene's
// "Fade" panels when an animation finishes. Finish handlers listen only
// while their component is enabled.
#include "engine/reflect/SceneEvent.h"
#include "toolkit/activable/FinishSubscription.h"
#include "toolkit/tween/TweenBase.h"

class ActivableAnimation;
class Slider;
class TweenGraphicAlpha;
class TweenSliderValue;

class TriggerEventOnTweenFinish : public Component {
 public:
  Handle<TweenBase> tween;
  SceneEvent trigger;
  static void DescribeType(Reflect::TypeBuilder<TriggerEventOnTweenFinish>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  FinishSubscription finished_;
};

class ToggleBehaviourOnTweenFinish : public Component {
 public:
  Handle<TweenBase> tween;
  Handle<Component> target;
  static void DescribeType(Reflect::TypeBuilder<ToggleBehaviourOnTweenFinish>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  FinishSubscription finished_;
};

class ToggleNodeOnTweenFinish : public Component {
 public:
  Handle<TweenBase> tween;
  Handle<GameObject> target;
  bool destroy = false;
  static void DescribeType(Reflect::TypeBuilder<ToggleNodeOnTweenFinish>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  FinishSubscription finished_;
};

class TweenOnClick : public Component {
 public:
  Handle<TweenBase> tween;
  bool resetToBeginning = true;
  TweenBase::Direction direction = TweenBase::Direction::Forward;

  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<TweenOnClick>& t);
};

class SliderTweenAdapter : public Component {
 public:
  Handle<Slider> slider;
  Handle<TweenSliderValue> tween;

  // From the slider's current value to `target`.
  void Tween(float target);
  static void DescribeType(Reflect::TypeBuilder<SliderTweenAdapter>& t);
};

// Starts transparent (the tween's `from` alpha) and fades in on Play(true).
class FadeInView : public Component {
 public:
  Handle<TweenGraphicAlpha> tweenGraphicAlpha;

  void Play(bool value);
  static void DescribeType(Reflect::TypeBuilder<FadeInView>& t);

 protected:
  void Start() override;
};

class ActivateFadeOnFinish : public Component {
 public:
  Handle<ActivableAnimation> activableAnimation;
  static void DescribeType(Reflect::TypeBuilder<ActivateFadeOnFinish>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowFades();
  FinishSubscription finished_;
};
