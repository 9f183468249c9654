#pragma once
// The play scene's defense registry: every defense of the level, one list
// per DisasterType in order of registration. It answers the closest-defense
// questions, finds the rod standing on a tile, checks placements, and hands
// each newly spawned disaster to the closest working defense of its type,
// at any distance (the defense itself decides whether it concerns it).
//
// Entries are handles: a defense destroyed without removing itself reads as
// missing and is skipped, as is any whose integrity is gone.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "disasters/kinds/TileDefenses.h"
#include "disasters/records/IObstacle.h"
#include "disasters/records/MegastructureType.h"
#include "disasters/records/ObstaclePacket.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/VectorInt.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "play/records/ObstacleConfiguration.h"
#include "world/props/PropServices.h"
#include "world/records/MapTile.h"
#include "engine/reflect/ReflectExtern.h"

class Disaster;
class DisasterManager;
class Routine;

namespace City {
class BuildingManager;
class CityGenerator;
class RoadManager;
class SimpleBuildingBehaviour;
class WorldBehaviour;
}  // namespace City

// A megastructure placement that waits for its ground to be levelled.
struct MegastructureDefinition {
  MegastructureType type = MegastructureType::None;
  City::MapTile tile;  // the footprint's first corner
  Handle<GameObject> templateObject;
  int width = 1;
  int length = 1;
};

class ObstacleManager : public Component, public ITileDefenses, public City::IObstacleQueries {
 public:
  // Height up to which a footprint must be free of physical obstructions.
  static constexpr float ObstructionHeight = 10.0f;

  AuthoredDictionary<::DisasterType, Handle<GameObject>> obstacleTemplates;
  AuthoredDictionary<MegastructureType, Handle<GameObject>> megastructureTemplates;
  Handle<City::WorldBehaviour> world;
  Handle<City::BuildingManager> buildingManager;
  Handle<City::CityGenerator> cityGenerator;
  Handle<City::RoadManager> roadManager;
  Handle<DisasterManager> disasterManager;

  // Set by the level start.
  ObstacleConfiguration obstacles;
  MegastructureType megastructure = MegastructureType::None;
  // Preset defenses of a hand-made, sandbox or saved city; they replace the
  // counts.
  std::optional<std::vector<ObstaclePacket>> obstaclePacket;
  // Set while the megastructure waits for its ground to be levelled.
  bool waitingOnTerraform = false;

  Event<> OnFinishedDistributingObstacles;
  Event<IObstacle*> OnObstacleRemoved;

  ObstacleManager();

  void Register(IObstacle& item);
  // Takes it out of its type's list, then tells the listeners.
  void Remove(IObstacle& item);
  // The live list; callers must not change it.
  const std::vector<Handle<IObstacle>>& GetObstacles(::DisasterType type) const;
  int GetObstacleCount(::DisasterType type) const { return static_cast<int>(GetObstacles(type).size()); }
  // Type by type in DisasterType order; with `excludeNonDamaging`, types
  // whose disaster does no damage (the trees) are left out.
  std::vector<IObstacle*> GetAllObstacles(bool excludeNonDamaging) const;

  // The closest standing defense of the type by horizontal distance; with
  // `checkInfluenceRadius` only those strictly inside their radius, with
  // `excludeDisabled` only working ones. Ties go to the earlier registered.
  IObstacle* GetClosest(::DisasterType type, const Vector3& position, bool checkInfluenceRadius,
                        bool excludeDisabled) const;

  // The first standing lightning rod on the tile.
  City::IDamageable* GetNonBuildingObstacleInTile(City::MapTile tile) const override;
  bool HasNonBuildingObstacleInTile(City::MapTile tile) const override;

  // The editor's placement check of a defense of the type with its
  // footprint's first tile here; `width` by `length` is the footprint of the
  // type's template.
  bool IsValidLocation(::DisasterType type, City::MapTile tile, int width, int length) const;
  // The same with the footprint of the type's template.
  bool IsValidLocation(::DisasterType type, City::MapTile tile) const;

  // --- Templates and spawning ---
  bool HasObstacle(::DisasterType type) const { return obstacleTemplates.ContainsKey(type); }
  GameObject* GetObstacleTemplate(::DisasterType type) const;
  GameObject* GetMegastructureTemplate(MegastructureType type) const;
  // The footprint of a template's building; 1 by 1 without one.
  static Vector2Int TemplateFootprint(const GameObject& templateObject);

  // One building-sized defense at the tile, registered and counted; its
  // ground bulldozed (not the turbine's or the water tower's) and, when
  // asked, its road built (not the turbine's, launcher's or tower's). Null,
  // with an error, when the type has no usable template.
  GameObject* SpawnObstacle(::DisasterType type, City::MapTile tile, bool activate, bool connectToRoadNetwork);
  // A rod on the building's roof over the tile (its position key's tile in
  // the first form), fitted to its height.
  GameObject* SpawnLightningRod(City::SimpleBuildingBehaviour& building, bool activate);
  GameObject* SpawnLightningRod(City::SimpleBuildingBehaviour& building, City::MapTile tile, bool activate);
  // At the tile when the editor's check allows it.
  bool TrySpawnObstacle(::DisasterType type, City::MapTile tile, GameObject*& instance, bool activate,
                        bool connectToRoadNetwork);
  // Where the searches find a place first.
  bool TrySpawnObstacle(::DisasterType type, GameObject*& instance, bool activate, bool connectToRoadNetwork);
  // `count` defenses of the type; 0 or less: the level's count for it.
  void DistributeObstacles(::DisasterType type, int count, bool activate, bool connectToRoadNetwork);
  // The rod search: complete buildings that no rod covers yet, drawn at
  // random, each handed to `place` before the next draw. Returns how many.
  int PlaceLightningRods(int count, const std::function<void(City::SimpleBuildingBehaviour&)>& place) const;

  // The level-start placement: the megastructure, then the preset packets
  // or else the level's counts, then the event and the counters.
  Routine DistributeObstaclesSequence();

  // --- The megastructure ---
  // Places it; true when it had to force the map's centre, whose levelled
  // ground it then waits for (the definition tells what to spawn there).
  bool PlaceAndTrySpawnMegastructure(MegastructureType type, MegastructureDefinition& definition);
  GameObject* SpawnMegastructure(MegastructureType type, City::MapTile tile, GameObject& templateObject, int width,
                                 int length);
  GameObject* SpawnMegastructure(const MegastructureDefinition& d);

  // Spawned by this manager in the level: all but rods, and rods.
  int BuildingCount() const;
  int AccessoryCount() const;
  int SpawnCount(::DisasterType type) const;

  // Candidates a single defense's ring search may try.
  static constexpr int MaxIterations = 10000;

  // The ring search for `count` building-sized defenses of the type with a
  // `width` by `length` footprint, around `core` (tile units): rings spaced
  // by the footprint size, each from a random angle. Each tile found is
  // handed to `place` before the next search, so later searches see the
  // defense placed there. A defense without a place is logged and skipped.
  // Returns how many were placed.
  int PlaceObstacles(::DisasterType type, int count, int width, int length, const Vector2& core,
                     const std::function<void(City::MapTile)>& place) const;
  // Whether the ring search takes the tile: on the map with a margin of 2,
  // flat and dry (the turbine: its mast tile only), free of buildings and
  // obstructions, and no defense of the type covers it.
  bool IsPlaceable(::DisasterType type, City::MapTile tile, int width, int length) const;

  // The standing defenses as preset packets for a saved city, by type then
  // registration: a building defense by its position key, a rod by the key
  // of its tile; anything else is left out. True when any was written.
  bool TryGenerateObstaclePacket(std::vector<ObstaclePacket>& packets) const;

  City::IMegastructure* Megastructure() const override { return megastructure_.Get(); }
  void SetMegastructure(City::IMegastructure* m) { megastructure_ = m; }
  GameObject* MegastructureObject() const { return megastructureObject_.Get(); }

  // Hands a new disaster to the closest working defense of its type.
  void RouteDisaster(Disaster* disaster);

  static void DescribeType(Reflect::TypeBuilder<ObstacleManager>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  City::WorldBehaviour* World() const;
  City::BuildingManager* Buildings() const;
  City::CityGenerator* Generator() const;
  City::RoadManager* Roads() const;
  DisasterManager* Disasters() const;

  // Rings around `centre` (tile units) spaced by `stepSize`, each from a
  // random angle, up to MaxIterations candidates: the first tile `take`
  // accepts, and the point it came from.
  std::optional<City::MapTile> RingSearch(const Vector2& centre, int stepSize,
                                          const std::function<bool(City::MapTile)>& take, int& iterationCount,
                                          Vector2* point = nullptr) const;
  // Why the preset packet cannot be placed, or empty.
  std::string PacketProblem(const ObstaclePacket& packet) const;
  void SpawnPackets(const std::vector<ObstaclePacket>& packets);
  void HandleWorldEdited(bool terrainAffected);
  bool IsMegastructureGroundReady() const;

  std::map<::DisasterType, int> obstacleSpawnCount_;
  std::optional<MegastructureDefinition> pending_;
  Handle<GameObject> megastructureObject_;
  Handle<City::WorldBehaviour> editedFrom_;
  EventToken editToken_{};

  std::map<::DisasterType, std::vector<Handle<IObstacle>>> obstacleInstances_;
  Handle<City::IMegastructure> megastructure_;
  Handle<DisasterManager> routedFrom_;
  EventToken routeToken_{};
};

REFLECT_EXTERN(ObstacleManager)
