#pragma once
// The level countdown on the HUD: minutes and seconds of what is left, a
// beep every ten seconds and every second of the final countdown, an
// animation as the final countdown begins. It slides in a little before the
// countdown starts, slides out when it stops, and hides for good once the
// level's end conditions are set and the timer is off.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "toolkit/tween/TweenBase.h"

class AudioSource;
class GameState;
class GameTimer;
class Text;

class TimerView : public Component {
 public:
  Handle<GameState> gameState;
  Handle<GameTimer> gameTimer;
  Handle<Text> label;
  Handle<TweenBase> tweenOnFinish;  // brings the timer in and out
  Handle<TweenBase> countdownTween;
  Handle<AudioSource> countdownAudioSource;  // the beep
  float startupLeadTime = 2.0f;
  int countdownTime = 10;
  bool alertAtInterval = true;
  int alertInterval = 10;
  int lastTime = 0;  // the whole seconds last shown

  // "mm:ss" of whole seconds, the minutes part below 60.
  static std::string Format(int seconds);
  // Whether the whole second t beeps.
  bool Beeps(int t) const;
  void OnGameTimerStateChanged(TweenBase::State state);

  static void DescribeType(Reflect::TypeBuilder<TimerView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnValidate() override;
  // The beep (a seam for tests).
  virtual void PlayBeep();

 private:
  Handle<GameTimer> listened_;
  EventToken token_ = 0;
};
