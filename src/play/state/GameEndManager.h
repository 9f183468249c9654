#pragma once
// The television ending of a level. When the game ends it brings up the
// news interface with a news alert (the challenge: its cinematic panel),
// after a short real-time delay while a timed objective still had time.
// When the end completes it records the result (unlocks, the city's
// SessionDetails with its stars, the arcade's destroyed buildings, the
// daily challenge), chooses the next scene, and plays the breaking news,
// the ticker and the win or loss buttons, with fireworks and tree planting
// after a win. The skip key (with the touch panel up) jumps the ticker and
// the buttons to their end.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/TimelineAsset.h"
#include "engine/audio/AudioClipRef.h"
#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/util/Range.h"

class AudioMixerGroup;
class AudioSource;
class DisasterManager;
class GameScore;
class GameState;
class GameTimer;
class PlayableDirector;
class SceneTransition;
class TweenAudioMixer;

class GameEndManager : public Component {
 public:
  // --- Authored ---
  std::vector<Handle<GameObject>> fireworkTemplates;
  Handle<GameState> gameState;
  Handle<GameScore> gameScore;
  Handle<GameTimer> gameTimer;
  Handle<::DisasterManager> disasterManager;
  Handle<GameObject> gameInterface;
  Handle<GameObject> newsInterface;
  Handle<GameObject> cinematicPanel;
  Handle<GameObject> touchPanel;
  Handle<PlayableDirector> breakingNewsDirector;
  Handle<PlayableDirector> newsCrawlDirector;
  Handle<PlayableDirector> winButtonsDirector;
  Handle<PlayableDirector> lossButtonsDirector;
  Handle<PlayableDirector> newsAlertDirector;
  TimelineAsset breakingNewsTransitionOff;
  Handle<TweenAudioMixer> tweenAudioMixer;
  Handle<AudioSource> summaryAudioSource;
  AudioClipRef summaryAlternateAudioClip;
  AudioClipRef fireworksClip;
  std::shared_ptr<AudioMixerGroup> fireworksAudioMixerGroup;  // set in code: mixers are not scene objects
  Handle<SceneTransition> sceneTransition;
  std::string homeSceneName;
  std::string alternateSceneName;
  std::string finaleSceneName;
  Range fireworkDelayRange{0.4f, 1.2f};  // seconds
  float fireworkDelayHoldTime = 26.0f;
  bool modifyTreesOnFinish = true;
  int maxTreesToModify = 100;
  float specificObjectiveGameEndDelay = 2.5f;  // real seconds
  KeyCode skipAnimationKey = KeyCode::Q;
  float fireworkDelayModifier = 1.0f;

  // --- Set when the end completes ---
  bool didWin = false;
  bool isNewRecord = false;
  // Whether wins report achievements; the platform's answer unless a test
  // says otherwise.
  bool platformSupportsAchievements;

  GameEndManager();

  // Stores the result of (city, level); true only when a stored record
  // existed and the score beat it.
  static bool SaveSession(int score, int city, int level);
  void SpawnFirework();
  // Jumps the ticker and the buttons to their end and drops the touch panel.
  void Skip();
  // The continue button: the unlocked day's explanation counts as seen.
  void OnContinue();

  static void DescribeType(Reflect::TypeBuilder<GameEndManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnValidate() override;

 private:
  void OnInitialized();
  void OnGameOver(GameEndType type);
  float GameEndDelay() const;
  Routine ActivateGameEndOnDelay(float delay);
  void ShowGameOver(bool won);
  void RecordStoryWin();
  // For the level and city just completed.
  void ReportAchievements(int level, int city) const;
  Routine ScheduleGameOverSequence(bool playerWon);
  Routine SuccessSequence();
  // Waits until the director pauses; skipped, with an error, for one that
  // is missing or would never pause.
  Routine WaitUntilPaused(Handle<PlayableDirector> director, const char* field);
  PlayableDirector* Buttons() const;
  bool IsArcade() const;
  void SetSceneName(const std::string& name);

  Handle<GameState> subscribedState_;
  EventToken initializedToken_ = 0;
};
