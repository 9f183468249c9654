/*
 * Each change of the bound isPaused runs in two stages. The change handler sets the buttons, shows
 * the panel and starts the fill tween forward or in reverse; the tween's finish handler then
 * switches music and volume, and hides the panel after a resume. The finish handler reads isPaused
 * itself instead of being told a direction, so the value at that moment decides the outcome. The
 * tween subscription lasts from enabling to disabling.
 */
#include "play/state/GamePauseManager.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "foundation/events/DependencyLocator.h"
#include "play/state/GameState.h"
#include "toolkit/app/TimeHelper.h"
#include "toolkit/tween/UiTweens.h"

void GamePauseManager::OnEnable() {
  // The finish handler first: the bound value is announced on enabling.
  if (TweenImageFill* tween = tweenPause.Get()) {
    // Remembers which tween holds the token, so that OnDisable unsubscribes from that one even if
    // tweenPause has been reassigned meanwhile.
    heardTween_ = tween;
    tweenToken_ = tween->OnFinished.Add([this] { OnTweenFinished(); });
  }
  BindableBehaviour::OnEnable();
}

void GamePauseManager::OnDisable() {
  BindableBehaviour::OnDisable();
  if (TweenImageFill* tween = heardTween_.Get()) tween->OnFinished.Remove(tweenToken_);
  heardTween_ = nullptr;
}

// The mixer is shared and can outlive this component, so a volume left at volumeMuted would carry
// over into the next scene.
void GamePauseManager::OnDestroy() {
  SetVolume(volumeUnmuted);
  // The pause belongs to the level: whatever scene comes next runs.
  TimeHelper::SetTimeScale(1.0f);
}

void GamePauseManager::OnIsPausedChanged(bool paused) {
  TweenImageFill* tween = tweenPause.Get();
  if (!tween) Log::Error("{0}: GamePauseManager.tweenPause is missing", DataPlace(*this));
  if (paused) {
    const GameState* state = DependencyLocator::Resolve(gameState);
    // Without a game state the mode counts as Undefined, which cannot replay: the
    // replayDisabledButtons are shown.
    const GameMode mode = state ? state->gameMode : GameMode::Undefined;
    const bool canReplay = mode == GameMode::StoryMode || mode == GameMode::DailyChallengeMode;
    for (const Handle<GameObject>& b : replayEnabledButtons)
      if (GameObject* g = b.Get()) g->SetActive(canReplay);
    for (const Handle<GameObject>& b : replayDisabledButtons)
      if (GameObject* g = b.Get()) g->SetActive(!canReplay);
    // The panel must be active before the fill plays to be seen; hiding it waits for the reverse
    // tween to finish.
    if (GameObject* panel = pausePanel.Get()) panel->SetActive(true);
    if (tween) tween->Play(false, TweenBase::Direction::Forward);
  } else if (tween) {
    tween->Play(false, TweenBase::Direction::Reverse);
  }
  // With no tween there is no finish event to wait for, so the end state is applied at once.
  if (!tween) OnTweenFinished();
}

void GamePauseManager::OnTweenFinished() {
  if (isPaused.Value()) {
    if (AudioSource* music = audioSource.Get()) music->Play();
    SetVolume(volumeMuted);
  } else {
    if (AudioSource* music = audioSource.Get()) music->Stop();
    if (GameObject* panel = pausePanel.Get()) panel->SetActive(false);
    SetVolume(volumeUnmuted);
  }
}

void GamePauseManager::SetVolume(float decibels) {
  // Without a mixer the volume is left alone, while the panel and music still switch.
  if (audioMixer) audioMixer->SetFloat(volumeParameter, decibels);
}

void GamePauseManager::DescribeType(Reflect::TypeBuilder<GamePauseManager>& t) {
  t.Base<BindableBehaviour>();
  t.Field("gameState", &GamePauseManager::gameState);
  t.Field("pausePanel", &GamePauseManager::pausePanel);
  t.Field("tweenPause", &GamePauseManager::tweenPause);
  t.Field("replayEnabledButtons", &GamePauseManager::replayEnabledButtons);
  t.Field("replayDisabledButtons", &GamePauseManager::replayDisabledButtons);
  t.Field("audioSource", &GamePauseManager::audioSource);
  t.Field("volumeParameter", &GamePauseManager::volumeParameter);
  t.Field("volumeUnmuted", &GamePauseManager::volumeUnmuted);
  t.Field("volumeMuted", &GamePauseManager::volumeMuted);
  t.Field("isPaused", &GamePauseManager::isPaused);
  // Registered by name so that reflection can reach this private handler, which nothing here calls
  // directly.
  t.Method("OnIsPausedChanged", &GamePauseManager::OnIsPausedChanged, Reflect::Access::Private);
}

REGISTER_TYPE(GamePauseManager)
