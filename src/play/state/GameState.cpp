/*
 * Configures a level on creation, then tracks its strikes, tile counts and ending until the game
 * is over. Awake loads the datasets, picks the level's configuration and pushes it into the
 * services, in an order where later steps read what earlier ones set. Changes to the world only
 * mark tile counts as stale, and Update recounts them. An end passes through EndGame, a timer
 * counted in Update and CompleteGameEnd, with each stage published to listeners. Ends requested
 * during such an announcement are queued and run after it. Saving writes the chosen parts of a
 * city as one batch.
 */
#include "play/state/GameState.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "control/records/StrikeRules.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/GameExtensions.h"
#include "foundation/rules/Helpers.h"
#include "play/levels/LevelDatasetChecks.h"
#include "play/objectives/ObjectiveManager.h"
#include "play/setpieces/SetpieceSequence.h"
#include "water/glue/FluidManager.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/generation/BuildingTemplateManager.h"
#include "world/generation/CityGenerator.h"
#include "world/generation/SupplementaryData.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

// Prefers the field and otherwise asks the locator. The result is not stored, so the next call
// looks again, and it can be null, which callers have to check.
template <class T>
T* GameStateService(const Handle<T>& field) {
  if (T* t = field.Get()) return t;
  return DependencyLocator::Locate<T>().Get();
}

// Reads one dataset; bad data is logged with its file and field, and the
// level goes on with the empty dataset.
template <class T>
void GameStateReadDataset(const std::string& file, T& into) {
  // Without a file name the dataset keeps whatever was set in code.
  if (file.empty()) return;
  try {
    into = T::Load(file);
  } catch (const std::exception& e) {
    Log::Error("{0}", e.what());
    // A Load that throws leaves `into` as it was, so the earlier content has to be dropped
    // explicitly.
    into = T{};
  }
}

}  // namespace

City::WorldBehaviour* GameState::World() const { return GameStateService(world); }
FluidManager* GameState::Fluids() const { return GameStateService(fluidManager); }
City::BuildingManager* GameState::Buildings() const { return GameStateService(buildingManager); }
City::CityGenerator* GameState::Generator() const { return GameStateService(cityGenerator); }
ObstacleManager* GameState::Obstacles() const { return GameStateService(obstacleManager); }
City::BuildingTemplateManager* GameState::Landmarks() const { return GameStateService(buildingTemplateManager); }
DisasterManager* GameState::Disasters() const { return GameStateService(disasterManager); }
StrikeRules* GameState::Player() const { return GameStateService(playerController); }

// --- Creation ---

void GameState::Awake() {
  // Hooked up first, so that the values set further down in Awake already reach listeners of the
  // interface's events.
  AnnounceChanges();
  LoadDatasets();
  // A story city generated and then reloaded comes out of the same draws;
  // the daily challenge's date seed, set before the scene loads, is kept.
  if (const auto& snapshot = SaveState::RandomStateSnapshot())
    Random::SetState(*snapshot);
  else
    SaveState::SetRandomStateSnapshot(Random::GetState());
  gameMode = SaveState::GameMode();
  levelConfiguration = gameMode == GameMode::DailyChallengeMode
                           ? levelConfigurationDataset.GetDailyChallenge()
                           : levelConfigurationDataset.GetLevelConfiguration(SaveState::Level(), SaveState::City());
  // Has to follow the choice of levelConfiguration, whose defense level it overwrites, and precede
  // ConfigureServices, which hands that level to the buildings.
  ApplySupplementaryData();
  massPlantTrees.SetValue(levelConfiguration.MassPlantTrees());
  // Must be set before SetUpStrikes: AddStrikeEnergy clamps to this maximum, so with it still at 0
  // a locked supply would start empty.
  maxStrikeCount.SetValue(levelConfiguration.StrikeCount());
  availableDisasters.SetValue(levelConfiguration.AvailableDisasters());
  SetUpStrikes();
  ConfigureServices();
  ChooseObjectiveManager();
}

// The props and the editor hear the values they follow through the game
// state's interface.
void GameState::AnnounceChanges() {
  // No tokens are kept for these handlers. The observables are members of this same object, so
  // they do not outlive the captured `this`.
  editMode.OnValueChanged.Add([this](const bool& v) { EditModeChanged.Invoke(v); });
  maxStrikeCount.OnValueChanged.Add([this](const int& v) { MaxStrikeCountChanged.Invoke(v); });
  massPlantTrees.OnValueChanged.Add([this](const bool& v) { MassPlantTreesChanged.Invoke(v); });
  availableDisasters.OnValueChanged.Add([this](const ::AvailableDisasters& v) { AvailableDisastersChanged.Invoke(v); });
  setpieceDisasterCharge.OnValueChanged.Add([this](const int& v) { SetpieceDisasterChargeChanged.Invoke(v); });
}

void GameState::LoadDatasets() {
  GameStateReadDataset(levelConfigurationFile, levelConfigurationDataset);
  GameStateReadDataset(customCityFile, customCityDataset);
  GameStateReadDataset(customMapFile, customMapDataset);
  // An override of a city that no region holds is refused with its file
  // (datasets set up in place, without files, are left as they are).
  if (levelConfigurationFile.empty() || customMapFile.empty()) return;
  try {
    LevelDatasetChecks::CheckOverridesOnMaps(levelConfigurationDataset, customMapDataset, levelConfigurationFile);
  } catch (const std::exception& e) {
    Log::Error("{0}", e.what());
    // One refused override discards the whole dataset, and Awake then asks the empty one for its
    // configuration.
    levelConfigurationDataset = LevelConfigurationDataset{};
  }
}

// The sandbox city keeps its own settings beside its terrain.
void GameState::ApplySupplementaryData() {
  City::SupplementaryData data;
  if (!SaveState::TryLoad(data, SaveState::City(), 0)) return;
  environmentalConditions = data.environmentalConditions;
  if (ObstacleManager* o = Obstacles()) o->obstaclePacket = data.obstaclePacket;
  levelConfiguration.defenseLevel = data.defenseLevel;
  if (City::CityGenerator* g = Generator()) g->growCity.SetValue(data.growCity);
  if (City::BuildingTemplateManager* l = Landmarks()) l->packetsToLoad = data.landmarkPacket;
}

void GameState::SetUpStrikes() {
  switch (levelConfiguration.strikeMode) {
    case ::StrikeMode::Automatic: StartRoutine(RechargeStrikeTimerSequence()); break;
    case ::StrikeMode::Locked:
    // Fills the supply at once: with a maximum of 3 strikes, 300 energy is added. Modes that reach
    // the default case get no energy here.
    case ::StrikeMode::Unlimited: AddStrikeEnergy(maxStrikeCount.Value() * 100); break;
    default: break;
  }
}

// Started before the objective manager is chosen: its first wait is the
// plain one. A tutorial's recharge stands still while a disaster runs.
Routine GameState::RechargeStrikeTimerSequence() {
  // Evaluated afresh on each call, because objectiveManager is still unset when this routine
  // starts and is chosen later in Awake.
  const auto scripted = [this] {
    const ObjectiveManager* m = objectiveManager.Get();
    return m && m->ObjectiveType() == ObjectiveType::Scripted;
  };
  while (levelConfiguration.strikeMode == ::StrikeMode::Automatic && !IsGameEnded()) {
    if (scripted()) co_await WaitWhile([this] { return AnyDisasterActive(); });
    co_await WaitForSeconds(rechargeStrikeTimer);
    // A disaster may have begun during the timed wait. A scripted level then gets no strike for
    // that round, and the loop goes back to waiting for the disaster to end. Otherwise 100 energy,
    // one strike, is added, and a full supply is held at its maximum by the clamp in
    // AddStrikeEnergy.
    if (!scripted() || !AnyDisasterActive()) AddStrikeEnergy(100);
  }
}

// A locked supply that has run out loses the level a third of the end time
// after the last disaster, unless a strike came back or the game ended.
Routine GameState::PostStrikeSequence() {
  co_await WaitWhile([this] { return AnyDisasterActive(); });
  // With the default end time of 10 seconds this waits about 3.3 seconds. Everything is checked
  // again afterwards, since strikes can be added or the game can end in the meantime.
  co_await WaitForSeconds(defaultEndTime * Constants::OneOverThree);
  if (!IsGameEnded() && StrikeMode() == ::StrikeMode::Locked && StrikeCount() <= 0 && !AnyDisasterActive()) {
    EndGame(GameEndType::Lose);
  } else {
    // The level goes on, so the handle is dropped and ConsumeStrikes can start a new check the
    // next time the supply runs out.
    postStrikeSequenceHandle = {};
  }
}

void GameState::ConfigureServices() {
  const CityConfiguration& city = levelConfiguration.city;
  if (City::WorldBehaviour* w = World()) w->cacheSplatMap = city.objective == ObjectiveType::Sandbox;
  if (StrikeRules* p = Player()) {
    p->consumeStrikes = levelConfiguration.strikeMode != ::StrikeMode::Unlimited;
    p->plantingChargesStrikes = levelConfiguration.strikeMode == ::StrikeMode::Manual;
    p->massPlantTrees = massPlantTrees.Value();
  }
  if (City::CityGenerator* g = Generator()) {
    // In sandbox mode the growth switch belongs to the city's saved settings, applied earlier by
    // ApplySupplementaryData, and the level's value must not overwrite it.
    if (gameMode != GameMode::SandboxMode) g->growCity.SetValue(city.growCity);
    // A growth time of 0 or less leaves the generator's own build time in place.
    if (city.growthTime > 0.0f) g->initialCityGrowthBuildTime = city.growthTime;
    g->maintainMinimumCitySize = city.maintainMinimumCitySize;
    // The multiplier is turned into its inverse: 2 gives a modifier of 0.5. The check for a
    // positive value also prevents a division by zero.
    if (city.maintainMinimumCitySize && city.catchupGrowthMultiplier > 0.0f)
      g->catchupGrowthModifier = 1.0f / city.catchupGrowthMultiplier;
  }
  if (City::BuildingManager* b = Buildings()) {
    b->recoverDamage = city.repairDamage;
    b->recoverDamageWaitTime = city.repairWaitTime;
    b->recoverDamageAmount = city.repairAmount;
    b->defenseLevel.SetValue(levelConfiguration.defenseLevel);
  }
  if (ObstacleManager* o = Obstacles()) {
    o->obstacles = levelConfiguration.obstacles;
    o->megastructure = city.megastructure;
  }
}

// Children are visited last to first, so that of several managers of the
// level's objective all stay active and the first is the one kept.
void GameState::ChooseObjectiveManager() {
  const ObjectiveType objective = levelConfiguration.city.objective;
  Transform& own = transform();
  for (int i = own.childCount() - 1; i >= 0; --i) {
    GameObject* child = own.GetChild(i).gameObject();
    ObjectiveManager* manager = child->GetComponent<ObjectiveManager>();
    // A child without a manager is left active; just those whose manager serves another objective
    // are switched off.
    if (!manager) {
      Log::Error("{0}: the child {1} has no objective manager and is skipped", name(), child->name());
      continue;
    }
    if (manager->ObjectiveType() == objective) {
      // Each match is initialized and replaces the one before. With matches at children 4 and 1,
      // child 4 is set first and child 1 is kept.
      objectiveManager = manager;
      manager->Initialize(levelConfiguration);
    } else {
      child->SetActive(false);
    }
  }
  if (!objectiveManager.Get())
    Log::Error("{0}: no objective manager serves the objective {1}: the level has no end conditions", name(),
               Reflect::EnumName(objective));
}

// --- Enabling ---

void GameState::OnEnable() {
  Subscriptions& s = subscriptions_;
  // The services are remembered in subscriptions_, so that OnDisable removes the handlers from the
  // objects they were added to, even if the scene fields have changed since. A service that is
  // absent is skipped.
  if ((s.world = World()).Get())
    s.edited = s.world->OnWorldWasEdited.Add([this](bool) {
      DisasterManager* d = Disasters();
      // Terrain edits made while a set piece is active do not ask for a recount. Building changes,
      // handled below, still do.
      if (cityGenerationComplete && !(d && d->HasActiveSetpiece())) MarkStale(TileStatistics::Type::Terrain);
    });
  if ((s.generator = Generator()).Get())
    s.generated = s.generator->OnCityGenerated.Add([this] {
      if (cityGenerationComplete) MarkStale(TileStatistics::Type::Building);
    });
  if ((s.buildings = Buildings()).Get())
    s.changed = s.buildings->OnBuildingsChanged.Add([this] {
      if (cityGenerationComplete) MarkStale(TileStatistics::Type::Building);
    });
  s.statistics = tileStatistics.OnValueChanged.Add([this](const TileStatistics&) { tileStatisticsChanged_.Invoke(); });
  s.planting = massPlantTrees.OnValueChanged.Add([this](const bool& value) {
    if (StrikeRules* p = Player()) p->massPlantTrees = value;
  });
}

void GameState::OnDisable() {
  Subscriptions& s = subscriptions_;
  if (City::WorldBehaviour* w = s.world.Get()) w->OnWorldWasEdited.Remove(s.edited);
  if (City::CityGenerator* g = s.generator.Get()) g->OnCityGenerated.Remove(s.generated);
  if (City::BuildingManager* b = s.buildings.Get()) b->OnBuildingsChanged.Remove(s.changed);
  tileStatistics.OnValueChanged.Remove(s.statistics);
  massPlantTrees.OnValueChanged.Remove(s.planting);
  // Clears handles and tokens, so that nothing from this round is left for the next OnEnable.
  s = {};
}

// Leaving the play scene forgets the run's random state, unless the scene
// reloads itself or the level is replayed.
void GameState::OnDestroy() {
  if (!keepConfiguration_) ClearCurrentConfiguration();
}

void GameState::ClearCurrentConfiguration() { SaveState::SetRandomStateSnapshot(std::nullopt); }

// --- Each frame ---

void GameState::Update() {
  CountEndTimer();
  if (recalculateTileStatistics != TileStatistics::Type::None) {
    // The pending kinds are copied and cleared before the recount. The recount announces its
    // result, and anything a listener marks stale during that would be lost if the flags were
    // cleared afterwards.
    const TileStatistics::Type kinds = recalculateTileStatistics;
    recalculateTileStatistics = TileStatistics::Type::None;
    RecalculateTileStatistics(kinds);
  }
}

// One pass over the tiles, reading the height grid's corners directly (the
// recount visits every tile of the map).
void GameState::RecalculateTileStatistics(TileStatistics::Type kinds) {
  City::WorldBehaviour* w = World();
  if (!w) return;
  const int size = w->tileMapSize();
  const int n = w->worldData.heightMapSize;
  const std::vector<int>& h = w->worldData.heightMap;
  // Terrain is counted only when the height grid holds at least n * n values, because the loop
  // indexes it directly.
  const bool terrain = (kinds & TileStatistics::Type::Terrain) != TileStatistics::Type::None && size > 0 &&
                       h.size() >= static_cast<size_t>(n) * n;
  const bool building = (kinds & TileStatistics::Type::Building) != TileStatistics::Type::None;
  City::BuildingManager* b = building ? Buildings() : nullptr;
  // Buildings placed in the scene are gathered here so that the loop can leave them out of the
  // building counts.
  std::unordered_set<const City::SimpleBuildingBehaviour*> authored;
  if (b)
    for (const Handle<City::SimpleBuildingBehaviour>& sceneBuilding : b->SceneBuildings())
      authored.insert(sceneBuilding.Get());
  tempStatistics.Clear(kinds);
  const int water = w->worldData.waterLevel;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int key = w->GetTileCoordKey(x, y);
      if (terrain) {
        // A tile's corners are its own grid point and the neighbours to the right, below and
        // diagonal. With n = 5, tile x = 2, y = 1 has k = 7 and corners 7, 8, 12 and 13.
        const size_t k = static_cast<size_t>(y) * n + x;
        const int c0 = h[k], c1 = h[k + 1], c2 = h[k + n], c3 = h[k + n + 1];
        // A single corner at or below the water level makes the tile water: at level 2, corners 3,
        // 3, 3, 2 count as water.
        if (c0 > water && c1 > water && c2 > water && c3 > water) {
          if (w->DoesTileHaveForest(key)) ++tempStatistics.treeTiles;
          // Only flat dry tiles count as land. Corners 3, 3, 4, 3 above water level 2 add to
          // neither land nor water, though a forest on such a slope still counts as trees.
          if (c1 == c0 && c2 == c0 && c3 == c0) ++tempStatistics.landTiles;
        } else {
          ++tempStatistics.waterTiles;
        }
      }
      City::SimpleBuildingBehaviour* on = nullptr;
      // The counts are of tiles, not buildings, so one building found on four tiles adds four.
      if (b && b->DoesTileHaveBuilding(key) && b->TryGetBuildingInTile(key, on) && on &&
          (authored.empty() || !authored.contains(on))) {
        if (on->IsComplete())
          ++tempStatistics.buildingCompletedTiles;
        else
          ++tempStatistics.buildingUnderConstructionTiles;
      }
    }
  tileStatistics.SetValue(tempStatistics);
}

// --- Strikes and the end ---

int GameState::SetpieceDisasterCost() const {
  // A sum of 0 is not treated as cached and is worked out again on the next call. Once the sum is
  // positive, later changes to setpieceDisasterCosts have no effect on it.
  if (setpieceDisasterCost_ > 0) return setpieceDisasterCost_;
  setpieceDisasterCost_ = std::accumulate(setpieceDisasterCosts.begin(), setpieceDisasterCosts.end(), 0);
  return setpieceDisasterCost_;
}

bool GameState::IsDisasterAvailable(DisasterType type) const {
  return GameExtensions::IsAvailable(availableDisasters.Value(), type);
}

void GameState::ConsumeStrikes(int value) {
  // Spending keeps a partly charged strike: from 250 energy, one strike leaves 150, because
  // neither rounding branch in AddStrikeEnergy applies to this negative amount.
  AddStrikeEnergy(-100 * value);
  OnStrikesUsed.Invoke(value);
  // The running check is tested so that repeated spending on an empty supply does not start a
  // second one.
  if (!IsGameEnded() && StrikeMode() == ::StrikeMode::Locked && StrikeCount() <= 0 &&
      !postStrikeSequenceHandle.IsRunning())
    postStrikeSequenceHandle = StartRoutine(PostStrikeSequence());
}

void GameState::AddStrikeEnergy(int value) {
  // Adding 30 shows the three outcomes. From 90 the sum 120 has remainder 20, below 30, and falls
  // back to 100. From 60 the sum 90 lacks 10, below 30, and rises to 100. From 20 the sum 50 is
  // left alone.
  int sum = strikeEnergy.Value() + value;
  const int remainder = sum % 100;  // takes the sign of the sum
  if (remainder < value)
    sum -= remainder;  // passing a whole strike stops at it
  else if (100 - remainder < value)
    sum += 100 - remainder;  // more than the gap completes the strike
  // A negative maximum is treated as 0, which keeps the clamp's upper bound from dropping below
  // its lower one.
  strikeEnergy.SetValue(std::clamp(sum, 0, std::max(maxStrikeCount.Value(), 0) * 100));
}

int GameState::GetPowerupOpportunityCount(UpgradeType type) const {
  // With 3 strikes in the level, 5 - 3 = 2 more can be offered.
  constexpr int kMaxStrikeSlots = 5;
  switch (type) {
    // Never below 0: a level with more slots still has none to offer.
    case UpgradeType::Strike: return std::max(kMaxStrikeSlots - maxStrikeCount.Value(), 0);
    case UpgradeType::MassPlantTrees: return massPlantTrees.Value() ? 0 : 1;
    case UpgradeType::ControlWind: return IsDisasterAvailable(DisasterType::Wind) ? 0 : 1;
    // A set piece is on offer until its charge reaches the summed cost. Any other type that gets
    // here yields 0.
    default: return Helpers::IsSetpiece(type) && setpieceDisasterCharge.Value() < SetpieceDisasterCost() ? 1 : 0;
  }
}

::ObjectiveType GameState::Objective() const {
  // The chosen manager decides; the configuration answers while no manager is set.
  if (const ObjectiveManager* m = objectiveManager.Get()) return m->ObjectiveType();
  return levelConfiguration.city.objective;
}

// The level's own environmental rain is weather, not a disaster that holds
// the end or a locked supply's loss.
bool GameState::AnyDisasterActive() const {
  const DisasterManager* d = Disasters();
  return d && d->HasAnyActive(false);
}

void GameState::EndGame(GameEndType type) {
  if (type == GameEndType::None) return;
  // A deferred request runs through EndGame again, so it is judged by the state at that time: a
  // loss queued during a win's announcement is then ignored.
  if (announcingEnd_) {
    deferredEnds_.emplace_back([this, type] { EndGame(type); });
    return;
  }
  if (IsGameEnded()) {
    const ::ObjectiveType objective = Objective();
    const bool winOverLoss = (objective == ObjectiveType::Specific || objective == ObjectiveType::Custom) &&
                             type == GameEndType::Win && gameEnd == GameEndType::Lose;
    if (!winOverLoss) return;
  }
  // State and timer are set before publishing, so listeners that query the game during the event
  // already see the new end.
  AcceptEnd(type);
  PublishGameEnd();
}

void GameState::AcceptEnd(GameEndType type) {
  gameEnd = type;
  gameEndTime = Time::time();
  // A win stops the city's growth, while a loss leaves the switch as it was. The comparison
  // depends on the win types being ordered after the loss types in GameEndType.
  if (City::CityGenerator* g = Generator()) g->growCity.SetValue(g->growCity.Value() && type < GameEndType::Win);
  endTimer = EndTimerFor(type);
}

float GameState::EndTimerFor(GameEndType type) const {
  if (Objective() == ObjectiveType::Challenge) {
    // The megastructure activates its closing sequence before it ends the
    // game, so the end waits for that sequence to play out.
    if (const SetpieceSequence* sequence = FindFirstObjectOfType<SetpieceSequence>()) return sequence->Duration();
    return defaultEndTime;
  }
  const bool win = type == GameEndType::Win || type == GameEndType::WinComplete;
  // With the default 10 seconds, a win waits 10 and a loss waits 5.
  return defaultEndTime * (win ? 1.0f : 0.5f);
}

// Every listener hears this end before any end asked for meanwhile.
void GameState::PublishGameEnd() {
  Log::Info("Game over: {0}", Reflect::EnumName(gameEnd));
  {
    // The destructor lowers the flag even if a listener throws; otherwise later ends would be
    // queued and not run.
    struct Announcing {
      bool& flag;
      explicit Announcing(bool& f) : flag(f) { flag = true; }
      ~Announcing() { flag = false; }
    } announcing(announcingEnd_);
    GlobalEventAggregator::GetEvent<GameOverEvent>().Publish(gameEnd);
  }
  std::vector<std::function<void()>> deferred;
  // The queue is moved to a local before it runs, since a deferred end can publish again and add
  // to deferredEnds_ during the loop.
  deferred.swap(deferredEnds_);
  for (auto& end : deferred) end();
}

// The end completes once its timer has run out, which a disaster holds
// (but for the challenge's closing sequence) for at most maxEndTime.
void GameState::CountEndTimer() {
  if (!IsGameEnded() || IsGameEndComplete()) return;
  const bool holding = Objective() != ObjectiveType::Challenge && AnyDisasterActive();
  // A disaster pauses the timer without resetting it, so the countdown resumes from what was left.
  if (endTimer > 0.0f && !holding) endTimer -= Time::deltaTime();
  // The cap is measured from the moment the end was accepted. With the default of 30 seconds, a
  // disaster that goes on longer no longer delays completion.
  const bool capped = gameEndTime > 0.0f && Time::time() > gameEndTime + maxEndTime;
  if (endTimer <= 0.0f || capped) CompleteGameEnd();
}

void GameState::SkipToGameOver() {
  if (announcingEnd_) {
    deferredEnds_.emplace_back([this] { SkipToGameOver(); });
    return;
  }
  if (!IsGameEndComplete()) CompleteGameEnd();
}

void GameState::CompleteGameEnd() {
  endTimer = 0.0f;
  // Relies on the order of GameEndType, where each complete type directly follows its plain one.
  // When SkipToGameOver is called before any end, None becomes Lose, and the zero timer lets the
  // next CountEndTimer raise that to LoseComplete.
  gameEnd = static_cast<GameEndType>(static_cast<int>(gameEnd) + 1);
  PublishGameEnd();
}

void GameState::OnValidate() {
  const std::string where = DataPlace(*this);
  const std::pair<const char*, float> times[] = {
      {"defaultEndTime", defaultEndTime}, {"maxEndTime", maxEndTime}, {"rechargeStrikeTimer", rechargeStrikeTimer}};
  // Written as a negated comparison so that NaN, which fails every comparison, is reported as
  // well.
  for (const auto& [field, value] : times)
    if (!(value >= 0.0f)) Log::Error("{0}: GameState.{1} must not be negative", where, field);
  // The overrides and the hand-made cities are authored in pairs.
  LevelConfigurationDataset levels;
  // The files are read into locals, so validating does not touch the datasets this object holds.
  CustomCityDataset cities;
  GameStateReadDataset(levelConfigurationFile, levels);
  GameStateReadDataset(customCityFile, cities);
  for (const std::string& warning : LevelDatasetChecks::PairingWarnings(levels, cities)) Log::Warning("{0}", warning);
}

// --- Saving ---

void GameState::SaveCity(int city, int level, SaveFlags saveFlags, const City::SupplementaryData* supplementary) {
  // The temporary city is skipped entirely, so for it even missing supplementary data raises no
  // error.
  if (city == Constants::TempCity) return;
  // However a part's save ends, later progress is saved again as it comes.
  struct AutomaticSaving {
    AutomaticSaving() { SaveState::automaticallySaveChanges = false; }
    ~AutomaticSaving() { SaveState::automaticallySaveChanges = true; }
  };
  const bool supplementaryAsked = (saveFlags & SaveFlags::SupplementaryData) == SaveFlags::SupplementaryData;
  {
    // Automatic saving is off only inside this block, so the parts gather in the store and
    // WriteSaveStore below puts them on disk together.
    AutomaticSaving batch;
    for (SaveFlags part : {SaveFlags::Terrain, SaveFlags::Fluid, SaveFlags::Buildings, SaveFlags::CityGenerationData})
      if ((saveFlags & part) == part) SaveCityPart(part, city, level);
    if (supplementaryAsked && supplementary) SaveState::Save(*supplementary, city, level);
  }
  WriteSaveStore();
  // Thrown after the write, so the other requested parts are already stored when the caller sees
  // the failure.
  if (supplementaryAsked && !supplementary)
    throw std::out_of_range("supplementary data cannot be saved for indexed levels");
}

void GameState::SaveCityPart(SaveFlags part, int city, int level) {
  // A part whose service is absent is skipped without a message.
  switch (part) {
    case SaveFlags::Terrain:
      if (City::WorldBehaviour* w = World()) w->Save(city, level);
      break;
    case SaveFlags::Fluid:
      if (FluidManager* f = Fluids()) f->Save(city, level);
      break;
    case SaveFlags::Buildings:
      if (City::BuildingManager* b = Buildings()) b->Save(city, level);
      break;
    case SaveFlags::CityGenerationData:
      if (City::CityGenerator* g = Generator()) g->Save(city, level);
      break;
    default: break;
  }
}

void GameState::WriteSaveStore() { SaveData::Save(); }

void GameState::ReloadScene() {
  // Must be set before the reload, because OnDestroy would otherwise clear the random snapshot and
  // the reloaded scene could not repeat the same draws.
  keepConfiguration_ = true;
  SceneManager::ReloadActiveScene();
}

bool GameState::MapMeetsCriteria(int cityIndex, int minBuildingCount) const {
  // A minimum of 0 or less is replaced by one based on the city: city 0 needs 50 buildings, city 1
  // needs 27 and city 10 needs 45. Reaching the minimum exactly is enough, and a missing building
  // manager counts as 0 buildings.
  if (minBuildingCount <= 0) minBuildingCount = cityIndex <= 0 ? 50 : 2 * cityIndex + 25;
  const City::BuildingManager* b = Buildings();
  const int count = b ? b->BuildingCount() : 0;
  if (count >= minBuildingCount) return true;
  Log::Info("Map rejected: building count {0} less than minimum {1}", count, minBuildingCount);
  return false;
}

bool GameState::ReloadAfterGeneration(GameMode mode) {
  // The flag is held in SaveState, outside this object, so it outlasts the reload. A first story
  // generation sets it and returns true; the next one finds it set, clears it and returns false,
  // which prevents an endless chain of reloads.
  if (mode == GameMode::StoryMode && !SaveState::IsAutoReload()) {
    SaveState::SetIsAutoReload(true);
    return true;
  }
  if (SaveState::IsAutoReload()) {
    Log::Warning("possible loop condition detected, continuing instead");
    SaveState::SetIsAutoReload(false);
  }
  return false;
}

void GameState::RemoveFireDamage(CityConfiguration& city) {
  city.allowedTargetTypes = city.allowedTargetTypes & ~DamageType::Fire;
  // Tasks that accept any damage type are left alone, since removing one bit would turn that value
  // into a particular selection. Running this twice changes nothing further.
  for (Task& task : city.tasks)
    if ((task.directive == Task::Directive::DestroyMoreThan || task.directive == Task::Directive::Target) &&
        task.damageType != Constants::AnyDamageType)
      task.damageType = task.damageType & ~DamageType::Fire;
}

// Pairs field names with members for reflection. Members settled in code, such as
// objectiveManager, playerController and the loaded datasets, are not listed.
void GameState::DescribeType(Reflect::TypeBuilder<GameState>& t) {
  t.Base<Component>();
  t.FullName("GameState");
  t.Field("world", &GameState::world);
  t.Field("fluidManager", &GameState::fluidManager);
  t.Field("buildingManager", &GameState::buildingManager);
  t.Field("cityGenerator", &GameState::cityGenerator);
  t.Field("obstacleManager", &GameState::obstacleManager);
  t.Field("buildingTemplateManager", &GameState::buildingTemplateManager);
  t.Field("disasterManager", &GameState::disasterManager);
  t.Field("levelConfigurationFile", &GameState::levelConfigurationFile);
  t.Field("customCityFile", &GameState::customCityFile);
  t.Field("customMapFile", &GameState::customMapFile);
  t.Field("defaultEndTime", &GameState::defaultEndTime);
  t.Field("maxEndTime", &GameState::maxEndTime);
  t.Field("rechargeStrikeTimer", &GameState::rechargeStrikeTimer);
  t.Field("setpieceDisasterCosts", &GameState::setpieceDisasterCosts);
  t.Field("editMode", &GameState::editMode);
  t.Field("maxStrikeCount", &GameState::maxStrikeCount);
  t.Field("strikeEnergy", &GameState::strikeEnergy);
  t.Field("endConditionsSet", &GameState::endConditionsSet);
  t.Field("availableDisasters", &GameState::availableDisasters);
  t.Field("massPlantTrees", &GameState::massPlantTrees);
  t.Field("tileStatistics", &GameState::tileStatistics);
  t.Field("setpieceDisaster", &GameState::setpieceDisaster);
  t.Field("setpieceDisasterCharge", &GameState::setpieceDisasterCharge);
}

REGISTER_TYPE(GameState)

REFLECT_INSTANTIATE(GameState)
