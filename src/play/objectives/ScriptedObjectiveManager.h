#pragma once
// The Scripted objective of the introductory level: a short course of
// stages, each a configuration override that introduces one disaster. A
// stage is explained by the anchor's tutorial (Setup), then played with
// hints on the toolbar (Play); a met target, passed or failed, marks it
// with fireworks (Summary) and the next stage begins. The last stage's end
// wins the level; the course never loses.
#include <vector>

#include "engine/routine/Routine.h"
#include "play/levels/LevelConfiguration.h"
#include "play/levels/LevelConfigurationOverride.h"
#include "play/objectives/ObjectiveManager.h"

class DestructionProgressTracker;
class EffectManager;
class GameEndManager;
class GameStartManager;
class IToolbarHints;
class ITutorialManager;
class ObstacleManager;
class OrbitCamera;
class PlayerController;
class PlayerTouchHandler;
class PopupNotificationView;
class TargetGenerator;
class TargetProgressTracker;
class TogglePause;
class WindState;
namespace City {
class BuildingFootprint;
class CityGenerator;
}  // namespace City

class ScriptedObjectiveManager : public ObjectiveManager {
 public:
  REFLECT_NESTED_ENUM(Phase, int, None = 0, Setup = 1, Play = 2, Summary = 3)
  // The hint the toolbar shows, as the table of stages picks it.
  enum class Hint {
    None,
    SelectDisaster,
    SelectDisasterWithInstruction,
    PlaceDisaster,
    SelectTree,
    SelectTreeWithInstruction,
    PlaceTree,
    RotateMap
  };
  struct HintChoice {
    Hint hint = Hint::None;
    ::DisasterType type = ::DisasterType::None;
    bool operator==(const HintChoice&) const = default;
  };
  static constexpr int kMaxStages = 5;

  // --- Authored ---
  std::vector<LevelConfigurationOverride> stages;
  Handle<GameObject> pauseButton;
  Handle<GameObject> windPanel;
  Handle<IToolbarHints> toggleHints;
  Handle<PopupNotificationView> instructionView;
  float postSelectDelay = 1.0f;  // seconds
  float endTimer = 5.0f;         // seconds of summary between two stages

  // --- Scene services ---
  Handle<City::CityGenerator> cityGenerator;
  Handle<ObstacleManager> obstacleManager;
  Handle<DestructionProgressTracker> destructionProgressTracker;
  Handle<TargetProgressTracker> targetProgressTracker;
  Handle<TargetGenerator> targetGenerator;
  Handle<PlayerController> playerController;
  Handle<::EffectManager> effectManager;
  Handle<WindState> windState;
  Handle<OrbitCamera> orbitCamera;
  Handle<ITutorialManager> tutorialManager;  // none: every tutorial ends at once
  Handle<GameStartManager> gameStartManager;
  Handle<GameEndManager> gameEndManager;
  Handle<PlayerTouchHandler> playerTouchHandler;
  Handle<TogglePause> playerGamepadInputManager;

  // --- State ---
  int stage = 0;
  Phase phase = Phase::None;
  int initialBuildingCount = 0;
  bool hasRotatedMap = false;

  int TargetCount() const;
  ::ObjectiveType ObjectiveType() const override { return ::ObjectiveType::Scripted; }
  DetailedObjectiveType DetailedObjective() const override;
  std::vector<City::SimpleBuildingBehaviour*> FitBuildings() const override;
  void Initialize(const LevelConfiguration& configuration) override;
  void CalculateEndConditions() override;

  // Prepares the current stage: the city made whole, the override applied,
  // the cursor and the defenses set.
  void ConfigureLevel();
  void OnTutorialFinished();
  void UpdateHints();
  // The table's row for a stage in play (first match wins).
  static HintChoice ChooseHint(int stage, int strikes, int maxStrikes, ::DisasterType selected, bool hasRotatedMap);

  // The live configuration: the game state's, else this manager's own.
  LevelConfiguration& Configuration();
  const LevelConfiguration& Configuration() const;

  static void DescribeType(Reflect::TypeBuilder<ScriptedObjectiveManager>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void ConfigureObjective();
  void SpawnMissingDefenses();
  void StartStageEnd();
  Routine StageEndedSequence();
  void OnTargetResult(Result value);
  void OnTargetReached(DamageType damageType, int maximum);
  void OnTargetDestroyed(City::BuildingFootprint& building, Result result);
  void OnRotate();
  void ShowHint(const HintChoice& choice);
  void HideHints();
  void ShowInstruction(const char* key, float delay);
  void ActivateTutorial(int stageIndex);

  LevelConfiguration ownConfiguration_;
  Handle<ITutorialManager> subscribedTutorial_;
  Handle<TargetProgressTracker> subscribedTracker_;
  Handle<DestructionProgressTracker> subscribedDestruction_;
  Handle<GameState> subscribedState_;
  Handle<PlayerController> subscribedPlayer_;
  Handle<OrbitCamera> subscribedCamera_;
  EventToken finishedToken_ = 0, strikeToken_ = 0, typeToken_ = 0, destroyedToken_ = 0, resultToken_ = 0,
             reachedToken_ = 0, rotateToken_ = 0;
};
