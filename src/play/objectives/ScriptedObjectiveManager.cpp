/*
 * Plays a level as a chain of stages, each a set of overrides laid over one running configuration.
 * A stage begins in Setup, where city and defenses are topped up and a tutorial may run; the end
 * of the tutorial draws the targets and moves it to Play; a report from either progress tracker
 * moves it to Summary. StageEndedSequence then sets up the next stage or wins the game. The phase
 * decides which events count, so its changes must keep their place in the order of calls.
 * Alongside, changes of strikes, selected tool or first map rotation choose the hint afresh.
 */
#include "play/objectives/ScriptedObjectiveManager.h"

#include <string>

#include "control/camera/OrbitCamera.h"
#include "control/input/PlayerController.h"
#include "control/input/PlayerTouchHandler.h"
#include "control/input/TogglePause.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/rules/GameExtensions.h"
#include "foundation/util/Localization.h"
#include "play/objectives/DestructionProgressTracker.h"
#include "play/objectives/TargetGenerator.h"
#include "play/objectives/TargetProgressTracker.h"
#include "play/state/GameEndManager.h"
#include "play/state/GameStartManager.h"
#include "play/state/GameState.h"
#include "screens/records/ToolbarHints.h"
#include "screens/records/TutorialManager.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/ui/Popups.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/CityGenerator.h"
#include "world/records/BuildingFootprint.h"

namespace {
// The introductory level is level 1 of city 1; its record is its first finish.
constexpr int kScriptedIntroCity = 1;
constexpr int kScriptedIntroLevel = 1;
// Buildings of the introductory city take more damage than at level 0.
constexpr int kScriptedDefenseLevel = -4;
constexpr float kScriptedFireworkInterval = 0.05f;  // seconds
}  // namespace

// --- The configuration ---

LevelConfiguration& ScriptedObjectiveManager::Configuration() {
  // Handed out by reference because the stages write to it: overrides, the number of targets drawn
  // and the strike mode all land in the game state's configuration, or in the manager's own copy
  // when there is no game state.
  if (GameState* state = gameState.Get()) return state->levelConfiguration;
  return ownConfiguration_;
}

const LevelConfiguration& ScriptedObjectiveManager::Configuration() const {
  if (const GameState* state = gameState.Get()) return state->levelConfiguration;
  return ownConfiguration_;
}

// Read live, not cached: ConfigureObjective replaces the authored count with the number drawn, so
// the answer can change during a stage.
int ScriptedObjectiveManager::TargetCount() const { return Configuration().city.targetCount; }

DetailedObjectiveType ScriptedObjectiveManager::DetailedObjective() const {
  if (TargetCount() <= 0) return DetailedObjectiveType::AnyTarget;
  TargetProgressTracker* tracker = targetProgressTracker.Get();
  return tracker && tracker->HasTypedTargets() ? DetailedObjectiveType::TypedTarget : DetailedObjectiveType::Target;
}

std::vector<City::SimpleBuildingBehaviour*> ScriptedObjectiveManager::FitBuildings() const {
  const TargetProgressTracker* tracker = targetProgressTracker.Get();
  // Two targets or more narrow the wind fit to the targets themselves; with one or none, all
  // buildings are used as in the base class.
  if (TargetCount() < 2 || !tracker) return ObjectiveManager::FitBuildings();
  return tracker->Targets();
}

void ScriptedObjectiveManager::Initialize(const LevelConfiguration& configuration) {
  // Kept as the fallback that Configuration returns when no game state is set.
  ownConfiguration_ = configuration;
  const std::string where = DataPlace(*this);
  if (stages.empty())
    Log::Error("{0}: ScriptedObjectiveManager.stages is empty; the level has no stage to play", where);
  else if (static_cast<int>(stages.size()) > kMaxStages)
    Log::Error("{0}: ScriptedObjectiveManager.stages has {1} stages, at most {2} have hints and tutorials", where,
               stages.size(), kMaxStages);
  if (City::BuildingManager* buildings = buildingManager.Get()) buildings->defenseLevel.SetValue(kScriptedDefenseLevel);
  if (!SaveState::Load<SessionDetails>(kScriptedIntroCity, kScriptedIntroLevel)) {
    // Never finished: the course cannot be paused away on the first run.
    if (GameObject* button = pauseButton.Get()) button->SetActive(false);
    if (TogglePause* gamepad = playerGamepadInputManager.Get()) gamepad->SetTogglePause(false);
  }
  stage = 0;
  phase = Phase::Setup;
}

void ScriptedObjectiveManager::CalculateEndConditions() {
  // Counted before ConfigureLevel, which uses this number as the size to rebuild the city to at
  // the start of later stages.
  if (City::BuildingManager* buildings = buildingManager.Get()) initialBuildingCount = buildings->BuildingCount();
  ConfigureLevel();
  // The first stage's tutorial is started by the level's tutorial trigger;
  // without a tutorial player it is over before it began.
  if (!tutorialManager.Get()) OnTutorialFinished();
}

// --- Stages ---

void ScriptedObjectiveManager::ConfigureLevel() {
  // Setup comes first, so a tracker event raised while the stage is being prepared cannot end it:
  // StartStageEnd acts only in Play.
  phase = Phase::Setup;
  if (City::CityGenerator* generator = cityGenerator.Get()) {
    // If the city began with 40 buildings and 33 stand, seven builds are tried. The outcome of
    // TryBuild is not looked at, so the city may stay short. Without a building manager the
    // difference is 0 and nothing is built.
    const int current = buildingManager.Get() ? buildingManager->BuildingCount() : initialBuildingCount;
    for (int i = 0; i < initialBuildingCount - current; ++i) generator->TryBuild();
  }
  // The overrides must be applied before the lines below, which read the disasters, strike mode
  // and defenses of the new stage from this same configuration.
  LevelConfiguration& configuration = Configuration();
  if (stage >= 0 && stage < static_cast<int>(stages.size()))
    stages[static_cast<size_t>(stage)].ApplyOverridesTo(configuration);
  if (GameState* state = gameState.Get()) state->SetAvailableDisasters(configuration.AvailableDisasters());
  if (PlayerController* player = playerController.Get()) {
    player->plantingChargesStrikes = configuration.strikeMode == StrikeMode::Manual;
    // A selected tree tool survives the change of stage; any other tool is cleared, as the new
    // stage may not offer it.
    if (player->disasterType.Value() != ::DisasterType::Tree) player->disasterType.SetValue(::DisasterType::None);
  }
  if (configuration.obstacles.HasObstacles()) SpawnMissingDefenses();
}

void ScriptedObjectiveManager::SpawnMissingDefenses() {
  ObstacleManager* obstacles = obstacleManager.Get();
  if (!obstacles) {
    Log::Error("{0}: ScriptedObjectiveManager.obstacleManager is missing; the stage's defenses are not placed",
               DataPlace(*this));
    return;
  }
  const ObstacleConfiguration& wanted = Configuration().obstacles;
  for (const ::DisasterType type : Reflect::EnumValues<::DisasterType>()) {
    // Tops up only: three wanted and one standing gives two spawns, while a surplus makes the
    // number negative and the loop does not run. Nothing is removed.
    const int missing = wanted.Get(type) - obstacles->GetObstacleCount(type);
    for (int i = 0; i < missing; ++i) {
      GameObject* instance = nullptr;
      // A failed spawn is skipped and not tried again, so a stage can start with fewer defenses
      // than configured. Without an effect manager the defense still stands, just without the
      // teleport effect.
      if (!obstacles->TrySpawnObstacle(type, instance, false, false) || !instance) continue;
      if (::EffectManager* effects = effectManager.Get()) StartRoutine(effects->TeleportObstacle(instance));
    }
  }
}

void ScriptedObjectiveManager::OnTutorialFinished() {
  // A tutorial may finish at other times as well; outside Setup that must not redraw the targets
  // of a stage under way.
  if (phase != Phase::Setup) return;
  // The order matters: the objective is set before its card is shown, Play begins only after both
  // so that tracker events during the set-up cannot end the stage, and UpdateHints comes last
  // because it shows nothing outside Play.
  ConfigureObjective();
  if (GameStartManager* start = gameStartManager.Get()) start->ShowObjectiveCard();
  phase = Phase::Play;
  UpdateHints();
}

void ScriptedObjectiveManager::ConfigureObjective() {
  // The previous stage's arrows go with its targets, passed or not.
  for (WorldspaceArrow* arrow : FindObjectsOfType<WorldspaceArrow>()) Object::Destroy(arrow->gameObject());
  // Both trackers are cleared whichever goal follows, because a stage with targets is judged by
  // the first and the fallback below by the second; a leftover goal could otherwise end the new
  // stage.
  TargetProgressTracker* tracker = targetProgressTracker.Get();
  if (tracker) tracker->Reset();
  DestructionProgressTracker* destruction = destructionProgressTracker.Get();
  if (destruction) destruction->Reset();
  LevelConfiguration& configuration = Configuration();
  const std::string where = DataPlace(*this);
  if (TargetCount() > 0) {
    if (TargetGenerator* generator = targetGenerator.Get()) {
      CityConfiguration& city = configuration.city;
      // The count is overwritten with what the generator returns. If three were asked for and two
      // drawn, TargetCount is 2 from here on, and OnTargetDestroyed compares against that 2. A
      // result of 0 leads into the fallback below.
      city.targetCount =
          generator->DrawTargets(city.targetCount, city.targetRules, city.allowedTargetTypes, true, false);
    } else {
      Log::Error("{0}: ScriptedObjectiveManager.targetGenerator is missing; the stage has no targets", where);
    }
  }
  // A stage none of whose targets could be drawn (every building unfinished
  // or beside an explosive one) is ended by one building instead: with no
  // target it could never end.
  if (TargetCount() <= 0) {
    const ::AvailableDisasters available = configuration.AvailableDisasters();
    // Rain is asked first, so a stage offering both rain and lightning wants water damage. With
    // lightning alone it is fire, and with neither the damage type is None.
    const DamageType damage = GameExtensions::IsAvailable(available, ::DisasterType::Rain)        ? DamageType::Water
                              : GameExtensions::IsAvailable(available, ::DisasterType::Lightning) ? DamageType::Fire
                                                                                                  : DamageType::None;
    if (destruction)
      destruction->SetTarget(1, damage);
    else
      Log::Error("{0}: ScriptedObjectiveManager.destructionProgressTracker is missing; the stage has no end", where);
  }
  // Indices start at 0, so this is the third stage. The wind is fitted after the draw because
  // FitBuildingPositions may go by the new targets.
  if (stage == 2) {
    if (WindState* wind = windState.Get()) wind->FitToBuildings(FitBuildingPositions());
    if (GameObject* panel = windPanel.Get()) panel->SetActive(true);
  }
}

void ScriptedObjectiveManager::OnTargetResult(Result value) {
  // Pass and Fail both end the stage and lead on to the next; a failed stage does not lose the
  // level.
  if (value != Result::Wait) StartStageEnd();
}

void ScriptedObjectiveManager::OnTargetReached(DamageType, int) { StartStageEnd(); }

void ScriptedObjectiveManager::StartStageEnd() {
  if (phase != Phase::Play) return;
  phase = Phase::Summary;  // before the routine: a second trigger this frame finds Summary
  StartRoutine(StageEndedSequence());
}

Routine ScriptedObjectiveManager::StageEndedSequence() {
  UpdateHints();
  // Set once the first stage is over, and before any wait. ConfigureLevel reads it for the
  // planting charge of the next stage, after that stage's overrides, which may change it again.
  if (stage == 0) Configuration().strikeMode = StrikeMode::Manual;
  const bool another = stage + 1 < static_cast<int>(stages.size());
  // The pause is split around the fireworks: an endTimer of 3 gives 2 seconds before them and 1
  // after. After the last stage both waits are skipped.
  const float waitTime = another ? endTimer : 0.0f;
  if (waitTime > 0.0f) co_await WaitForSeconds(waitTime * 2.0f / 3.0f);
  // One firework for each stage finished so far: index 2 fires three. The interval falls between
  // them, so the first goes up without delay.
  for (int i = 0; i <= stage; ++i) {
    if (i > 0) co_await WaitForSeconds(kScriptedFireworkInterval);
    if (GameEndManager* end = gameEndManager.Get()) end->SpawnFirework();
  }
  if (waitTime > 0.0f) co_await WaitForSeconds(waitTime / 3.0f);
  // Raised only after the waits, since the number of fireworks is taken from the stage just
  // finished.
  ++stage;
  if (stage < static_cast<int>(stages.size())) {
    // This must run before ActivateTutorial: it puts the phase back to Setup, and without a
    // tutorial manager ActivateTutorial calls OnTutorialFinished at once, which does nothing in
    // Summary.
    ConfigureLevel();
    if (ITutorialManager* tutorial = tutorialManager.Get()) {
      tutorial->SetShowAnchorIntro(false);
      tutorial->SetPauseDuringTutorial(false);
    }
    ActivateTutorial(stage);
  } else if (GameState* state = gameState.Get()) {
    state->EndGame(GameEndType::Win);
  }
}

void ScriptedObjectiveManager::ActivateTutorial(int stageIndex) {
  ITutorialManager* tutorial = tutorialManager.Get();
  if (!tutorial) {
    OnTutorialFinished();
    return;
  }
  // Relies on the intro features having consecutive values in stage order: stage 2 activates the
  // value two above IntroPhase0. Reordering that enumeration would start the wrong tutorial.
  tutorial->Activate(static_cast<ExplainableFeature>(static_cast<int>(ExplainableFeature::IntroPhase0) + stageIndex));
}

void ScriptedObjectiveManager::OnTargetDestroyed(City::BuildingFootprint&, Result) {
  // During Play a lost target is left to the tracker's result, which reaches OnTargetResult.
  if (phase == Phase::Play) return;
  const TargetProgressTracker* tracker = targetProgressTracker.Get();
  // With three targets configured and two left in the tracker the stage is drawn again; as long as
  // the tracker holds the full number nothing happens.
  if (!tracker || tracker->TargetCount() >= TargetCount()) return;
  // A target lost before the stage is played: the stage gets new ones (and
  // the old arrows go).
  ConfigureObjective();
}

void ScriptedObjectiveManager::OnRotate() {
  // Rotations in the first two stages do not count. Once set, the flag stays set, so the rotation
  // hint does not come back.
  if (stage < 2 || hasRotatedMap) return;
  hasRotatedMap = true;
  UpdateHints();
}

// --- Hints ---

ScriptedObjectiveManager::HintChoice ScriptedObjectiveManager::ChooseHint(int stageIndex, int strikes, int maxStrikes,
                                                                          ::DisasterType selected, bool rotated) {
  using D = ::DisasterType;
  // The choice depends on the arguments alone, so the same situation gives the same hint whichever
  // event asked for it.
  const bool tree = selected == D::Tree;
  switch (stageIndex) {
    case 0:
      // Hints in the first stage last until a strike is spent: with a maximum of 5 they show at 5
      // and stop at 4.
      if (strikes != maxStrikes) return {};
      if (selected == D::Earthquake) return {Hint::PlaceDisaster};
      return {Hint::SelectDisasterWithInstruction, D::Earthquake};
    case 1:
      // The second stage leads with the meteor while strikes remain and turns to trees once they
      // are used up.
      if (strikes > 0) {
        if (selected == D::Meteor) return {Hint::PlaceDisaster};
        return {Hint::SelectDisasterWithInstruction, D::Meteor};
      }
      if (tree) return {Hint::PlaceTree};
      return {Hint::SelectTreeWithInstruction, D::Tree};
    case 2:
    case 3:
    case 4: {
      // Running out of strikes outranks the other hints of these stages. At 0 strikes with the
      // tree tool already selected, stage 2 still asks for a rotation if none was made; stages 3
      // and 4 show nothing.
      if (strikes == 0 && !tree) return {Hint::SelectTree, D::Tree};
      if (stageIndex == 2 && !rotated) return {Hint::RotateMap};
      const D wanted = stageIndex == 2 ? D::Tornado : stageIndex == 3 ? D::Lightning : D::Rain;
      if (strikes > 0 && selected != wanted) return {Hint::SelectDisaster, wanted};
      return {};
    }
    default: return {};
  }
}

void ScriptedObjectiveManager::UpdateHints() {
  // Called in any phase: outside Play, or past the last stage that has hints, it clears what is on
  // screen.
  if (phase != Phase::Play || stage >= kMaxStages) {
    HideHints();
    return;
  }
  const GameState* state = gameState.Get();
  const PlayerController* player = playerController.Get();
  const int strikes = state ? state->StrikeCount() : 0;
  const int maxStrikes = state ? state->MaxStrikeCount() : 0;
  const ::DisasterType selected = player ? player->disasterType.Value() : ::DisasterType::None;
  ShowHint(ChooseHint(stage, strikes, maxStrikes, selected, hasRotatedMap));
}

void ScriptedObjectiveManager::ShowHint(const HintChoice& choice) {
  // Clearing first keeps a hint from an earlier choice from staying beside the new one, and makes
  // None a plain hide.
  HideHints();
  IToolbarHints* hints = toggleHints.Get();
  const auto delayOf = [hints](::DisasterType type) { return hints ? hints->GetDelay(type) : 0.0f; };
  switch (choice.hint) {
    case Hint::None: break;
    case Hint::SelectDisaster:
    case Hint::SelectTree:
    case Hint::SelectDisasterWithInstruction:
    case Hint::SelectTreeWithInstruction:
      // All four kinds activate the toolbar hint for the type; only the two with an instruction
      // add a popup, using the delay the toolbar gives for that type.
      if (hints) hints->Activate(choice.type);
      if (choice.hint == Hint::SelectDisasterWithInstruction)
        ShowInstruction("Gameplay/Popup/SelectDisaster", delayOf(choice.type));
      else if (choice.hint == Hint::SelectTreeWithInstruction)
        ShowInstruction("Gameplay/Popup/SelectTree", delayOf(choice.type));
      break;
    case Hint::PlaceDisaster: ShowInstruction("Gameplay/Popup/PlaceDisaster", postSelectDelay); break;
    case Hint::PlaceTree: ShowInstruction("Gameplay/Popup/PlaceTree", postSelectDelay); break;
    // Rotating has no tool of its own to take a delay from, so it borrows that of the tree.
    case Hint::RotateMap: ShowInstruction("Gameplay/Popup/RotateMap", delayOf(::DisasterType::Tree)); break;
  }
}

void ScriptedObjectiveManager::HideHints() {
  if (IToolbarHints* hints = toggleHints.Get()) hints->HideAll();
  if (PopupNotificationView* view = instructionView.Get()) view->Hide();
}

void ScriptedObjectiveManager::ShowInstruction(const char* key, float delay) {
  if (PopupNotificationView* view = instructionView.Get()) view->Show(Localization::Get(key), delay);
}

// --- Lifecycle ---

void ScriptedObjectiveManager::Start() {
  // The handle gives the hints interface, while enabling belongs to Component, hence the cast; a
  // null handle or another kind of object is passed over.
  if (auto* hints = dynamic_cast<Component*>(toggleHints.Get())) hints->SetEnabled(true);
  if (PlayerTouchHandler* touch = playerTouchHandler.Get()) touch->showRotationGuide = true;
}

void ScriptedObjectiveManager::OnEnable() {
  // Each source is copied to a subscribed handle before hooking up, because OnDisable must remove
  // the tokens from these same objects. The lambdas drop the event's value, since UpdateHints
  // reads the present state itself.
  subscribedTutorial_ = tutorialManager;
  if (ITutorialManager* tutorial = subscribedTutorial_.Get())
    finishedToken_ = tutorial->OnFinished().Add([this] { OnTutorialFinished(); });
  subscribedState_ = gameState;
  if (GameState* state = subscribedState_.Get())
    strikeToken_ = state->strikeEnergy.OnValueChanged.Add([this](int) { UpdateHints(); });
  subscribedPlayer_ = playerController;
  if (PlayerController* player = subscribedPlayer_.Get())
    typeToken_ = player->disasterType.OnValueChanged.Add([this](::DisasterType) { UpdateHints(); });
  subscribedTracker_ = targetProgressTracker;
  if (TargetProgressTracker* tracker = subscribedTracker_.Get()) {
    destroyedToken_ = tracker->OnTargetDestroyed.Add(this, &ScriptedObjectiveManager::OnTargetDestroyed);
    resultToken_ = tracker->result.OnValueChanged.Add(this, &ScriptedObjectiveManager::OnTargetResult);
  }
  subscribedDestruction_ = destructionProgressTracker;
  if (DestructionProgressTracker* destruction = subscribedDestruction_.Get())
    reachedToken_ = destruction->OnTargetReached.Add(this, &ScriptedObjectiveManager::OnTargetReached);
  subscribedCamera_ = orbitCamera;
  if (OrbitCamera* camera = subscribedCamera_.Get())
    rotateToken_ = camera->OnRotate.Add(this, &ScriptedObjectiveManager::OnRotate);
}

void ScriptedObjectiveManager::OnDisable() {
  // A source that is already gone yields null and is skipped. Handles and tokens are cleared
  // afterwards, so a second call finds nothing to remove.
  if (ITutorialManager* tutorial = subscribedTutorial_.Get()) tutorial->OnFinished().Remove(finishedToken_);
  if (GameState* state = subscribedState_.Get()) state->strikeEnergy.OnValueChanged.Remove(strikeToken_);
  if (PlayerController* player = subscribedPlayer_.Get()) player->disasterType.OnValueChanged.Remove(typeToken_);
  if (TargetProgressTracker* tracker = subscribedTracker_.Get()) {
    tracker->OnTargetDestroyed.Remove(destroyedToken_);
    tracker->result.OnValueChanged.Remove(resultToken_);
  }
  if (DestructionProgressTracker* destruction = subscribedDestruction_.Get())
    destruction->OnTargetReached.Remove(reachedToken_);
  if (OrbitCamera* camera = subscribedCamera_.Get()) camera->OnRotate.Remove(rotateToken_);
  subscribedTutorial_ = nullptr;
  subscribedState_ = nullptr;
  subscribedPlayer_ = nullptr;
  subscribedTracker_ = nullptr;
  subscribedDestruction_ = nullptr;
  subscribedCamera_ = nullptr;
  finishedToken_ = strikeToken_ = typeToken_ = destroyedToken_ = resultToken_ = reachedToken_ = rotateToken_ = 0;
}

void ScriptedObjectiveManager::OnValidate() {
  // A stage that does not name its disasters offers the default tools.
  for (LevelConfigurationOverride& s : stages)
    if (!s.Has(LevelConfigurationOverride::Overrides::Disasters)) s.availableDisasters = AvailableDisasters::Default;
  // References left out of this list are null-checked where they are used, so a scene may do
  // without them at the cost of the matching feature.
  ReportMissing("ScriptedObjectiveManager", {{"gameState", gameState.IsAssigned()},
                                             {"destructionProgressTracker", destructionProgressTracker.IsAssigned()},
                                             {"targetProgressTracker", targetProgressTracker.IsAssigned()},
                                             {"targetGenerator", targetGenerator.IsAssigned()},
                                             {"playerController", playerController.IsAssigned()}});
}

void ScriptedObjectiveManager::DescribeType(Reflect::TypeBuilder<ScriptedObjectiveManager>& t) {
  t.Base<ObjectiveManager>();
  t.Field("stages", &ScriptedObjectiveManager::stages);
  t.Field("pauseButton", &ScriptedObjectiveManager::pauseButton);
  t.Field("windPanel", &ScriptedObjectiveManager::windPanel);
  t.Field("toggleHints", &ScriptedObjectiveManager::toggleHints);
  t.Field("instructionView", &ScriptedObjectiveManager::instructionView);
  t.Field("postSelectDelay", &ScriptedObjectiveManager::postSelectDelay);
  t.Field("endTimer", &ScriptedObjectiveManager::endTimer);
  t.Field("cityGenerator", &ScriptedObjectiveManager::cityGenerator);
  t.Field("obstacleManager", &ScriptedObjectiveManager::obstacleManager);
  t.Field("destructionProgressTracker", &ScriptedObjectiveManager::destructionProgressTracker);
  t.Field("targetProgressTracker", &ScriptedObjectiveManager::targetProgressTracker);
  t.Field("targetGenerator", &ScriptedObjectiveManager::targetGenerator);
  t.Field("playerController", &ScriptedObjectiveManager::playerController);
  t.Field("effectManager", &ScriptedObjectiveManager::effectManager);
  t.Field("windState", &ScriptedObjectiveManager::windState);
  t.Field("orbitCamera", &ScriptedObjectiveManager::orbitCamera);
  t.Field("tutorialManager", &ScriptedObjectiveManager::tutorialManager);
  t.Field("gameStartManager", &ScriptedObjectiveManager::gameStartManager);
  t.Field("gameEndManager", &ScriptedObjectiveManager::gameEndManager);
  t.Field("playerTouchHandler", &ScriptedObjectiveManager::playerTouchHandler);
  t.Field("playerGamepadInputManager", &ScriptedObjectiveManager::playerGamepadInputManager);
  t.Field("stage", &ScriptedObjectiveManager::stage);
  t.Field("phase", &ScriptedObjectiveManager::phase);
  t.Field("initialBuildingCount", &ScriptedObjectiveManager::initialBuildingCount);
  t.Field("hasRotatedMap", &ScriptedObjectiveManager::hasRotatedMap);
}

REGISTER_TYPE(ScriptedObjectiveManager)
