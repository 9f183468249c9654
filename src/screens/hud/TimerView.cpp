/*
 * Shows a game timer's remaining time and sounds its beeps. Update polls the timer and acts only
 * when the whole second changes, while the timer's state changes arrive through a listener held
 * from OnEnable to OnDisable and move the display in and out. Both paths share one beep.
 */
#include "screens/hud/TimerView.h"

#include <cstdio>

#include "disasters/kinds/DataPlace.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "play/state/GameState.h"
#include "play/state/GameTimer.h"

std::string TimerView::Format(int seconds) {
  // Room for two digits, a colon, two digits and the terminator. 3725 seconds gives 02:05, as
  // whole hours are dropped.
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60 % 60, seconds % 60);
  return text;
}

bool TimerView::Beeps(int t) const {
  // With the defaults, 60 and 10 beep as multiples of 10, 65 does not, and everything from 9 down
  // does.
  if (t < countdownTime) return true;
  if (!alertAtInterval) return false;
  // An interval of 0 has 0 as its only multiple.
  return alertInterval == 0 ? t == 0 : t % alertInterval == 0;
}

void TimerView::OnEnable() {
  if (GameTimer* timer = gameTimer.Get()) {
    // Remembered so that OnDisable removes the listener from this same timer even if gameTimer has
    // been pointed at another since.
    listened_ = timer;
    token_ = timer->state.OnValueChanged.Add([this](const TweenBase::State& s) { OnGameTimerStateChanged(s); });
  }
}

void TimerView::OnDisable() {
  if (GameTimer* timer = listened_.Get()) timer->state.OnValueChanged.Remove(token_);
  listened_ = nullptr;
}

void TimerView::Update() {
  const GameTimer* timer = gameTimer.Get();
  if (!timer) return;
  // Truncated, so 9.9 seconds left shows as 9.
  const int t = static_cast<int>(timer->RemainingTime());
  // Lets the label, tween and beep run once per second rather than once per frame. As lastTime
  // starts at 0, a first reading of 0 changes nothing.
  if (t != lastTime) {
    lastTime = t;
    if (Text* text = label.Get()) text->text = Format(t);
    if (t == countdownTime)
      if (TweenBase* tween = countdownTween.Get()) tween->Play(true, TweenBase::Direction::Forward);
    if (Beeps(t)) PlayBeep();
  }
  // No timer in this level, or its timer has stopped: nothing to show.
  if (const GameState* state = gameState.Get();
      state && state->endConditionsSet.Value() && timer->state.Value() == TweenBase::State::Disabled)
    gameObject()->SetActive(false);
}

void TimerView::OnGameTimerStateChanged(TweenBase::State state) {
  TweenBase* tween = tweenOnFinish.Get();
  switch (state) {
    case TweenBase::State::Disabled:
      if (tween) {
        // Clears the delay that the Waiting case left on this same tween, so sliding out starts at
        // once.
        tween->delay = 0.0f;
        tween->Play(false, TweenBase::Direction::Reverse);
      }
      break;
    case TweenBase::State::Waiting:
      // In a little before the countdown starts.
      if (tween) {
        // A startup delay of 5 with a lead of 2 waits 3 seconds, so the display starts to move 2
        // seconds before the countdown.
        tween->delay = (gameTimer ? gameTimer->startupDelay : 0.0f) - startupLeadTime;
        tween->Play(false, TweenBase::Direction::Forward);
      }
      break;
    // The countdown's start has its own beep, apart from those Update plays.
    case TweenBase::State::Tweening: PlayBeep(); break;
  }
}

void TimerView::PlayBeep() {
  if (AudioSource* beep = countdownAudioSource.Get()) beep->Play();
}

// Only the timer and label are reported; the other handles are checked for null where they are
// used.
void TimerView::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!gameTimer) Log::Error("{0}: TimerView.gameTimer is missing", where);
  if (!label) Log::Error("{0}: TimerView.label is missing", where);
}

// The last second shown and the listener's handle and token are run-time state, so they are not
// described.
void TimerView::DescribeType(Reflect::TypeBuilder<TimerView>& t) {
  t.Base<Component>();
  t.Field("gameState", &TimerView::gameState);
  t.Field("gameTimer", &TimerView::gameTimer);
  t.Field("label", &TimerView::label);
  t.Field("tweenOnFinish", &TimerView::tweenOnFinish);
  t.Field("countdownTween", &TimerView::countdownTween);
  t.Field("countdownAudioSource", &TimerView::countdownAudioSource);
  t.Field("startupLeadTime", &TimerView::startupLeadTime);
  t.Field("countdownTime", &TimerView::countdownTime);
  t.Field("alertAtInterval", &TimerView::alertAtInterval);
  t.Field("alertInterval", &TimerView::alertInterval);
}

REGISTER_TYPE(TimerView)
