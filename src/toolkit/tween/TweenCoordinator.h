#pragma once
// Plays a set of tweens together and reports when all of them have finished:
// Play counts the tweens before any of them starts (so those that finish at
// once inside Play are counted down already), each finish counts down, and
// the count reaching 0 raises OnFinished. Finishes are counted only while
// the coordinator is enabled.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/binding/RunTimeState.h"
#include "toolkit/tween/TweenBase.h"

class TweenCoordinator : public Component {
 public:
  std::vector<Handle<TweenBase>> tweens;
  bool checkForInconsistencies = true;
  bool playOnStart = false;
  Event<> OnFinished;
  int activeTweenCount = 0;

  void Play(bool resetToBeginning = true, TweenBase::Direction direction = TweenBase::Direction::Forward);
  // Disables every tween; nothing is raised and the count stays.
  void Stop();
  // Jumps every tween to its end (or start) value through a play of
  // duration 0; the finishes are counted like any other.
  void Reset(bool resetToEnd = false);
  // The longest duration, from 0.
  float Duration() const;

  static void DescribeType(Reflect::TypeBuilder<TweenCoordinator>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Subscription {
    Handle<TweenBase> tween;
    EventToken token;
  };
  void CountFinish();

  RunTimeState<std::vector<Subscription>> subscriptions_;
};
