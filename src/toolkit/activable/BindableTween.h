#pragma once
// A tween driven by a bound flag: `isOn` turning on plays the tween in
// `direction`, turning off plays it the other way. With
// disableOnTweenFinish the flag reads the tween's state after each finish,
// so a forward play ends by playing itself back.
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "toolkit/activable/FinishSubscription.h"
#include "toolkit/tween/TweenBase.h"

class BindableTween : public BindableBehaviour {
 public:
  Handle<TweenBase> tween;
  bool resetToBeginning = true;
  TweenBase::Direction direction = TweenBase::Direction::Forward;
  bool disableOnTweenFinish = false;
  Bool isOn{false};

  void Set(bool value) { isOn.SetValue(value); }

  static void DescribeType(Reflect::TypeBuilder<BindableTween>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnIsOnChanged(bool value);
  void OnTweenFinished();

  FinishSubscription finished_;
};
