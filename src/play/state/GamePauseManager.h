#pragma once
// The pause panel: shown with a fill tween when the game pauses and hidden
// by the same tween played back; while paused the pause music plays and
// the sound effects are muted (once the tween has finished). The replay
// buttons are offered only in the modes that can replay a level. `isPaused`
// is bound in the scene to the pause manager's. Leaving the level while
// paused restores the effects' volume and time scale 1, so that no
// front-end scene starts paused.
#include <memory>
#include <string>
#include <vector>

#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"

class AudioMixer;
class AudioSource;
class GameState;
class TweenImageFill;

class GamePauseManager : public BindableBehaviour {
 public:
  Handle<::GameState> gameState;
  Handle<GameObject> pausePanel;
  Handle<TweenImageFill> tweenPause;
  std::vector<Handle<GameObject>> replayEnabledButtons;
  std::vector<Handle<GameObject>> replayDisabledButtons;
  Handle<AudioSource> audioSource;         // the pause music
  std::shared_ptr<AudioMixer> audioMixer;  // set in code: mixers are not scene objects
  std::string volumeParameter = "Sound Effects Volume";
  float volumeUnmuted = 0.0f;  // dB
  float volumeMuted = -80.0f;  // dB
  Bool isPaused{false};

  static void DescribeType(Reflect::TypeBuilder<GamePauseManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnIsPausedChanged(bool paused);
  void OnTweenFinished();
  void SetVolume(float decibels);
  Handle<TweenImageFill> heardTween_;
  EventToken tweenToken_ = 0;
};
