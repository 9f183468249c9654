/*
 * Runs a countdown as a state machine whose one switch is the observable `state`. StartTimer,
 * StopTimer and Update write it, and the listener added in Awake passes each change on as an int
 * through OnStateChanged. Expiry and game over both end the count through StopTimer.
 */
#include "play/state/GameTimer.h"

#include <algorithm>

#include "disasters/kinds/DataPlace.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"

void GameTimer::Awake() {
  // Every change of state reaches the timer's readers below play too.
  state.OnValueChanged.Add(this, &GameTimer::OnStateValue);
}

void GameTimer::OnEnable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &GameTimer::OnGameOver});
}

void GameTimer::OnDisable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &GameTimer::OnGameOver});
}

void GameTimer::StartTimer(int newDuration, bool wait) {
  duration = newDuration;
  state.SetValue(wait ? TweenBase::State::Waiting : TweenBase::State::Tweening);
}

void GameTimer::StopTimer() { state.SetValue(TweenBase::State::Disabled); }

float GameTimer::RemainingTime() const {
  // std::clamp needs a low bound no greater than the high one, so a negative duration is raised to
  // 0 here. Duration 60 with 12.5 counted gives 47.5.
  const float limit = static_cast<float>(std::max(duration, 0));
  return std::clamp(static_cast<float>(duration) - elapsedTime, 0.0f, limit);
}

void GameTimer::Update() {
  switch (state.Value()) {
    case TweenBase::State::Tweening:
      elapsedTime += Time::deltaTime();
      // Measured against all time counted so far: after a full run of 60, StartTimer(90, false)
      // counts about 30 more.
      if (elapsedTime >= static_cast<float>(duration)) StopTimer();
      break;
    case TweenBase::State::Waiting:
      // The count begins on the frame after the delay runs out.
      startupDelay -= Time::deltaTime();
      // The field itself is used up, so StartDelay reports what is left.
      if (startupDelay <= 0.0f) state.SetValue(TweenBase::State::Tweening);
      break;
    default: break;
  }
}

void GameTimer::OnGameOver(GameEndType) { StopTimer(); }

void GameTimer::OnStateValue(TweenBase::State value) { OnStateChanged.Invoke(static_cast<int>(value)); }

void GameTimer::OnValidate() {
  // The negated form also reports NaN, which fails every comparison.
  if (!(startupDelay >= 0.0f)) Log::Error("{0}: GameTimer.startupDelay must not be negative", DataPlace(*this));
}

void GameTimer::DescribeType(Reflect::TypeBuilder<GameTimer>& t) {
  t.Base<Component>();
  t.Field("startupDelay", &GameTimer::startupDelay);
  t.Field("state", &GameTimer::state);
  t.Field("duration", &GameTimer::duration);
  t.Field("elapsedTime", &GameTimer::elapsedTime);
}

REGISTER_TYPE(GameTimer)
