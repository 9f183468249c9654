#pragma once
// A tweened part: Initiate plays its tween forward from the start. A one-shot
// part ends when that play finishes; any other part plays back from where it
// stands when dismissed and ends when the backward play finishes.
#include "engine/core/Event.h"
#include "foundation/binding/RunTimeState.h"
#include "toolkit/effects/SubsystemManager.h"
#include "toolkit/tween/TweenBase.h"

class TweenSubsystemManager : public SubsystemManager {
 public:
  Handle<TweenBase> tween;
  bool reparent = true;
  bool oneShot = true;
  TweenBase::Direction direction = TweenBase::Direction::Forward;

  void Initiate() override;
  void Dismiss() override;

  static void DescribeType(Reflect::TypeBuilder<TweenSubsystemManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTweenFinished();
  RunTimeState<Handle<TweenBase>> subscribed_;
  RunTimeState<EventToken> token_;
};
