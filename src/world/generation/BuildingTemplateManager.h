#pragma once
// Landmarks: unique buildings placed by hand (the editor's landmark tool,
// hand-made cities) rather than by the city generator. One template per
// landmark type; a landmark is placed on a footprint of tiles as a scene
// building, joined to the roads unless it is an empty lot or moves about,
// kept with its type, turned into a packet for saving and spawned again
// from the packets at level start.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/VectorInt.h"
#include "foundation/binding/RunTimeState.h"
#include "foundation/rules/Enumerations.h"
#include "world/buildings/LaterServices.h"
#include "world/generation/LandmarkPacket.h"
#include "world/records/MapTile.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class BuildingManager;
class RoadManager;
class SimpleBuildingBehaviour;
class WorldBehaviour;

class BuildingTemplateManager : public Component, public ILandmarkRegistry {
 public:
  struct Template {
    LandmarkType type = LandmarkType::None;
    Handle<GameObject> object;
    static void DescribeType(Reflect::TypeBuilder<Template>& t);
  };

  // --- Authored ---
  // Authored as [{"type": "CargoShip", "object": "LandmarkCargoShip"}, ...].
  std::vector<Template> templates;
  Handle<WorldBehaviour> world;
  Handle<BuildingManager> buildingManager;
  Handle<RoadManager> roadManager;

  // --- State ---
  std::optional<std::vector<LandmarkPacket>> packetsToLoad;

  const GameObject* GetTemplate(LandmarkType type) const;
  bool IsValidLocation(LandmarkType type, MapTile tile, Vector2Int dimensions) const;
  // False for a type without a template.
  bool IsNonStationary(LandmarkType type) const;
  // Places a landmark, inactive: the caller activates it.
  bool TrySpawn(LandmarkType type, MapTile tile, GameObject*& object, Direction direction);
  // Spawns the packets to load once (empty lots are never respawned).
  void Respawn();
  void Load(std::vector<LandmarkPacket> packets) { packetsToLoad = std::move(packets); }
  bool TryGenerateLandmarkPacket(std::vector<LandmarkPacket>& packets) const;
  void Unregister(SimpleBuildingBehaviour& building) override;
  LandmarkType GetLandmarkType(const SimpleBuildingBehaviour& building) const;
  int LandmarkCount() const { return static_cast<int>(instances_->size()); }

  static void DescribeType(Reflect::TypeBuilder<BuildingTemplateManager>& t);

 private:
  RunTimeState<std::vector<std::pair<Handle<SimpleBuildingBehaviour>, LandmarkType>>> instances_;
};

}  // namespace City
