/*
 * Lets a city be edited by mouse and keyboard, then stored, rebuilt in place or reopened through a
 * scene reload. Update turns input into calls, and the mouse rays decide whether a click means a
 * building or a terrain tile. The world, building, fluid, road and defense services are reached
 * through editorController and checked for null, so a missing one skips its part of the work.
 * Loading is a routine spread over frames: it resets the city, waits, then refills the services in
 * a fixed order.
 */
#include "control/devtools/CustomCityAuthoring.h"

#include <algorithm>

#include "control/editor/EditorController.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/records/IObstacle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "play/records/CustomCityStore.h"
#include "play/records/IGameState.h"
#include "toolkit/app/SceneLoaders.h"
#include "water/glue/FluidManager.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/BuildingPainter.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/generation/BuildingTemplateManager.h"
#include "world/generation/CityGenerator.h"
#include "world/generation/CustomCityDefinition.h"
#include "world/roads/RoadManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

// Casts against a single layer, so a ray for terrain passes through buildings and the other way
// round. False without a main camera or a hit; `hit` is meaningful only on true.
bool AuthoringMouseRay(Constants::Layers layer, RaycastHit& hit) {
  Camera* camera = Camera::main();
  if (!camera) return false;
  const Ray ray = camera->ScreenPointToRay(Input::mousePosition());
  return Physics::Raycast(ray, hit, CustomCityAuthoring::RayLength, Constants::LayerMasks::Get(layer).value,
                          QueryTriggerInteraction::Ignore);
}

}  // namespace

void CustomCityAuthoring::Update() {
  if (Input::GetKeyDown(KeyCode::R)) Randomize();
  if (Input::GetKeyDown(saveKey)) SaveAuthored();
  if (Input::GetKeyDown(loadKey)) LoadAuthored();
  if (Input::GetKeyDown(reloadKey)) ReloadAuthored();
  // The keys above work without the button; just the mouse edits below need it held.
  if (!Input::GetKey(modifyBuildingsButton)) return;
  EditorController* editor = editorController.Get();
  City::BuildingManager* buildings = editor ? editor->buildingManager.Get() : nullptr;
  if (!buildings) return;
  if (Input::GetMouseButtonDown(0)) {
    City::SimpleBuildingBehaviour* building = nullptr;
    City::MapTile tile;
    // Buildings are tried first: the terrain ray ignores them, so asking it first would build on
    // the ground behind a building the user meant to remove.
    if (TryRaycastBuilding(building)) {
      RemoveBuilding(*building);
    } else if (TryRaycastTerrain(tile)) {
      buildings->ConstructBuildingInTile(tile.x, tile.y, buildingIndex, buildingDirection, buildingHeight,
                                         City::BuildingConstructionState::Complete, true, false);
    }
  }
  if (Input::GetMouseButtonDown(1)) {
    City::SimpleBuildingBehaviour* building = nullptr;
    if (TryRaycastBuilding(building)) RepaintBuilding(*building);
  }
}

void CustomCityAuthoring::OnValidate() {
  if (buildingHeightRange.min > buildingHeightRange.max)
    Log::Error("{0}: CustomCityAuthoring.buildingHeightRange {1}..{2} is reversed", name(), buildingHeightRange.min,
               buildingHeightRange.max);
}

// The upper bound of Random::Range is exclusive: types come out as 0 to 5, and a height range of
// 1..15 is drawn as Range(1, 16). minmax puts a reversed range in order, which OnValidate only
// reports. The cast needs the four directions to be numbered 0 to 3.
void CustomCityAuthoring::Randomize() {
  buildingIndex = Random::Range(0, BuildingTypeCount);
  const auto [low, high] = std::minmax(buildingHeightRange.min, buildingHeightRange.max);
  buildingHeight = Random::Range(low, high + 1);
  buildingDirection = static_cast<Direction>(Random::Range(0, 4));
}

// The collider may sit on a child, so the behaviour is sought up through its parents. A hit on the
// building layer without one counts as a miss, and `building` is then null.
bool CustomCityAuthoring::TryRaycastBuilding(City::SimpleBuildingBehaviour*& building) const {
  building = nullptr;
  RaycastHit hit;
  if (!AuthoringMouseRay(Constants::Layers::Building, hit) || !hit.collider) return false;
  building = hit.collider->gameObject()->GetComponentInParent<City::SimpleBuildingBehaviour>();
  return building != nullptr;
}

bool CustomCityAuthoring::TryRaycastTerrain(City::MapTile& tile) const {
  // The tile given back on failure; it can also be a real tile, so callers must go by the return
  // value.
  tile = City::MapTile(0, 0);
  const EditorController* editor = editorController.Get();
  const City::WorldBehaviour* world = editor ? editor->world.Get() : nullptr;
  RaycastHit hit;
  if (!world || !AuthoringMouseRay(Constants::Layers::Terrain, hit)) return false;
  tile = world->GetTileFromWorldPosition(hit.point);
  return true;
}

void CustomCityAuthoring::RemoveBuilding(City::SimpleBuildingBehaviour& building) {
  EditorController* editor = editorController.Get();
  if (!editor) return;
  // A cast across to another base: it gives null for a plain building, which then skips the
  // registry.
  if (auto* defense = dynamic_cast<IObstacle*>(&building))
    if (ObstacleManager* obstacles = editor->obstacleManager.Get()) obstacles->Remove(*defense);
  if (City::BuildingManager* buildings = editor->buildingManager.Get()) buildings->RemoveBuilding(building, true);
}

void CustomCityAuthoring::RepaintBuilding(City::SimpleBuildingBehaviour& building) {
  auto* renderer = building.GetComponent<Renderer>();
  const EditorController* editor = editorController.Get();
  const City::BuildingManager* buildings = editor ? editor->buildingManager.Get() : nullptr;
  City::BuildingPainter* painter = buildings ? buildings->painter.Get() : nullptr;
  if (!renderer || !painter || painter->textures.empty()) return;
  const int count = static_cast<int>(painter->textures.size());
  int& index = building.instanceData.textureIndex;
  // Steps on and wraps: with 4 textures, 2 becomes 3 and 3 becomes 0. An index already past the
  // end also returns to 0. The reference writes into the building's own instance data, which Paint
  // is then given.
  index = index + 1 >= count ? 0 : index + 1;
  painter->Paint(*renderer, building.instanceData);
}

void CustomCityAuthoring::Save(int level, int city, bool includeFluidSnapshot) {
  ICustomCityStore* store = dataset.Get();
  if (!store) {
    Log::Error("{0}: CustomCityAuthoring.dataset names no hand-made city store: nothing was saved", name());
    return;
  }
  SaveFlags flags =
      SaveFlags::Terrain | SaveFlags::Buildings | SaveFlags::CityGenerationData | SaveFlags::SupplementaryData;
  if (includeFluidSnapshot) flags = flags | SaveFlags::Fluid;
  // Success is logged only when the store reports it.
  if (store->Save(level, city, flags)) Log::Info("Saved {0}", city);
}

// A stopped load can leave a partly filled scene; the new sequence starts with a reset, so it does
// not build on those remains.
void CustomCityAuthoring::SoftLoad(int level, int city) {
  if (load_.IsRunning()) StopRoutine(load_);
  load_ = StartRoutine(LoadCitySequence(level, city));
}

Routine CustomCityAuthoring::LoadCitySequence(int level, int city) {
  // Handles rather than pointers are kept across the waits, because the editor or the fluid
  // manager may be destroyed in between; each is resolved again after a wait.
  Handle<EditorController> editorHandle = editorController;
  if (EditorController* editor = editorHandle.Get()) editor->ResetCity(true);
  co_await NextFrame();
  EditorController* editor = editorHandle.Get();
  const ICustomCityStore* store = dataset.Get();
  CustomCityDefinition definition;
  // The reset has already happened here, so a level and city without an entry leave the scene
  // reset and unfilled.
  if (!editor || !store || !store->TryGet(level, city, definition)) co_return;
  Handle<FluidManager> fluids = editor->fluidManager;
  if (City::WorldBehaviour* world = editor->world.Get()) world->Load(definition.worldData, definition.folder);
  if (FluidManager* f = fluids.Get()) {
    f->Clear();
    // Loading or filling before the clear is done would mix with it. The handle is captured by
    // value, and a fluid manager that disappears ends the wait.
    co_await WaitWhile([fluids] { return fluids.Get() && fluids.Get()->AwaitingFluidClear(); });
  }
  editor = editorHandle.Get();
  if (!editor) co_return;
  if (FluidManager* f = fluids.Get()) {
    // A city stored without a fluid snapshot is filled afresh instead.
    if (definition.hydrixSnapshot)
      f->Load(*definition.hydrixSnapshot);
    else
      f->Fill();
  }
  if (City::BuildingManager* b = editor->buildingManager.Get())
    b->Load(definition.buildingInstances, definition.folder);
  if (City::CityGenerator* g = editor->cityGenerator.Get()) g->Load(definition.cityGenerationData);
  const City::SupplementaryData& extra = definition.supplementaryData;
  if (IGameState* state = gameState.Get())
    state->SetEnvironmentalConditions(static_cast<int>(extra.environmentalConditions));
  ObstacleManager* obstacles = editor->obstacleManager.Get();
  // The packets go into fields because the calls that use them, Respawn and
  // DistributeObstaclesSequence, take no arguments; they must be set before those run.
  if (obstacles) obstacles->obstaclePacket = extra.obstaclePacket;
  City::BuildingTemplateManager* landmarks = editor->buildingTemplateManager.Get();
  if (landmarks) landmarks->packetsToLoad = extra.landmarkPacket;
  if (City::RoadManager* roads = editor->roadManager.Get()) roads->Build();
  if (landmarks) landmarks->Respawn();
  // The defenses are placed over the next frames; the load does not wait.
  if (obstacles && extra.obstaclePacket && !extra.obstaclePacket->empty())
    StartRoutine(obstacles->DistributeObstaclesSequence());
  editor->FlashScreen();
}

// Arcade, daily challenge and sandbox have fixed slots that replace the arguments; other modes,
// such as story mode with level 1 and city 1, use them as given. The choice is handed on through
// SaveState, so it is written before the reload.
void CustomCityAuthoring::ReloadScene(GameMode mode, int level, int city) {
  switch (mode) {
    case GameMode::ArcadeMode:
      level = Constants::ArcadeLevel;
      city = Constants::TempCity;
      break;
    case GameMode::DailyChallengeMode:
      level = Constants::DailyChallengeLevel;
      city = Constants::TempCity;
      break;
    case GameMode::SandboxMode:
      level = Constants::SandboxLevel;
      city = Constants::SandboxCity;
      break;
    default: break;
  }
  SaveState::SetLevel(level);
  SaveState::SetCity(city);
  ReloadActiveScene();
}

void CustomCityAuthoring::ReloadActiveScene() { SceneHelpers::ReloadCurrentScene(0); }

void CustomCityAuthoring::DescribeType(Reflect::TypeBuilder<CustomCityAuthoring>& t) {
  t.Base<Component>();
  t.Field("gameState", &CustomCityAuthoring::gameState);
  t.Field("editorController", &CustomCityAuthoring::editorController);
  t.Field("dataset", &CustomCityAuthoring::dataset);
  t.Field("modifyBuildingsButton", &CustomCityAuthoring::modifyBuildingsButton);
  t.Field("buildingHeightRange", &CustomCityAuthoring::buildingHeightRange);
  t.Field("buildingIndex", &CustomCityAuthoring::buildingIndex);
  t.Field("buildingHeight", &CustomCityAuthoring::buildingHeight);
  t.Field("buildingDirection", &CustomCityAuthoring::buildingDirection);
  t.Field("mode", &CustomCityAuthoring::mode);
  t.Field("level", &CustomCityAuthoring::level);
  t.Field("city", &CustomCityAuthoring::city);
  t.Field("includeFluidSnapshot", &CustomCityAuthoring::includeFluidSnapshot);
  t.Field("saveKey", &CustomCityAuthoring::saveKey);
  t.Field("loadKey", &CustomCityAuthoring::loadKey);
  t.Field("reloadKey", &CustomCityAuthoring::reloadKey);
  // The wrappers without parameters are registered, since Save, SoftLoad and ReloadScene need
  // arguments.
  t.Method("Randomize", &CustomCityAuthoring::Randomize);
  t.Method("SaveAuthored", &CustomCityAuthoring::SaveAuthored);
  t.Method("LoadAuthored", &CustomCityAuthoring::LoadAuthored);
  t.Method("ReloadAuthored", &CustomCityAuthoring::ReloadAuthored);
}

REGISTER_TYPE(CustomCityAuthoring)
