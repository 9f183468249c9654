#pragma once
// Shows its own object through a tween and hides it again: showing
// activates the object and plays forward, hiding plays back from wherever
// the tween stands (no jump), and only the finish of a backward play applies
// `onFinishedBehavior` to the object.
#include "toolkit/activable/Activable.h"
#include "toolkit/activable/FinishSubscription.h"
#include "toolkit/tween/TweenBase.h"

class ActivableTransition : public Activable {
 public:
  REFLECT_NESTED_ENUM(OnFinishedBehavior, int, None = 0, Deactivate = 1, Destroy = 2)

  Handle<TweenBase> tween;
  TweenBase::Direction direction = TweenBase::Direction::Forward;
  OnFinishedBehavior onFinishedBehavior = OnFinishedBehavior::Deactivate;

  static void DescribeType(Reflect::TypeBuilder<ActivableTransition>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void OnTweenFinished();

  FinishSubscription finished_;
};
