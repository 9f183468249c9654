// The level's start sequence: the city's name, the city itself (hand-made,
// saved or generated), its roads, landmarks, growth and defenses, the
// level's conditions, the first tile counts and the objective's end
// conditions, then the water. Each wait resumes on a later frame.
#include <algorithm>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/wind/WindState.h"
#include "engine/io/Log.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/Counter.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"
#include "play/objectives/ObjectiveManager.h"
#include "play/state/GameState.h"
#include "water/glue/FluidManager.h"
#include "water/hydrix/HydrixSimulation.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/BuildingTemplateManager.h"
#include "world/generation/CityGenerator.h"
#include "world/roads/RoadManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
// Caps the generation loop in LoadCity: once 1000 maps have been made, the last one is kept even
// if it has too few buildings.
constexpr int kStartMaxAttempts = 1000;
// Going past this count only logs a warning: 10 attempts stay silent, 11 are reported.
constexpr int kStartPreferredAttempts = 10;
}  // namespace

void GameState::Start() { StartRoutine(StartSequence()); }

void GameState::NameCity(int level, int city) {
  // Levels above 0 take the name from the region's dataset, where cities count from 1, so city 1
  // reads cityDetails[0]. Other levels read it from the save. When a lookup fails, cityName keeps
  // its earlier value and the level still starts.
  if (level > 0) {
    try {
      const CustomMapDefinition& region = customMapDataset.Get(static_cast<CustomMap>(level));
      if (city >= 1 && city <= static_cast<int>(region.cityDetails.size()))
        cityName = region.cityDetails[city - 1].name;
      else
        Log::Error("{0}: the region of level {1} has no city {2}: the city has no name", customMapFile, level, city);
    } catch (const std::out_of_range& e) {
      Log::Error("{0}: {1}: the city has no name", customMapFile, e.what());
    }
    return;
  }
  CityDetails details;
  if (SaveState::TryLoad(details, city, level))
    cityName = details.name;
  else
    Log::Warning("Failed to load city {0} details", city);
}

Routine GameState::StartSequence() {
  const int level = SaveState::Level();
  const int city = SaveState::City();
  NameCity(level, city);
  City::WorldBehaviour* w = World();
  City::BuildingManager* b = Buildings();
  City::CityGenerator* g = Generator();
  if (!w || !b || !g) {
    Log::Error("{0}: GameState needs world, buildingManager and cityGenerator: the level does not start", name());
    co_return;
  }
  // LoadCity sets this through a reference when it has asked for a scene reload. The rest of the
  // sequence must then be skipped, or it would go on building in a scene that is being replaced.
  bool ended = false;
  co_await LoadCity(level, city, ended);
  if (ended) co_return;

  if (City::RoadManager* roads = g->roadManager.Get()) roads->Build();
  if (City::BuildingTemplateManager* l = Landmarks()) l->Respawn();
  g->StartGrowing();
  if (ObstacleManager* o = Obstacles()) {
    const RoutineHandle distribution = StartRoutine(o->DistributeObstaclesSequence());
    co_await WaitWhile([distribution] { return distribution.IsRunning(); });
  }

  // This comes before the end conditions are calculated because rain takes fire out of the tasks
  // in levelConfiguration.
  ApplyEnvironmentalConditions();
  // Counted directly, because the change handlers set up in OnEnable mark nothing stale until
  // cityGenerationComplete is true. The objective's end conditions come after this first count.
  RecalculateTileStatistics(TileStatistics::Type::Everything);
  if (ObjectiveManager* objective = objectiveManager.Get())
    objective->CalculateEndConditions();
  else
    Log::Error("{0}: no objective manager: end conditions are not calculated", name());
  endConditionsSet.SetValue(true);
  // From here on, edits to terrain and buildings ask for recounts, and IsCityReady answers true.
  cityGenerationComplete = true;

  FluidManager* f = Fluids();
  if (f) {
    f->Refresh();
    // OnInitialized is held back until the water has refreshed. Without a fluid manager it is
    // raised with no wait.
    co_await WaitWhile([f] { return f->AwaitingRefresh(); });
    if (HYDRIX::HydrixSimulation* sim = f->hydrixSimulation.Get()) sim->SetSimulating(true);
  }
  OnInitialized.Invoke();
  Counter::Increment(levelConfiguration.city.objective);
}

Routine GameState::LoadCity(int level, int city, bool& ended) {
  City::WorldBehaviour* w = World();
  City::BuildingManager* b = Buildings();
  City::CityGenerator* g = Generator();
  FluidManager* f = Fluids();

  CustomCityDefinition handMade;
  // Sources are tried in a fixed order: a hand-made city wins over a saved one, and a new one is
  // generated when neither exists.
  if (customCityDataset.TryGet(level, city, handMade)) {
    w->Load(handMade.worldData, handMade.folder + "/WorldData.xml");
    if (f) {
      f->Clear();
      co_await WaitWhile([f] { return f->AwaitingFluidClear(); });
      // Fill is the fallback both for a city without a snapshot and for a snapshot that fails to
      // load.
      if (!(handMade.hydrixSnapshot && f->Load(*handMade.hydrixSnapshot))) f->Fill();
    }
    b->Load(handMade.buildingInstances, handMade.folder + "/Buildings.xml");
    g->Load(handMade.cityGenerationData);
    // Its defense level and growth switch stay the level's.
    const City::SupplementaryData& extra = handMade.supplementaryData;
    // These settings replace what ApplySupplementaryData set in Awake. They must be in place
    // before StartSequence respawns landmarks, distributes obstacles and applies the conditions.
    environmentalConditions = extra.environmentalConditions;
    if (ObstacleManager* o = Obstacles()) o->obstaclePacket = extra.obstaclePacket;
    if (City::BuildingTemplateManager* l = Landmarks()) l->packetsToLoad = extra.landmarkPacket;
    co_return;
  }

  if (City::BuildingManager::HasSaveData(city, level)) {
    const int savedLevel = std::clamp(level, 0, 5);
    w->Load(city, savedLevel);
    if (f) {
      f->Clear();
      co_await WaitWhile([f] { return f->AwaitingFluidClear(); });
    }
    b->Load(city, savedLevel);
    g->Load(city, savedLevel);
    if (f && !f->Load(city, savedLevel)) f->Fill();
    Log::Warning("City {0}-{1} loaded from save data", level, city);
    co_return;
  }

  int attempts = 0;
  // The first attempt uses the scene as it stands. Each later one first clears the rejected
  // buildings, stops the generator's routines and lets a frame pass. Passing 0 to MapMeetsCriteria
  // derives the minimum from the city number, so city 3 needs 2 * 3 + 25 = 31 buildings.
  do {
    if (attempts >= 1) {
      b->Restart();
      g->StopAllRoutines();
      g->StopGrowing();
      co_await NextFrame();
    }
    w->Generate(true, true);
    g->GenerateCity(Vector2(), true);
    ++attempts;
  } while (!MapMeetsCriteria(city, 0) && attempts < kStartMaxAttempts);
  if (attempts > kStartPreferredAttempts) Log::Warning("iteration count {0} exceeded preferred limits", attempts);
  // Saved before the reload check, so the accepted city is written even when the scene is about to
  // be replaced.
  SaveCity(city, level, Constants::DefaultSaveFlags);
  if (ReloadAfterGeneration(gameMode)) {
    ended = true;
    ReloadScene();
    co_return;
  }
  if (f) {
    f->Clear();
    co_await WaitWhile([f] { return f->AwaitingFluidClear(); });
    f->Fill();
  }
}

void GameState::ApplyEnvironmentalConditions() {
  // The conditions are flags, so rain and wind can both apply to one level.
  if ((environmentalConditions & EnvironmentalConditions::Rain) != EnvironmentalConditions::None) {
    if (DisasterManager* d = Disasters()) d->environmentalRain = true;
    RemoveFireDamage(levelConfiguration.city);
  }
  if ((environmentalConditions & EnvironmentalConditions::Wind) != EnvironmentalConditions::None) {
    if (WindState* wind = DependencyLocator::Locate<WindState>().Get()) wind->windSpeed = 2.0f;
  }
}
