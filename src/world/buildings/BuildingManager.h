#pragma once
// The play scene's registry of buildings. It turns saved records into city
// buildings on the tile grid, knows which building covers which tile,
// answers placement questions, announces every building that leaves
// (OnBuildingRemoved, then OnBuildingsChanged), scales damage to buildings
// by the defense level, runs the once-a-second maintenance pass and saves
// and loads the city's buildings per city and level ("{city}_City.
// BuildingInstance[]", "..._{level}").
//
// Tables: the key map (record origin tile key -> city building, in
// insertion order, which is the order of saved records and of the
// maintenance pass), the tile map (every covered tile -> its building) and
// the scene buildings in order of registration. Footprints never overlap,
// and a building removes only the tile entries that are its own.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/LayerMask.h"
#include "engine/math/VectorInt.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/binding/Observables.h"
#include "foundation/binding/RunTimeState.h"
#include "foundation/records/Direction.h"
#include "world/buildings/SimpleBuildingType.h"
#include "world/records/BuildingInstance.h"
#include "world/records/MapTile.h"

class EffectManager;
class IFireService;
class Routine;
class Transform;

namespace City {

class BuildingPainter;
class ICraneService;
class SimpleBuildingBehaviour;
class WorldBehaviour;

class BuildingManager : public Component {
 public:
  static constexpr float Modifier = 0.18f;

  // --- Authored ---
  Handle<WorldBehaviour> world;
  // Services found in the scene when not set.
  Handle<IFireService> disasterManager;
  Handle<::EffectManager> effectManager;
  Handle<BuildingPainter> painter;
  Handle<ICraneService> propManager;
  Handle<GameObject> instanceParent;
  // Authored as the names of the type files ("buildingTypes": ["House1x1", ...]).
  std::vector<SimpleBuildingType> buildingTypes;
  bool addRigidbodies = true;
  // Maintenance.
  bool doCalculations = true;
  float iterationTime = 1.0f;
  bool destroyBuildingsThatMove = true;
  float movementLimit = 0.02f;
  float rotationLimit = 2.0f;
  bool recoverDamage = true;
  float recoverDamageWaitTime = 5.0f;
  float recoverDamageAmount = 2.5f;
  float craneChance = 0.1f;
  int maxCraneCount = 5;
  float craneSeparation = 8.0f;
  LayerMask layerMask;
  Int defenseLevel{0};

  Event<> OnBuildingsChanged;
  Event<SimpleBuildingBehaviour*> OnBuildingRemoved;

  // --- Views ---
  int BuildingCount() const { return static_cast<int>(buildings_->order.size()); }
  std::vector<SimpleBuildingBehaviour*> Buildings() const;
  std::vector<SimpleBuildingBehaviour*> AllBuildings() const;
  const std::vector<Handle<SimpleBuildingBehaviour>>& SceneBuildings() const { return *sceneBuildings_; }
  float DamageModifier() const { return 1.0f - Modifier * static_cast<float>(defenseLevel.Value()); }
  void InvokeBuildingsChangedEvent() { OnBuildingsChanged.Invoke(); }

  // --- Services (the field, else the scene's; null when there is none) ---
  IFireService* FireService() const;
  ::EffectManager* Effects() const;
  ICraneService* Cranes() const;

  // --- Placement ---
  virtual SimpleBuildingBehaviour* ConstructBuildingInTile(int x, int y, int buildingIndex, Direction direction,
                                                           int height, BuildingConstructionState constructionState,
                                                           bool bulldozeArea, bool treeEffects);
  // No placement check. An unknown or unusable type logs an error and makes
  // nothing.
  SimpleBuildingBehaviour* InstantiateBuilding(int x, int y, BuildingInstance record);
  // tilesResults[tx - x][ty - y] tells each tile's verdict.
  bool IsBuildingPositionAllowed(int x, int y, int width, int length, std::vector<std::vector<bool>>& tilesResults,
                                 Direction direction, bool ignoreTrees, const TileTypeArea* area) const;
  bool IsBuildingPositionAllowed(int x, int y, Direction direction, const SimpleBuildingType& type,
                                 std::vector<std::vector<bool>>& tilesResults, bool ignoreTrees) const;
  bool IsBuildingPositionAllowed(int x, int y, Direction direction, const SimpleBuildingType& type,
                                 bool ignoreTrees) const;
  void RegisterBuilding(SimpleBuildingBehaviour& building);
  void RemoveBuilding(SimpleBuildingBehaviour& building, bool destroy);
  void ImplodeTrees(int xStart, int yStart, int xStop, int yStop);
  // One maintenance pass (the routine runs one every `iterationTime`): the
  // moved die, the dead are destroyed last first after the visit, the quiet
  // heal, and a crane may come.
  void PerformBuildingOperations();

  // --- Queries ---
  bool DoesTileHaveBuilding(int x, int y) const;
  bool DoesTileHaveBuilding(int key) const {
    const Handle<SimpleBuildingBehaviour>* entry = TileEntry(key);
    return entry && entry->IsAssigned();
  }
  bool DoesTileHaveBuilding(MapTile tile) const { return DoesTileHaveBuilding(tile.x, tile.y); }
  bool TryGetBuildingInTile(int key, SimpleBuildingBehaviour*& building) const;
  SimpleBuildingBehaviour* GetBuildingInTile(MapTile tile) const { return GetBuildingInTile(tile.x, tile.y); }
  SimpleBuildingBehaviour* GetBuildingInTile(int x, int y) const;
  SimpleBuildingBehaviour* GetBuildingByPositionKey(int key) const;
  bool IsAreaEmpty(MapTile tile, Vector2Int dimensions) const;
  bool IsAreaFreeOfObstructions(MapTile tile, Vector2Int dimensions, float height) const;
  Vector3 GetBuildingPositionFromTile(MapTile tile, Vector2Int dimensions) const;
  Vector3 GetBuildingPositionFromTile(MapTile tile, int width, int length) const;
  // (width, length) of the type, swapped for a turned direction.
  static Vector2Int Footprint(const SimpleBuildingType& type, Direction direction);

  // --- Persistence ---
  void Save(int city, int level) const;
  std::vector<BuildingInstance> GetBuildingInstances() const;
  void Load(int city, int level);
  // Records of a hand-made or saved city; `source` names them in errors.
  // A record with an unknown type, off the map or over another building is
  // skipped with an error naming the source and its index.
  void Load(const std::vector<BuildingInstance>& records, std::string_view source = "building instances");
  static bool HasSaveData(int city, int level);
  static void Delete(int city, int level);
  void Restart();
  void DestroySceneBuildings();

  // The authored type names.
  std::vector<std::string> BuildingTypeNames() const;
  void SetBuildingTypeNames(const std::vector<std::string>& names);

  static void DescribeType(Reflect::TypeBuilder<BuildingManager>& t);

 protected:
  void Awake() override;

 private:
  struct KeyMap {
    std::vector<std::pair<int, Handle<SimpleBuildingBehaviour>>> order;
    std::unordered_map<int, size_t> index;
    SimpleBuildingBehaviour* Find(int key) const;
    void Put(int key, SimpleBuildingBehaviour* building);
    bool Remove(int key, const SimpleBuildingBehaviour* onlyThis);
    void Clear() {
      order.clear();
      index.clear();
    }
  };

  Routine PerformBuildingOperationsSequence();
  Routine ImplodeTreesSequence(MapTile tile, float delay);
  void StartMaintenance();
  int TileKey(int x, int y) const;
  const Handle<SimpleBuildingBehaviour>* TileEntry(int key) const {
    return key >= 0 && static_cast<size_t>(key) < buildingTiles_->size() ? &(*buildingTiles_)[static_cast<size_t>(key)]
                                                                         : nullptr;
  }
  // The entry of a key, the array grown to hold it; null for a negative key.
  Handle<SimpleBuildingBehaviour>* TileEntryToSet(int key);
  // What a type's template holds that every copy of it is asked for, by
  // place in its component list (-1: none), remembered while the template
  // keeps the same components.
  struct TemplateParts {
    std::vector<ObjectId> layout;  // the template's components when this was taken
    Handle<SimpleBuildingBehaviour> behaviour;
    int collider = -1, body = -1;
  };
  const TemplateParts& PartsOf(int typeIndex, const GameObject& source);
  // The checks of the tiles of a placement at (x, y).
  struct TileRules;
  TileRules Rules(const WorldBehaviour& wb, int x, int y, Direction direction, bool ignoreTrees,
                  const TileTypeArea* area) const;
  int GridSize() const;  // N, the height-grid size
  // Why a record cannot be placed, or empty.
  std::string RecordProblem(const BuildingInstance& record) const;

  RunTimeState<KeyMap> buildings_;
  // The building on each tile, by tile key: a layout asks this of every
  // tile of every block, so it is an array rather than a hash map. An entry
  // may outlive its building (a destroyed handle); keys off the array hold
  // nothing.
  RunTimeState<std::vector<Handle<SimpleBuildingBehaviour>>> buildingTiles_;
  RunTimeState<std::vector<TemplateParts>> templateParts_;  // by type index
  RunTimeState<std::vector<Handle<SimpleBuildingBehaviour>>> sceneBuildings_;
  // Kept between passes, so that a pass does not allocate.
  RunTimeState<std::vector<Handle<SimpleBuildingBehaviour>>> removal_;
  RunTimeState<std::vector<std::pair<int, Handle<SimpleBuildingBehaviour>>>> visit_;
};

}  // namespace City

REFLECT_EXTERN(City::BuildingManager)
