#include "disasters/defenses/ObstacleManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/ObstacleBuilding.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/records/ObstaclePacket.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Helpers.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

float HorizontalDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

const std::vector<Handle<IObstacle>>& NoObstacles() {
  static const std::vector<Handle<IObstacle>> none;
  return none;
}

}  // namespace

ObstacleManager::ObstacleManager() {
  for (::DisasterType type : Reflect::EnumValues<::DisasterType>()) obstacleInstances_[type];
}

City::WorldBehaviour* ObstacleManager::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  return DependencyLocator::Locate<City::WorldBehaviour>().Get();
}

City::BuildingManager* ObstacleManager::Buildings() const {
  if (City::BuildingManager* b = buildingManager.Get()) return b;
  return DependencyLocator::Locate<City::BuildingManager>().Get();
}

DisasterManager* ObstacleManager::Disasters() const {
  if (DisasterManager* d = disasterManager.Get()) return d;
  return DependencyLocator::Locate<DisasterManager>().Get();
}

void ObstacleManager::OnEnable() {
  if (DisasterManager* d = Disasters()) {
    routedFrom_ = d;
    routeToken_ = d->OnDisasterSpawned.Add([this](Disaster* disaster) { RouteDisaster(disaster); });
  }
}

void ObstacleManager::OnDisable() {
  if (DisasterManager* d = routedFrom_.Get()) d->OnDisasterSpawned.Remove(routeToken_);
  routedFrom_ = nullptr;
}

void ObstacleManager::Register(IObstacle& item) { obstacleInstances_[item.DisasterType()].emplace_back(&item); }

void ObstacleManager::Remove(IObstacle& item) {
  auto& list = obstacleInstances_[item.DisasterType()];
  const auto it = std::find_if(list.begin(), list.end(), [&](const Handle<IObstacle>& h) { return h.Get() == &item; });
  if (it != list.end()) list.erase(it);
  OnObstacleRemoved.Invoke(&item);
}

const std::vector<Handle<IObstacle>>& ObstacleManager::GetObstacles(::DisasterType type) const {
  const auto it = obstacleInstances_.find(type);
  return it == obstacleInstances_.end() ? NoObstacles() : it->second;
}

std::vector<IObstacle*> ObstacleManager::GetAllObstacles(bool excludeNonDamaging) const {
  std::vector<IObstacle*> all;
  for (const auto& [type, list] : obstacleInstances_) {
    if (excludeNonDamaging && Helpers::GetDamageType(type) == DamageType::None) continue;
    for (const Handle<IObstacle>& h : list)
      if (IObstacle* o = h.Get()) all.push_back(o);
  }
  return all;
}

IObstacle* ObstacleManager::GetClosest(::DisasterType type, const Vector3& position, bool checkInfluenceRadius,
                                       bool excludeDisabled) const {
  IObstacle* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const Handle<IObstacle>& h : GetObstacles(type)) {
    IObstacle* o = h.Get();
    if (!o || o->Integrity() <= 0.0f) continue;
    const float d = HorizontalDistance(position, o->Position());
    if (d >= bestDistance) continue;
    if (checkInfluenceRadius && d >= o->InfluenceRadius()) continue;
    if (excludeDisabled && o->Disabled()) continue;
    best = o;
    bestDistance = d;
  }
  return best;
}

City::IDamageable* ObstacleManager::GetNonBuildingObstacleInTile(City::MapTile tile) const {
  const City::WorldBehaviour* w = World();
  if (!w) return nullptr;
  for (const Handle<IObstacle>& h : GetObstacles(::DisasterType::Lightning)) {
    auto* rod = dynamic_cast<LightningRod*>(h.Get());
    if (rod && rod->Integrity() > 0.0f && w->GetTileFromWorldPosition(rod->Position()) == tile) return rod;
  }
  return nullptr;
}

bool ObstacleManager::HasNonBuildingObstacleInTile(City::MapTile tile) const {
  return GetNonBuildingObstacleInTile(tile) != nullptr;
}

bool ObstacleManager::IsValidLocation(::DisasterType type, City::MapTile tile, int width, int length) const {
  const City::WorldBehaviour* w = World();
  const City::BuildingManager* b = Buildings();
  if (!w || !b) return false;
  if (type == ::DisasterType::Lightning) {
    if (!w->IsAreaValid(tile, 1, 1, -1)) return false;  // on the map
    const City::SimpleBuildingBehaviour* building = b->GetBuildingInTile(tile);
    return building && !building->isSceneBuilding && building->IsComplete() && !HasNonBuildingObstacleInTile(tile);
  }
  if (!w->IsAreaValid(tile, width, length, 1)) return false;
  // The wind turbine stands on one mast tile; the rest of its footprint may
  // slope.
  const bool flat =
      type == ::DisasterType::Tornado ? w->IsTileFlat(tile.x + 1, tile.y + 1) : w->IsAreaFlat(tile, width, length);
  if (!flat) return false;
  const Vector2Int dimensions(width, length);
  return b->IsAreaEmpty(tile, dimensions) && b->IsAreaFreeOfObstructions(tile, dimensions, ObstructionHeight);
}

bool ObstacleManager::IsPlaceable(::DisasterType type, City::MapTile tile, int width, int length) const {
  const City::WorldBehaviour* w = World();
  const City::BuildingManager* b = Buildings();
  if (!w || !b || !w->IsAreaValid(tile, width, length, 2)) return false;
  const bool dry = type == ::DisasterType::Tornado
                       ? w->IsTileFlat(tile.x + 1, tile.y + 1) && w->IsTileAboveWaterLine(tile.x + 1, tile.y + 1)
                       : w->IsAreaFlatAndAboveWaterLine(tile, width, length);
  if (!dry) return false;
  const Vector2Int dimensions(width, length);
  if (!b->IsAreaEmpty(tile, dimensions) || !b->IsAreaFreeOfObstructions(tile, dimensions, ObstructionHeight))
    return false;
  return GetClosest(type, b->GetBuildingPositionFromTile(tile, width, length), true, false) == nullptr;
}

int ObstacleManager::PlaceObstacles(::DisasterType type, int count, int width, int length, const Vector2& core,
                                    const std::function<void(City::MapTile)>& place) const {
  const City::WorldBehaviour* w = World();
  if (!w) return 0;
  const int stepSize = std::max((width + length) / 2, 1);
  const int mapSize = w->tileMapSize();
  int placed = 0;
  for (int i = 0; i < count; ++i) {
    int iterationCount = 0;
    bool found = false;
    for (int radius = 1; !found && radius < mapSize && iterationCount < MaxIterations; radius += stepSize) {
      // As floats: an integer step would be 0 beyond the first rings.
      const float angleStep = static_cast<float>(stepSize) / static_cast<float>(radius) * 57.29578f;
      const float angle = Random::Range(0.0f, 360.0f);
      for (float offset = 0.0f; offset < 360.0f && iterationCount < MaxIterations; offset += angleStep) {
        ++iterationCount;
        const float radians = (angle + offset) / 57.29578f;
        // +y turned by the angle, times the radius.
        const City::MapTile tile(static_cast<int>(core.x - std::sin(radians) * static_cast<float>(radius)),
                                 static_cast<int>(core.y + std::cos(radians) * static_cast<float>(radius)));
        if (!IsPlaceable(type, tile, width, length)) continue;
        place(tile);
        ++placed;
        found = true;
        break;
      }
    }
    if (found) continue;
    if (iterationCount >= MaxIterations)
      Log::Error("exceeded iteration count limit");
    else
      Log::Warning("failed to find placement for {0} defense after {1} iterations", Reflect::EnumName(type),
                   iterationCount);
  }
  return placed;
}

bool ObstacleManager::TryGenerateObstaclePacket(std::vector<ObstaclePacket>& packets) const {
  packets.clear();
  const City::WorldBehaviour* w = World();
  for (const auto& [type, list] : obstacleInstances_)
    for (const Handle<IObstacle>& h : list) {
      IObstacle* o = h.Get();
      if (!o) continue;
      int key = -1;
      if (const auto* building = dynamic_cast<const ObstacleBuilding*>(o))
        key = building->PositionKey();
      else if (dynamic_cast<const LightningRod*>(o) && w)
        key = w->GetTileCoordKey(w->GetTileFromWorldPosition(o->Position()));
      if (key >= 0) packets.emplace_back(key, o->DisasterType());
    }
  return !packets.empty();
}

void ObstacleManager::RouteDisaster(Disaster* disaster) {
  if (!disaster) return;
  if (IObstacle* o = GetClosest(disaster->DisasterType(), disaster->position, false, true))
    o->RespondToDisaster(*disaster);
}

void ObstacleManager::DescribeType(Reflect::TypeBuilder<ObstacleManager>& t) {
  t.Base<Component>();
  t.Field("world", &ObstacleManager::world);
  t.Field("buildingManager", &ObstacleManager::buildingManager);
  t.Field("disasterManager", &ObstacleManager::disasterManager);
}
