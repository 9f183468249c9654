#pragma once
// The level countdown that timed objectives start: a start delay
// (Waiting), then the count (Tweening) until the duration has passed or the
// game ends (Disabled). It counts game time, so a pause holds it; the time
// counted is never reset, so a second start goes on from where it was.
#include "engine/core/Component.h"
#include "play/records/LevelTimer.h"
#include "toolkit/tween/TweenBase.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

enum class GameEndType : int;

class GameTimer : public Component, public ILevelTimer {
 public:
  float startupDelay = 4.0f;
  ObservableTweenState state{TweenBase::State::Disabled};
  int duration = 0;
  float elapsedTime = 0.0f;

  // Stores the duration; waits out what is left of the start delay first
  // when `wait` is set.
  void StartTimer(int newDuration, bool wait);
  void StopTimer();

  int State() const override { return static_cast<int>(state.Value()); }
  float RemainingTime() const override;
  float StartDelay() const override { return startupDelay; }

  static void DescribeType(Reflect::TypeBuilder<GameTimer>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnValidate() override;

 private:
  void OnGameOver(GameEndType type);
  void OnStateValue(TweenBase::State value);
};
