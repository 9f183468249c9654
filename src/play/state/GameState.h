#pragma once
// The play scene's one hub of a level. On creation it fixes the level's
// random state, derives the mode, builds the level's configuration and
// pushes it into the world's services (growth, repair, defense level,
// defenses, megastructure), sets up strike energy by the strike mode and
// keeps the one objective manager that serves the level. When it starts it
// runs the start sequence: it names the city, builds it (hand-made, saved or
// generated), waits for the water, roads, landmarks and defenses, applies the
// level's conditions, counts the tiles, lets the objective compute its end
// conditions, starts the water and raises OnInitialized. While the level
// runs it keeps the tile statistics current, at most one recount a frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/ReflectExtern.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "play/levels/CustomCityDataset.h"
#include "play/levels/CustomMapDataset.h"
#include "play/levels/LevelConfigurationDataset.h"
#include "play/records/EnvironmentalConditions.h"
#include "play/records/GameEnd.h"
#include "play/records/GameStateRecord.h"
#include "play/records/IGameState.h"
#include "play/records/LevelEvents.h"
#include "play/records/StrikeSpender.h"
#include "world/terrain/ObservableTileStatistics.h"

class DisasterManager;
class FluidManager;
class ObjectiveManager;
class ObstacleManager;
class StrikeRules;
namespace City {
class BuildingManager;
class BuildingTemplateManager;
class CityGenerator;
struct SupplementaryData;
class WorldBehaviour;
}  // namespace City

class GameState : public Component,
                  public GameStateRecord,
                  public IGameEnd,
                  public IStrikeSpender,
                  public ILevelEvents,
                  public IGameState {
 public:
  // --- Scene services (found in the scene when not set) ---
  Handle<City::WorldBehaviour> world;
  Handle<FluidManager> fluidManager;
  Handle<City::BuildingManager> buildingManager;
  Handle<City::CityGenerator> cityGenerator;
  Handle<ObstacleManager> obstacleManager;
  Handle<City::BuildingTemplateManager> buildingTemplateManager;
  Handle<DisasterManager> disasterManager;
  Handle<StrikeRules> playerController;  // set in code, else the scene's; none: skipped

  // --- Authored data, read on creation from these files under the data
  // path (empty: the dataset as set in code) ---
  std::string levelConfigurationFile = "datasets/LevelConfiguration.json";
  std::string customCityFile = "datasets/CustomCities.json";
  std::string customMapFile = "datasets/CustomMaps.json";
  LevelConfigurationDataset levelConfigurationDataset;
  CustomCityDataset customCityDataset;
  CustomMapDataset customMapDataset;

  Handle<ObjectiveManager> objectiveManager;
  float defaultEndTime = 10.0f;
  float maxEndTime = 30.0f;
  float rechargeStrikeTimer = 2.0f;
  std::vector<int> setpieceDisasterCosts;

  // --- State ---
  EnvironmentalConditions environmentalConditions = EnvironmentalConditions::None;
  Bool editMode{false};
  Int maxStrikeCount{0};
  Int strikeEnergy{0};
  Bool endConditionsSet{false};
  GameEndType gameEnd = GameEndType::None;
  ObservableAvailableDisasters availableDisasters{::AvailableDisasters::None};
  Bool massPlantTrees{false};
  ObservableTileStatistics tileStatistics{TileStatistics{}};
  ObservableDisasterType setpieceDisaster{DisasterType::None};
  Int setpieceDisasterCharge{0};
  Event<int> OnStrikesUsed;
  LevelConfiguration levelConfiguration;
  bool cityGenerationComplete = false;
  float endTimer = 0.0f;
  TileStatistics tempStatistics;
  float gameEndTime = 0.0f;
  TileStatistics::Type recalculateTileStatistics = TileStatistics::Type::None;
  RoutineHandle postStrikeSequenceHandle;
  std::string cityName;

  // --- Level state ---
  bool IsGameEnded() const override { return gameEnd != GameEndType::None; }
  bool IsCityReady() const override { return cityGenerationComplete; }
  bool IsGameWon() const { return gameEnd > GameEndType::LoseComplete; }
  bool IsGameEndComplete() const override {
    return gameEnd == GameEndType::LoseComplete || gameEnd == GameEndType::WinComplete;
  }
  GameEndType GameEndState() const override { return gameEnd; }
  ::ObjectiveType ActiveObjectiveType() const override { return Objective(); }
  GameMode Mode() const override { return gameMode; }
  int StrikeCount() const override { return strikeEnergy.Value() / 100; }
  ::StrikeMode StrikeMode() const { return levelConfiguration.strikeMode; }
  // The summed charge costs, cached once positive.
  int SetpieceDisasterCost() const override;
  const std::string& CityName() const { return cityName; }
  void SetCityName(std::string name) { cityName = std::move(name); }
  bool IsDisasterAvailable(DisasterType type) const override;

  // --- Strikes and the end ---
  // Spends whole strikes; a locked supply that runs out starts the check
  // that loses the level once the last disaster is over.
  void ConsumeStrikes(int value) override;
  // Adds energy, stopping at (or completing) the next whole strike, kept
  // within 0 .. maxStrikeCount x 100.
  void AddStrikeEnergy(int value) override;
  void AddStrike(int count) override { AddStrikeEnergy(count * 100); }
  // How many more of the power-up the player could still take this level.
  int GetPowerupOpportunityCount(UpgradeType type) const override;
  // Ends the game (Lose or Win, or a complete type at once). Ignored once
  // ended, except a Win over a Lose under the Specific and Custom
  // objectives. Called while the end is being announced, it waits until
  // every listener has heard that announcement.
  void EndGame(GameEndType type) override;
  // Completes the end at once (before the end, None becomes Lose).
  void SkipToGameOver();

  // --- Operations ---
  // Saves the named parts of the current city under (city, level) with one
  // disk write; SupplementaryData stores `supplementary` in the same batch
  // and, without one, fails once the other parts are written.
  void SaveCity(int city, int level, SaveFlags saveFlags,
                const City::SupplementaryData* supplementary = nullptr) override;
  // Forgets the run's random snapshot, so that the next level draws afresh.
  static void ClearCurrentConfiguration();
  void RecalculateTileStatistics(TileStatistics::Type kinds);
  bool MapMeetsCriteria(int cityIndex, int minBuildingCount) const;
  // The generated-city reload rule of the story: true when this generation
  // reloads the scene (the next one of the run then plays on, and so on).
  static bool ReloadAfterGeneration(GameMode mode);
  // Keeps the run's random snapshot when this scene is left (a replay).
  void KeepConfigurationOnLeave() { keepConfiguration_ = true; }

  // --- IGameState (the props) ---
  int MaxStrikeCount() const override { return maxStrikeCount.Value(); }
  void SetMaxStrikeCount(int value) override { maxStrikeCount.SetValue(value); }
  bool MassPlantTrees() const override { return massPlantTrees.Value(); }
  void SetMassPlantTrees(bool value) override { massPlantTrees.SetValue(value); }
  ::AvailableDisasters AvailableDisasters() const override { return availableDisasters.Value(); }
  void SetAvailableDisasters(::AvailableDisasters value) override { availableDisasters.SetValue(value); }
  int SetpieceDisasterCharge() const override { return setpieceDisasterCharge.Value(); }
  void SetSetpieceDisasterCharge(int value) override { setpieceDisasterCharge.SetValue(value); }
  bool EditMode() const override { return editMode.Value(); }
  void SetEditMode(bool value) override { editMode.SetValue(value); }
  void SetEnvironmentalConditions(int value) override {
    environmentalConditions = static_cast<EnvironmentalConditions>(value);
  }

  // --- ILevelEvents ---
  Event<>& Initialized() override { return OnInitialized; }
  Event<>& TileStatisticsChanged() override { return tileStatisticsChanged_; }

  // The services, from their fields or the scene.
  City::WorldBehaviour* World() const;
  FluidManager* Fluids() const;
  City::BuildingManager* Buildings() const;
  City::CityGenerator* Generator() const;
  ObstacleManager* Obstacles() const;
  City::BuildingTemplateManager* Landmarks() const;
  DisasterManager* Disasters() const;
  StrikeRules* Player() const;

  static void DescribeType(Reflect::TypeBuilder<GameState>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnValidate() override;

  // Seams of the save batch: one part's save, and the disk write.
  virtual void SaveCityPart(SaveFlags part, int city, int level);
  virtual void WriteSaveStore();
  // The story's reload after a generation.
  virtual void ReloadScene();

 private:
  void LoadDatasets();
  void AnnounceChanges();
  void ApplySupplementaryData();
  void ConfigureServices();
  void ChooseObjectiveManager();
  void SetUpStrikes();
  void CompleteGameEnd();
  void AcceptEnd(GameEndType type);
  void PublishGameEnd();
  void CountEndTimer();
  float EndTimerFor(GameEndType type) const;
  bool AnyDisasterActive() const;
  ::ObjectiveType Objective() const;
  void MarkStale(TileStatistics::Type kinds) { recalculateTileStatistics = recalculateTileStatistics | kinds; }
  void NameCity(int level, int city);
  Routine StartSequence();
  Routine LoadCity(int level, int city, bool& ended);
  Routine RechargeStrikeTimerSequence();
  Routine PostStrikeSequence();
  void ApplyEnvironmentalConditions();

 public:
  // Rain makes fire no damage that counts: off the allowed target types
  // and off the tasks that destroy or target by a chosen damage type.
  static void RemoveFireDamage(CityConfiguration& city);

 private:
  Event<> tileStatisticsChanged_;
  mutable int setpieceDisasterCost_ = 0;
  // Ends asked for while an end is being announced, applied after it.
  bool announcingEnd_ = false;
  std::vector<std::function<void()>> deferredEnds_;
  bool keepConfiguration_ = false;
  struct Subscriptions {
    Handle<City::WorldBehaviour> world;
    Handle<City::CityGenerator> generator;
    Handle<City::BuildingManager> buildings;
    EventToken edited = 0, generated = 0, changed = 0, statistics = 0, planting = 0;
  } subscriptions_;
};

REFLECT_EXTERN(GameState)
