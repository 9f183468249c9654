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
#include <vector>

#include "disasters/kinds/TileDefenses.h"
#include "disasters/records/IObstacle.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "world/props/PropServices.h"
#include "world/records/MapTile.h"

class Disaster;
class DisasterManager;
struct ObstaclePacket;

namespace City {
class BuildingManager;
class WorldBehaviour;
}  // namespace City

class ObstacleManager : public Component, public ITileDefenses, public City::IObstacleQueries {
 public:
  // Height up to which a footprint must be free of physical obstructions.
  static constexpr float ObstructionHeight = 10.0f;

  Handle<City::WorldBehaviour> world;
  Handle<City::BuildingManager> buildingManager;
  Handle<DisasterManager> disasterManager;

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

  // Hands a new disaster to the closest working defense of its type.
  void RouteDisaster(Disaster* disaster);

  static void DescribeType(Reflect::TypeBuilder<ObstacleManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  City::WorldBehaviour* World() const;
  City::BuildingManager* Buildings() const;
  DisasterManager* Disasters() const;

  std::map<::DisasterType, std::vector<Handle<IObstacle>>> obstacleInstances_;
  Handle<City::IMegastructure> megastructure_;
  Handle<DisasterManager> routedFrom_;
  EventToken routeToken_{};
};
