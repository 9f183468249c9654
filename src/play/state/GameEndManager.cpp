/*
 * Carries the game from its last moment to the closing buttons in two phases, both started by the
 * game over event. A plain win or loss opens the news interface after an optional delay. A
 * completed one first saves records, unlocks and the next scene, then runs a timed sequence that
 * hides the game's interface, plays the breaking news and shows the buttons. didWin must be set
 * before that sequence starts, because the choice of buttons reads it. After a win the fireworks
 * run as a routine of their own beside the sequence.
 */
#include "play/state/GameEndManager.h"

#include <algorithm>
#include <optional>

#include "control/camera/OrbitCamera.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/Helpers.h"
#include "play/objectives/ArcadeObjectiveManager.h"
#include "play/objectives/GameScore.h"
#include "play/state/Achievements.h"
#include "play/state/GameState.h"
#include "play/state/GameTimer.h"
#include "screens/records/SetpieceDisasterButton.h"
#include "toolkit/app/ApplicationHelpers.h"
#include "toolkit/app/SceneTransition.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/tween/SceneTweens.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/CityGenerator.h"
#include "world/props/CraneView.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

void GameEndShow(const Handle<GameObject>& object, bool active) {
  if (GameObject* g = object.Get()) g->SetActive(active);
}

// Switches the director's whole object and not just the director.
void GameEndShow(const Handle<PlayableDirector>& director, bool active) {
  if (PlayableDirector* d = director.Get()) d->gameObject()->SetActive(active);
}

// Shown at its last frame and stopped there.
void GameEndJumpToEnd(PlayableDirector* director) {
  if (!director) return;
  director->gameObject()->SetActive(true);
  director->SetTime(director->duration());
  // Evaluate applies the pose of the time set above, so it has to come before the stop.
  director->Evaluate();
  director->Stop();
}

// A timeline pauses at a pause marker, or at its end unless it holds or
// loops there.
bool GameEndTimelinePauses(const PlayableDirector& director, const TimelineAsset& asset) {
  if (director.extrapolationMode == PlayableDirector::WrapMode::None) return true;
  return std::any_of(asset.markers.begin(), asset.markers.end(), [](const TimelineMarker& m) { return m.pause; });
}

}  // namespace

GameEndManager::GameEndManager() : platformSupportsAchievements(ApplicationHelpers::PlatformSupportsAchievements()) {}

// --- Enabling ---

void GameEndManager::OnEnable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &GameEndManager::OnGameOver});
  // The state listened to is kept apart from gameState, so OnDisable removes the listener from the
  // same object even if gameState has been changed since.
  subscribedState_ = gameState;
  if (GameState* state = subscribedState_.Get())
    initializedToken_ = state->OnInitialized.Add(this, &GameEndManager::OnInitialized);
}

void GameEndManager::OnDisable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &GameEndManager::OnGameOver});
  if (GameState* state = subscribedState_.Get()) state->OnInitialized.Remove(initializedToken_);
  subscribedState_ = nullptr;
  initializedToken_ = 0;
}

void GameEndManager::SetSceneName(const std::string& name) {
  if (SceneTransition* t = sceneTransition.Get()) t->sceneName = name;
}

// The story keeps its authored next scene unless the end changes it.
void GameEndManager::OnInitialized() {
  const GameState* state = gameState.Get();
  if (state && state->gameMode != GameMode::StoryMode) SetSceneName(homeSceneName);
}

// False without a game state, so callers may use the state once this is true.
bool GameEndManager::IsArcade() const {
  const GameState* state = gameState.Get();
  return state && state->ActiveObjectiveType() == ObjectiveType::Arcade;
}

// --- The first phase ---

void GameEndManager::OnGameOver(GameEndType type) {
  // The plain results only open the first phase. The completed ones do the saving and run the full
  // sequence.
  switch (type) {
    case GameEndType::LoseComplete:
    case GameEndType::WinComplete: ShowGameOver(type == GameEndType::WinComplete); break;
    case GameEndType::Lose:
    case GameEndType::Win: StartRoutine(ActivateGameEndOnDelay(GameEndDelay())); break;
    default: break;
  }
}

// A timed objective ended with time left shows its own end first; a locked
// supply that ran dry has nothing left to show.
float GameEndManager::GameEndDelay() const {
  const GameState* state = gameState.Get();
  const GameTimer* timer = gameTimer.Get();
  // With no time left, or without a state or timer, the news follows at once.
  if (!state || !timer || timer->RemainingTime() <= 0.0f) return 0.0f;
  switch (state->ActiveObjectiveType()) {
    case ObjectiveType::Specific: return specificObjectiveGameEndDelay;
    case ObjectiveType::Custom: {
      const ::DisasterManager* d = DependencyLocator::Resolve(disasterManager);
      // All three must hold: strikes are locked, none are left, and no disaster is active that
      // could still change the city.
      const bool ranDry =
          state->StrikeMode() == StrikeMode::Locked && state->StrikeCount() <= 0 && !(d && d->HasAnyActive(false));
      return ranDry ? 0.0f : specificObjectiveGameEndDelay;
    }
    default: return 0.0f;
  }
}

Routine GameEndManager::ActivateGameEndOnDelay(float delay) {
  // Real time, so the delay also passes while the game is paused.
  if (delay > 0.0f) co_await WaitForSecondsRealtime(delay);
  const GameState* state = gameState.Get();
  // A challenge shows only the cinematic panel and leaves the news interface alone.
  if (state && state->ActiveObjectiveType() == ObjectiveType::Challenge) {
    GameEndShow(cinematicPanel, true);
    co_return;
  }
  GameEndShow(newsInterface, true);
  const ::DisasterManager* d = DependencyLocator::Resolve(disasterManager);
  // An arcade game ended by its set-piece disaster goes straight on.
  if (!(IsArcade() && d && d->HasSpawnedSetpiece())) GameEndShow(newsAlertDirector, true);
}

// --- The completed end ---

bool GameEndManager::SaveSession(int score, int city, int level) {
  const std::optional<SessionDetails> stored = SaveState::Load<SessionDetails>(city, level);
  const DateTime now = DateTime::Now();
  SessionDetails details;
  if (stored) {
    details = *stored;
  } else {
    // A first record starts at 1 and is best at its first finish.
    details.score = 1;
    details.firstFinishTime = now;
    details.bestFinishTime = now;
  }
  const bool beaten = details.Apply(now, score);
  if (beaten) Log::Info("New high score on {0}-{1}: {2}", level, city, score);
  SaveState::Save(details, city, level);
  return stored.has_value() && beaten;
}

void GameEndManager::RecordStoryWin() {
  GameState* state = gameState.Get();
  const int city = SaveState::City();
  const int level = SaveState::Level();
  // Only a win at or past the furthest unlocked city moves progress on, so replaying an earlier
  // city unlocks nothing. With city 3 as the furthest, winning it unlocks city 4.
  if (city >= SaveState::GetHighestCityUnlocked(level)) {
    SaveState::SetHighestCityUnlocked(level, city + 1);
    const int levelUpCity = state ? state->levelConfigurationDataset.LevelUpCity(level) : Constants::Cities;
    // The next level opens only when the win reached this level's level-up city and the level is
    // the furthest one open.
    if (city >= levelUpCity && level >= SaveState::HighestLevelUnlocked()) {
      SaveState::SetHighestLevelUnlocked(level + 1);
      // Replaces the city + 1 stored above with the full count, so the rest of this level's cities
      // open along with the next level.
      SaveState::SetHighestCityUnlocked(level, Constants::Cities);
    }
  }
  const GameScore* score = DependencyLocator::Resolve(gameScore);
  // Saved under the city and level read at the top, before SetLevel below changes the current one.
  // A missing score saves as 0.
  isNewRecord = SaveSession(score ? score->Score() : 0, city, level);
  // Read after the unlocking above, so a level just opened counts. If winning level 2 opens level
  // 3, the feature checked is 3 + 10 = 13.
  const int highest = SaveState::HighestLevelUnlocked();
  const auto unlockedDay = static_cast<ExplainableFeature>(highest + 10);
  if (!SaveState::HasPlayedCinematic(highest) && !SaveState::HasExplainedFeature(unlockedDay)) {
    SetSceneName(alternateSceneName);
    // The cinematic introduces the newly unlocked day, not the one just won.
    SaveState::SetLevel(highest);
  }
  const ObjectiveManager* objective = state ? state->objectiveManager.Get() : nullptr;
  // Comes last on purpose: a megastructure launch overrides both the scene and the level chosen
  // above.
  if (objective && objective->DetailedObjective() == DetailedObjectiveType::LaunchMegastructure) {
    SetSceneName(finaleSceneName);
    SaveState::SetLevel(level + 1);
  }
}

void GameEndManager::ShowGameOver(bool won) {
  // Read before the story's end moves the run on to the next scene's day.
  const int level = SaveState::Level(), city = SaveState::City();
  const GameState* state = gameState.Get();
  const GameMode mode = state ? state->gameMode : SaveState::GameMode();
  if (mode == GameMode::StoryMode && won) RecordStoryWin();
  // An arcade result is stored on a win or a loss, with destroyed buildings as its score. City 0
  // and level -1 keep it apart from the records of the story's cities.
  if (IsArcade())
    if (const auto* arcade = dynamic_cast<const ArcadeObjectiveManager*>(state->objectiveManager.Get()))
      isNewRecord = SaveSession(arcade->destroyedBuildingCount.Value(), 0, -1);
  if (mode == GameMode::DailyChallengeMode && won) SaveState::MarkChallengeCompleted();
  if (!won) {
    if (AudioSource* source = summaryAudioSource.Get()) {
      // A loss changes the summary's clip if an alternate is set, and in either case moves the
      // start time back to 0.
      if (summaryAlternateAudioClip) source->SetClip(summaryAlternateAudioClip.shared());
      if (auto* part = source->gameObject()->GetComponent<AudioSourceManager>()) part->startTime = 0.0f;
    }
  } else if (platformSupportsAchievements) {
    ReportAchievements(level, city);
  }
  // Set before the routine starts, because Buttons reads it both there and in Skip.
  didWin = won;
  StartRoutine(ScheduleGameOverSequence(won));
}

// Called after a completed win only. The challenge has been marked as completed by then, before
// the streak is read.
void GameEndManager::ReportAchievements(int level, int city) const {
  const GameState* state = gameState.Get();
  if (!state) return;
  switch (state->gameMode) {
    case GameMode::DailyChallengeMode:
      // Needs a streak of at least 7.
      if (SaveState::ChallengeStreak() > 6) Achievements::Award(Achievements::Achievement::DailyChallenge);
      break;
    case GameMode::ArcadeMode: {
      const ::DisasterManager* d = DependencyLocator::Resolve(disasterManager);
      const auto button = DependencyLocator::Locate<ISetpieceDisasterButton>();
      const int category = button.Get() ? button->Category() : 0;
      // Needs a set-piece disaster of category 5 or more. A missing button counts as category 0
      // and earns nothing.
      if (d && d->HasSpawnedSetpiece() && category > 4) Achievements::Award(state->setpieceDisaster.Value());
      break;
    }
    case GameMode::StoryMode: {
      SpecialCity special = SpecialCity::None;
      if (Helpers::IsSpecialCity(level, city, special)) Achievements::Award(special);
      // Independent of the city check above, so one win can earn both achievements.
      if (const ::ObstacleManager* o = state->Obstacles(); o && o->megastructure != MegastructureType::None)
        Achievements::Award(o->megastructure);
      break;
    }
    default: break;
  }
}

// --- The end sequence ---

Routine GameEndManager::WaitUntilPaused(Handle<PlayableDirector> director, const char* field) {
  PlayableDirector* d = director.Get();
  if (!d) {
    Log::Error("{0}: GameEndManager.{1} is missing; its wait is skipped", DataPlace(*this), field);
    co_return;
  }
  if (!GameEndTimelinePauses(*d, d->playableAsset)) {
    Log::Error("{0}: GameEndManager.{1} never pauses; its wait is skipped", DataPlace(*this), field);
    co_return;
  }
  co_await WaitUntil([director] {
    const PlayableDirector* live = director.Get();
    // A director destroyed or switched off during the wait also ends it. The lambda holds the
    // handle and asks again each time, since a plain pointer could go stale.
    return !live || !live->isActiveAndEnabled() || live->state() == PlayableDirector::PlayState::Paused;
  });
}

// Arcade games get the loss buttons even after a win.
PlayableDirector* GameEndManager::Buttons() const {
  return didWin && !IsArcade() ? winButtonsDirector.Get() : lossButtonsDirector.Get();
}

// Each step relies on the one before: the news must have reached its pause before the interface
// behind it is removed, and the buttons come only after the crawl has had its time.
Routine GameEndManager::ScheduleGameOverSequence(bool playerWon) {
  co_await NextFrame();
  GameEndShow(newsInterface, true);
  GameEndShow(breakingNewsDirector, true);
  if (TweenAudioMixer* mixer = tweenAudioMixer.Get()) mixer->Play(true, TweenBase::Direction::Forward);
  co_await WaitUntilPaused(breakingNewsDirector, "breakingNewsDirector");

  // From here on the skip key works, since Update accepts it only while this panel is visible.
  GameEndShow(touchPanel, true);
  co_await WaitForSeconds(1.0f);

  GameEndShow(gameInterface, false);
  GameEndShow(cinematicPanel, false);
  GameEndShow(newsAlertDirector, false);
  // The arrow's whole object is destroyed, not just its component.
  for (WorldspaceArrow* arrow : FindObjectsOfType<WorldspaceArrow>()) Object::Destroy(arrow->gameObject());
  GameState* state = gameState.Get();
  City::BuildingManager* buildings = state ? state->Buildings() : nullptr;
  // A win freezes the city as it stands: no growth, no repair, no cranes. A loss turns repair on,
  // doubles the chance of cranes and adds fog.
  if (playerWon) {
    if (City::CityGenerator* g = state ? state->Generator() : nullptr) g->growCity.SetValue(false);
    if (buildings) buildings->recoverDamage = false;
    for (City::CraneView* crane : FindObjectsOfType<City::CraneView>()) crane->Destroy();
  } else {
    if (buildings) {
      buildings->recoverDamage = true;
      buildings->craneChance *= 2.0f;
    }
    if (::EffectManager* effects = DependencyLocator::Locate<::EffectManager>().Get())
      if (GameObject* fog = effects->RequestEffect(EffectType::Fog, Vector3::zero(), Quaternion(0, 0, 0, 0)))
        fog->SetActive(true);
  }
  if (PlayableDirector* news = breakingNewsDirector.Get()) news->Play(breakingNewsTransitionOff);
  if (OrbitCamera* camera = FindFirstObjectOfType<OrbitCamera>()) {
    camera->OverrideHeight(0.0f);
    camera->SetRotation(1.0f);
  }
  // The same director again, this time waiting on the transition started above.
  co_await WaitUntilPaused(breakingNewsDirector, "breakingNewsDirector");

  GameEndShow(breakingNewsDirector, false);
  // Started and not awaited, because the fireworks loop has no end and the buttons below would not
  // be reached.
  if (playerWon) StartRoutine(SuccessSequence());
  co_await WaitForSeconds(0.5f);

  // The ticker reads on while the game is paused.
  GameEndShow(newsCrawlDirector, true);
  co_await WaitForSecondsRealtime(playerWon ? 4.25f : 5.5f);

  PlayableDirector* buttons = Buttons();
  if (buttons) buttons->gameObject()->SetActive(true);
  // The comparison only picks the name used in an error message.
  co_await WaitUntilPaused(buttons, buttons == winButtonsDirector.Get() ? "winButtonsDirector" : "lossButtonsDirector");
  // Hiding the panel also ends the use of the skip key.
  GameEndShow(touchPanel, false);
}

Routine GameEndManager::SuccessSequence() {
  // With an upper bound of 0 the delays would be 0 too, and a firework would launch every frame.
  // The negated test also catches a value that is not a number.
  if (!(fireworkDelayRange.max > 0.0f)) {
    Log::Error("{0}: GameEndManager.fireworkDelayRange must end above 0: no fireworks", DataPlace(*this));
    co_return;
  }
  const float holdUntil = Time::time() + fireworkDelayHoldTime;
  int planted = 0;
  for (;;) {
    SpawnFirework();
    const GameState* state = gameState.Get();
    City::WorldBehaviour* world = state ? state->World() : nullptr;
    // One planting is tried per firework, and only a successful one counts towards the limit. A
    // refused tile costs that round, and the next round draws another.
    if (modifyTreesOnFinish && planted < maxTreesToModify && world) {
      const int size = world->tileMapSize();
      // The upper bound is left out, so two tiles stay free along each edge: on a map of 20 the
      // draw runs from 2 to 17.
      const int x = Random::Range(2, size - 2);
      const int y = Random::Range(2, size - 2);
      if (world->HandPlantTree(x, y, true)) ++planted;
    }
    // Once the hold time is over, each round stretches the delays by 1 percent, so the show thins
    // out slowly; about 70 rounds double the pause.
    if (Time::time() > holdUntil) fireworkDelayModifier *= 1.01f;
    const float delay = fireworkDelayRange.Random() * fireworkDelayModifier;
    if (delay > 0.0f)
      co_await WaitForSeconds(delay);
    else
      co_await NextFrame();
  }
}

void GameEndManager::SpawnFirework() {
  if (fireworkTemplates.empty()) return;
  const int pick = Random::Range(0, static_cast<int>(fireworkTemplates.size()));
  const GameObject* source = fireworkTemplates[static_cast<size_t>(pick)].Get();
  if (!source) return;
  const Vector3 p = Random::insideUnitSphere();
  GameObject* firework = ::Instantiate(*source, &transform(), false);
  Transform& t = firework->transform();
  // The random point is spread ten times wider than it is high, around this object. A draw of
  // (0.5, 0.5, 0) lands at (16, 1.6, 0).
  t.SetLocalPosition(Vector3(32.0f * p.x, 3.2f * p.y, 32.0f * p.z));
  t.SetLocalRotation(Quaternion::identity());
  // Multiplies the template's own scale, so size differences between templates remain.
  t.SetLocalScale(t.localScale() * 2.5f);
  auto* sound = firework->AddComponent<AudioSource>();
  sound->outputAudioMixerGroup = fireworksAudioMixerGroup;
  if (fireworksClip) {
    sound->SetClip(fireworksClip.shared());
    sound->Play();
  }
  // Switched on last, after its place, size and sound are set.
  firework->SetActive(true);
}

// --- Skipping and continuing ---

void GameEndManager::Update() {
  const GameObject* panel = touchPanel.Get();
  if (panel && panel->activeInHierarchy() && Input::GetKeyDown(skipAnimationKey)) Skip();
}

// Puts the crawl and the buttons at their final frame at once. Hiding the panel keeps the key from
// triggering this a second time.
void GameEndManager::Skip() {
  GameEndJumpToEnd(newsCrawlDirector.Get());
  GameEndJumpToEnd(Buttons());
  GameEndShow(touchPanel, false);
}

// Uses the same test as RecordStoryWin. Marking the feature makes that test false for this level,
// so a later win does not pick the alternate scene again.
void GameEndManager::OnContinue() {
  const int highest = SaveState::HighestLevelUnlocked();
  const auto unlockedDay = static_cast<ExplainableFeature>(highest + 10);
  if (!SaveState::HasPlayedCinematic(highest) && !SaveState::HasExplainedFeature(unlockedDay))
    SaveState::MarkFeatureExplained(unlockedDay);
}

// Only logs what is wrong with the settings and changes none of them.
void GameEndManager::OnValidate() {
  const std::string where = DataPlace(*this);
  if (fireworkTemplates.empty()) Log::Error("{0}: GameEndManager.fireworkTemplates is empty", where);
  // Stricter than the check in SuccessSequence, which needs only the upper bound above 0. Here the
  // lower bound must be above 0 as well, and the range must not be reversed.
  if (!(fireworkDelayRange.min > 0.0f) || fireworkDelayRange.max < fireworkDelayRange.min)
    Log::Error("{0}: GameEndManager.fireworkDelayRange must lie above 0", where);
  const std::pair<const char*, const std::string*> scenes[] = {{"homeSceneName", &homeSceneName},
                                                               {"alternateSceneName", &alternateSceneName},
                                                               {"finaleSceneName", &finaleSceneName}};
  for (const auto& [field, value] : scenes)
    if (value->empty()) Log::Error("{0}: GameEndManager.{1} is empty", where, field);
  const std::pair<const char*, bool> directors[] = {{"breakingNewsDirector", breakingNewsDirector.IsAssigned()},
                                                    {"newsCrawlDirector", newsCrawlDirector.IsAssigned()},
                                                    {"winButtonsDirector", winButtonsDirector.IsAssigned()},
                                                    {"lossButtonsDirector", lossButtonsDirector.IsAssigned()},
                                                    {"newsAlertDirector", newsAlertDirector.IsAssigned()},
                                                    {"gameState", gameState.IsAssigned()}};
  for (const auto& [field, assigned] : directors)
    if (!assigned) Log::Error("{0}: GameEndManager.{1} is missing", where, field);
}

void GameEndManager::DescribeType(Reflect::TypeBuilder<GameEndManager>& t) {
  t.Base<Component>();
  t.Field("fireworkTemplates", &GameEndManager::fireworkTemplates);
  t.Field("gameState", &GameEndManager::gameState);
  t.Field("gameScore", &GameEndManager::gameScore);
  t.Field("gameTimer", &GameEndManager::gameTimer);
  t.Field("disasterManager", &GameEndManager::disasterManager);
  t.Field("gameInterface", &GameEndManager::gameInterface);
  t.Field("newsInterface", &GameEndManager::newsInterface);
  t.Field("cinematicPanel", &GameEndManager::cinematicPanel);
  t.Field("touchPanel", &GameEndManager::touchPanel);
  t.Field("breakingNewsDirector", &GameEndManager::breakingNewsDirector);
  t.Field("newsCrawlDirector", &GameEndManager::newsCrawlDirector);
  t.Field("winButtonsDirector", &GameEndManager::winButtonsDirector);
  t.Field("lossButtonsDirector", &GameEndManager::lossButtonsDirector);
  t.Field("newsAlertDirector", &GameEndManager::newsAlertDirector);
  t.Field("breakingNewsTransitionOff", &GameEndManager::breakingNewsTransitionOff);
  t.Field("tweenAudioMixer", &GameEndManager::tweenAudioMixer);
  t.Field("summaryAudioSource", &GameEndManager::summaryAudioSource);
  t.Field("summaryAlternateAudioClip", &GameEndManager::summaryAlternateAudioClip);
  t.Field("fireworksClip", &GameEndManager::fireworksClip);
  t.Field("sceneTransition", &GameEndManager::sceneTransition);
  t.Field("homeSceneName", &GameEndManager::homeSceneName);
  t.Field("alternateSceneName", &GameEndManager::alternateSceneName);
  t.Field("finaleSceneName", &GameEndManager::finaleSceneName);
  t.Field("fireworkDelayRange", &GameEndManager::fireworkDelayRange);
  t.Field("fireworkDelayHoldTime", &GameEndManager::fireworkDelayHoldTime);
  t.Field("modifyTreesOnFinish", &GameEndManager::modifyTreesOnFinish);
  t.Field("maxTreesToModify", &GameEndManager::maxTreesToModify);
  t.Field("specificObjectiveGameEndDelay", &GameEndManager::specificObjectiveGameEndDelay);
  t.Field("skipAnimationKey", &GameEndManager::skipAnimationKey);
  t.Field("fireworkDelayModifier", &GameEndManager::fireworkDelayModifier);
  t.Field("didWin", &GameEndManager::didWin);
  t.Field("isNewRecord", &GameEndManager::isNewRecord);
  // These methods are registered by name along with the fields, so renaming one means changing its
  // string here too.
  t.Method("Skip", &GameEndManager::Skip);
  t.Method("OnContinue", &GameEndManager::OnContinue);
  t.Method("SpawnFirework", &GameEndManager::SpawnFirework);
}

REGISTER_TYPE(GameEndManager)
