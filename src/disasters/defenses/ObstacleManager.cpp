/*
 * Keeps the registry of defenses by disaster type, hands each spawned disaster to the nearest
 * ready one, and places defenses and megastructures on the map. DistributeObstaclesSequence drives
 * the level start: the megastructure comes first, because it claims ground and can move the city
 * core, then either the listed packets or the configured counts are spawned. Spawning registers a
 * defense at once, so later placement searches already see it and keep out of its zone. Placement
 * rules, ring search and spawning are separate steps, joined by callbacks that receive the chosen
 * tile or building.
 */
#include "disasters/defenses/ObstacleManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/ObstacleBuilding.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/records/ObstaclePacket.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/Counter.h"
#include "foundation/rules/Helpers.h"
#include "foundation/rules/WorldExtensions.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/generation/CityGenerator.h"
#include "world/roads/RoadManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

// Height is left out, so a rod on a tall roof is as near as one at street level, and a falling
// disaster is measured by the ground point below it.
float HorizontalDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

const std::vector<Handle<IObstacle>>& NoObstacles() {
  // GetObstacles returns a reference, so the empty answer needs a list that outlives the call.
  static const std::vector<Handle<IObstacle>> none;
  return none;
}

}  // namespace

ObstacleManager::ObstacleManager() {
  for (::DisasterType type : Reflect::EnumValues<::DisasterType>()) {
    // Indexing alone creates the empty list, so each declared type has an entry from the start.
    obstacleInstances_[type];
    obstacleSpawnCount_[type] = 0;
  }
}

void ObstacleManager::Awake() {
  obstacleTemplates.Build("ObstacleManager.obstacleTemplates on " + name());
  megastructureTemplates.Build("ObstacleManager.megastructureTemplates on " + name());
}

// The assigned handle wins; otherwise the locator is asked on each call. The result may be null,
// so callers check it. The four accessors below work the same way.
City::WorldBehaviour* ObstacleManager::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  return DependencyLocator::Locate<City::WorldBehaviour>().Get();
}

City::BuildingManager* ObstacleManager::Buildings() const {
  if (City::BuildingManager* b = buildingManager.Get()) return b;
  return DependencyLocator::Locate<City::BuildingManager>().Get();
}

City::CityGenerator* ObstacleManager::Generator() const {
  if (City::CityGenerator* g = cityGenerator.Get()) return g;
  return DependencyLocator::Locate<City::CityGenerator>().Get();
}

City::RoadManager* ObstacleManager::Roads() const {
  if (City::RoadManager* r = roadManager.Get()) return r;
  return DependencyLocator::Locate<City::RoadManager>().Get();
}

DisasterManager* ObstacleManager::Disasters() const {
  if (DisasterManager* d = disasterManager.Get()) return d;
  return DependencyLocator::Locate<DisasterManager>().Get();
}

void ObstacleManager::OnEnable() {
  if (DisasterManager* d = Disasters()) {
    // The source is remembered along with the token: by the time of OnDisable, Disasters() could
    // resolve to another object, and the token belongs to this one.
    routedFrom_ = d;
    routeToken_ = d->OnDisasterSpawned.Add([this](Disaster* disaster) { RouteDisaster(disaster); });
  }
  if (City::WorldBehaviour* w = World()) {
    editedFrom_ = w;
    editToken_ = w->OnWorldWasEdited.Add([this](bool terrainAffected) { HandleWorldEdited(terrainAffected); });
  }
}

void ObstacleManager::OnDisable() {
  if (DisasterManager* d = routedFrom_.Get()) d->OnDisasterSpawned.Remove(routeToken_);
  routedFrom_ = nullptr;
  if (City::WorldBehaviour* w = editedFrom_.Get()) w->OnWorldWasEdited.Remove(editToken_);
  editedFrom_ = nullptr;
}

// Duplicates are not checked: a defense registered twice is listed twice, and one Remove takes out
// only the first entry. The list holds handles, so readers must expect null from an entry whose
// object has gone.
void ObstacleManager::Register(IObstacle& item) { obstacleInstances_[item.DisasterType()].emplace_back(&item); }

// The item's type selects the list, so it must be the same as at registration. Listeners are told
// even if the item was not listed.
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
    // Damage is a property of the disaster type, so a whole list is skipped at once.
    if (excludeNonDamaging && Helpers::GetDamageType(type) == DamageType::None) continue;
    for (const Handle<IObstacle>& h : list)
      if (IObstacle* o = h.Get()) all.push_back(o);
  }
  return all;
}

// Picks the nearest defense with integrity left, or null. Both distance tests are strict: at equal
// distance the one registered first stays, and a point exactly on the zone's edge is outside, so a
// radius of 6.5 does not cover a distance of 6.5.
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
    // Rejected before bestDistance is updated, so a disabled defense does not hide a ready one
    // farther off: with a disabled one at 4 and a ready one at 6, the one at 6 is returned.
    if (excludeDisabled && o->Disabled()) continue;
    best = o;
    bestDistance = d;
  }
  return best;
}

// Rods stand on top of buildings and are not found by the building manager's tile lookup, so the
// registry is searched instead. A rod without integrity no longer occupies its tile.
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

// The rule for a tile that has been chosen already. It is looser than IsPlaceable: neither the
// water line nor the zones of other defenses are tested here. A rod needs a complete, ordinary
// building without a rod on that tile; other types need flat, empty and unobstructed ground.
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

// The rule for automatic placement: besides being flat and empty, the ground must lie above the
// water line, and IsAreaValid is asked with 2 instead of 1.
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
  // The centre of the new footprint must lie outside the zone of each standing defense of the same
  // type. Knocked-out ones count too, since they hold their ground. Zones may still overlap,
  // because only the centre is tested.
  return GetClosest(type, b->GetBuildingPositionFromTile(tile, width, length), true, false) == nullptr;
}

// Probes points on widening rings around `centre` and returns the first tile that `take` accepts.
// The spacing along a ring is about stepSize too: with a step of 3 the radii are 1, 4, 7 and so
// on, and the ring of radius 4 is probed every 43 degrees, 9 times. stepSize must be at least 1,
// or the search would repeat one probe until the iteration cap.
std::optional<City::MapTile> ObstacleManager::RingSearch(const Vector2& centre, int stepSize,
                                                         const std::function<bool(City::MapTile)>& take,
                                                         int& iterationCount, Vector2* point) const {
  const City::WorldBehaviour* w = World();
  // No grid yet (the world has not been generated): nowhere to place.
  if (!w || w->worldData.heightMap.size() !=
                static_cast<size_t>(w->worldData.heightMapSize) * static_cast<size_t>(w->worldData.heightMapSize))
    return std::nullopt;
  const int mapSize = w->tileMapSize();
  for (int radius = 1; radius < mapSize && iterationCount < MaxIterations; radius += stepSize) {
    // As floats: an integer step would be 0 beyond the first rings.
    const float angleStep = static_cast<float>(stepSize) / static_cast<float>(radius) * 57.29578f;
    // Each ring starts at its own random angle, so placements differ between runs and the probes
    // of successive rings do not line up.
    const float angle = Random::Range(0.0f, 360.0f);
    for (float offset = 0.0f; offset < 360.0f && iterationCount < MaxIterations; offset += angleStep) {
      // Counted across all rings and handed back to the caller, who can tell from it whether the
      // cap or the map size ended the search.
      ++iterationCount;
      const float radians = (angle + offset) / 57.29578f;
      // +y turned by the angle, times the radius.
      const Vector2 at(centre.x - std::sin(radians) * static_cast<float>(radius),
                       centre.y + std::cos(radians) * static_cast<float>(radius));
      // The cast drops the fraction towards zero, so -0.4 becomes tile 0. Points can lie off the
      // map; rejecting those tiles is the job of `take`.
      const City::MapTile tile(static_cast<int>(at.x), static_cast<int>(at.y));
      if (!take(tile)) continue;
      // The caller gets the exact point on the ring, not the tile's corner, and only on success.
      if (point) *point = at;
      return tile;
    }
  }
  return std::nullopt;
}

// Runs one search per defense and calls `place` before the next begins. The callback must spawn
// and register the defense, or the following search could choose the same ground again. Returns
// how many searches found a tile.
int ObstacleManager::PlaceObstacles(::DisasterType type, int count, int width, int length, const Vector2& core,
                                    const std::function<void(City::MapTile)>& place) const {
  if (!World()) return 0;
  // The mean side of the footprint, rounded down: 3 by 2 gives a step of 2. The lower bound of 1
  // keeps the search moving.
  const int stepSize = std::max((width + length) / 2, 1);
  int placed = 0;
  for (int i = 0; i < count; ++i) {
    // Starts afresh for each defense, so one long search does not use up the allowance of the
    // next.
    int iterationCount = 0;
    const auto tile = RingSearch(
        core, stepSize, [&](City::MapTile t) { return IsPlaceable(type, t, width, length); }, iterationCount);
    if (tile) {
      place(*tile);
      ++placed;
      continue;
    }
    // At the cap the search was cut short, which is logged as an error; below it the rings simply
    // ran out of map, which is only a warning.
    if (iterationCount >= MaxIterations)
      Log::Error("exceeded iteration count limit");
    else
      Log::Warning("failed to find placement for {0} defense after {1} iterations", Reflect::EnumName(type),
                   iterationCount);
  }
  return placed;
}

// Draws buildings at random and passes the suitable ones to `place`, which has to register the
// rod: the zone test for the next building relies on it.
int ObstacleManager::PlaceLightningRods(int count,
                                        const std::function<void(City::SimpleBuildingBehaviour&)>& place) const {
  const City::BuildingManager* b = Buildings();
  if (!b || count <= 0) return 0;
  // A copy of the list, since drawn entries are erased from it, and held as handles so that a
  // building that goes away meanwhile reads as null.
  std::vector<Handle<City::SimpleBuildingBehaviour>> working;
  for (City::SimpleBuildingBehaviour* building : b->Buildings()) working.emplace_back(building);
  int attempts = 0, placed = 0;
  for (int i = 0; i < count;) {
    City::SimpleBuildingBehaviour* building = nullptr;
    if (!working.empty()) {
      const auto index = static_cast<size_t>(Random::Range(0, static_cast<int32_t>(working.size())));
      building = working[index].Get();
      // Erased whether or not it turns out suitable, so no entry is drawn twice.
      working.erase(working.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Complete buildings only, and none standing inside an existing rod's zone, even a disabled
    // rod's.
    if (building && building->IsComplete() &&
        !GetClosest(::DisasterType::Lightning, building->transform().position(), true, false)) {
      place(*building);
      ++placed;
      ++i;
    }
    if (++attempts > static_cast<int>(working.size())) {
      if (i < count) Log::Warning("failed to find placement for {0} lightning rods", count - i);
      break;
    }
  }
  return placed;
}

// Describes the registered defenses as pairs of tile key and type, the form SpawnPackets takes.
// The output is emptied first, and the result is false when nothing could be listed.
bool ObstacleManager::TryGenerateObstaclePacket(std::vector<ObstaclePacket>& packets) const {
  packets.clear();
  const City::WorldBehaviour* w = World();
  for (const auto& [type, list] : obstacleInstances_)
    for (const Handle<IObstacle>& h : list) {
      IObstacle* o = h.Get();
      if (!o) continue;
      // Stays -1 for an obstacle that is neither a defense building nor a rod, and for a rod while
      // there is no world to convert its position; such entries are left out.
      int key = -1;
      if (const auto* building = dynamic_cast<const ObstacleBuilding*>(o))
        key = building->PositionKey();
      else if (dynamic_cast<const LightningRod*>(o) && w)
        key = w->GetTileCoordKey(w->GetTileFromWorldPosition(o->Position()));
      if (key >= 0) packets.emplace_back(key, o->DisasterType());
    }
  return !packets.empty();
}

// The zone is not tested here: the nearest defense that is not disabled is told, however far away
// it is, and decides for itself in RespondToDisaster. If none is ready, nothing answers.
void ObstacleManager::RouteDisaster(Disaster* disaster) {
  if (!disaster) return;
  if (IObstacle* o = GetClosest(disaster->DisasterType(), disaster->position, false, true))
    o->RespondToDisaster(*disaster);
}

// Only logs; nothing is repaired or removed. A rod is checked for its own component because it is
// no building, while other types need both a building component and an obstacle that reports the
// type of its key.
void ObstacleManager::OnValidate() {
  const std::string where = DataPlace(*this);
  for (const auto& entry : obstacleTemplates.entries) {
    const std::string key(Reflect::EnumName(entry.key));
    const GameObject* g = entry.value.Get();
    if (!g) {
      Log::Error("{0}: ObstacleManager.obstacleTemplates[{1}]: no template", where, key);
      continue;
    }
    const auto* obstacle = g->GetComponent<IObstacle>();
    if (entry.key == ::DisasterType::Lightning) {
      if (!g->GetComponent<LightningRod>())
        Log::Error("{0}: ObstacleManager.obstacleTemplates[{1}]: template {2} has no LightningRod", where, key,
                   g->name());
    } else if (!g->GetComponent<City::SimpleBuildingBehaviour>()) {
      Log::Error("{0}: ObstacleManager.obstacleTemplates[{1}]: template {2} has no building component", where, key,
                 g->name());
    } else if (!obstacle || obstacle->DisasterType() != entry.key) {
      Log::Error("{0}: ObstacleManager.obstacleTemplates[{1}]: template {2} holds no defense of that type", where, key,
                 g->name());
    }
  }
  for (const auto& entry : megastructureTemplates.entries)
    if (!entry.value.Get())
      Log::Error("{0}: ObstacleManager.megastructureTemplates[{1}]: no template", where, Reflect::EnumName(entry.key));
}

// ------------------------------------------------------------ templates

GameObject* ObstacleManager::GetObstacleTemplate(::DisasterType type) const {
  // A missing entry and an entry with an empty handle both come out as null.
  Handle<GameObject> found;
  return obstacleTemplates.TryGetValue(type, found) ? found.Get() : nullptr;
}

GameObject* ObstacleManager::GetMegastructureTemplate(MegastructureType type) const {
  Handle<GameObject> found;
  return megastructureTemplates.TryGetValue(type, found) ? found.Get() : nullptr;
}

Vector2Int ObstacleManager::TemplateFootprint(const GameObject& templateObject) {
  const Vector2Int d = Helpers::GetBuildingDimensions(templateObject);
  // At least one tile each way, so that a template without dimensions still yields a usable area
  // and search step.
  return Vector2Int(std::max(d.x, 1), std::max(d.y, 1));
}

bool ObstacleManager::IsValidLocation(::DisasterType type, City::MapTile tile) const {
  const GameObject* t = GetObstacleTemplate(type);
  // A rod takes a single tile of an existing building, so its location can be judged without a
  // template. Other types get their footprint from the template.
  if (type != ::DisasterType::Lightning && !t) return false;
  const Vector2Int d = t ? TemplateFootprint(*t) : Vector2Int(1, 1);
  return IsValidLocation(type, tile, d.x, d.y);
}

// -------------------------------------------------------------- spawning

GameObject* ObstacleManager::SpawnObstacle(::DisasterType type, City::MapTile tile, bool activate,
                                           bool connectToRoadNetwork) {
  GameObject* source = GetObstacleTemplate(type);
  City::BuildingManager* b = Buildings();
  City::WorldBehaviour* w = World();
  if (!source || !b || !w) {
    Log::Error("{0}: ObstacleManager.obstacleTemplates: no {1} template; no {1} defense placed", DataPlace(*this),
               Reflect::EnumName(type));
    return nullptr;
  }
  // The template is checked before anything is instantiated, so a wrong one leaves no half-built
  // object behind.
  const auto* model = source->GetComponent<IObstacle>();
  if (!source->GetComponent<City::SimpleBuildingBehaviour>() || !model || model->DisasterType() != type) {
    Log::Error(
        "{0}: ObstacleManager.obstacleTemplates[{1}]: template {2} is no building defense of that type; no {1} "
        "defense placed",
        DataPlace(*this), Reflect::EnumName(type), source->name());
    return nullptr;
  }
  // The footprint gives both the position and the ground marked at the end. That area includes its
  // last tile: from tile 10, a width of 3 covers 10 to 12.
  const Vector2Int d = TemplateFootprint(*source);
  const Vector3 position = b->GetBuildingPositionFromTile(tile, d.x, d.y);
  GameObject* parent = b->instanceParent.Get();
  GameObject* object = Instantiate(*source, parent ? &parent->transform() : nullptr, false);
  object->transform().SetLocalPosition(position);  // the placement, relative to the parent
  if (auto* building = object->GetComponent<City::SimpleBuildingBehaviour>()) {
    // A defense is a scene building: it holds its tiles, keeps its authored
    // integrity and is not saved with the city's buildings.
    building->isSceneBuilding = true;
    // The record is reset and filled before Setup, which is thus called on a building that already
    // has its tile and counts as complete.
    building->instanceData = City::BuildingInstance();
    building->instanceData.x = tile.x;
    building->instanceData.y = tile.y;
    building->instanceData.constructionState = City::BuildingConstructionState::Complete;
    building->Setup(b);
    if (City::RoadManager* roads = Roads()) {
      roads->AddBuilding(*building, false);
      // Turbines, launchers and towers stand off the roads.
      if (connectToRoadNetwork && type != ::DisasterType::Tornado && type != ::DisasterType::Meteor &&
          type != ::DisasterType::Rain)
        roads->GenerateRoad(*building, true);
    }
  }
  // Registered even when it is left inactive, so its zone is already respected by the next
  // placement.
  if (auto* obstacle = object->GetComponent<IObstacle>()) Register(*obstacle);
  // Counts spawns, not survivors: Remove does not lower it.
  ++obstacleSpawnCount_[type];
  object->SetActive(activate);
  // The turbine's and the water tower's ground keeps its look.
  if (type != ::DisasterType::Tornado && type != ::DisasterType::Rain)
    w->BulldozeAreaImmediate(tile.x, tile.y, tile.x + d.x - 1, tile.y + d.y - 1, true);
  return object;
}

// Places the rod on the tile of the building's position key, which for a larger building is one
// tile of its footprint.
GameObject* ObstacleManager::SpawnLightningRod(City::SimpleBuildingBehaviour& building, bool activate) {
  const City::WorldBehaviour* w = World();
  if (!w) return nullptr;
  const int key = building.PositionKey();
  return SpawnLightningRod(building, City::MapTile(w->GetTileXFromKey(key), w->GetTileYFromKey(key)), activate);
}

GameObject* ObstacleManager::SpawnLightningRod(City::SimpleBuildingBehaviour& building, City::MapTile tile,
                                               bool activate) {
  GameObject* source = GetObstacleTemplate(::DisasterType::Lightning);
  const City::WorldBehaviour* w = World();
  const City::BuildingManager* b = Buildings();
  if (!source || !w || !b) {
    Log::Error("{0}: ObstacleManager.obstacleTemplates: no Lightning template; no lightning rod placed",
               DataPlace(*this));
    return nullptr;
  }
  if (!source->GetComponent<LightningRod>()) {
    Log::Error(
        "{0}: ObstacleManager.obstacleTemplates[Lightning]: template {1} has no LightningRod; no lightning rod "
        "placed",
        DataPlace(*this), source->name());
    return nullptr;
  }
  GameObject* parent = b->instanceParent.Get();
  GameObject* object = Instantiate(*source, parent ? &parent->transform() : nullptr, false);
  // The rod stands on the roof: a building of height 4 lifts it 4 units above the tile's ground.
  object->transform().SetLocalPosition(w->GetWorldPositionFromTile(tile) +
                                       Vector3::up() * static_cast<float>(building.height));
  auto* rod = object->GetComponent<LightningRod>();
  if (rod) {
    rod->Scale(building.height);
    Register(*rod);
  }
  ++obstacleSpawnCount_[::DisasterType::Lightning];
  object->SetActive(activate);
  return object;
}

// Spawns at the given tile if IsValidLocation allows it. The instance is cleared first, so after a
// false result the caller holds null and not an old object.
bool ObstacleManager::TrySpawnObstacle(::DisasterType type, City::MapTile tile, GameObject*& instance, bool activate,
                                       bool connectToRoadNetwork) {
  instance = nullptr;
  if (!IsValidLocation(type, tile)) return false;
  if (type == ::DisasterType::Lightning) {
    City::BuildingManager* b = Buildings();
    City::SimpleBuildingBehaviour* building = b ? b->GetBuildingInTile(tile) : nullptr;
    if (building) instance = SpawnLightningRod(*building, tile, activate);
  } else {
    instance = SpawnObstacle(type, tile, activate, connectToRoadNetwork);
  }
  return instance != nullptr;
}

// Finds the place by itself. The placement helpers return only counts, so the callback captures
// the spawned object, and the result rests on that object and not on the count.
bool ObstacleManager::TrySpawnObstacle(::DisasterType type, GameObject*& instance, bool activate,
                                       bool connectToRoadNetwork) {
  instance = nullptr;
  if (type == ::DisasterType::Lightning) {
    PlaceLightningRods(1, [&](City::SimpleBuildingBehaviour& b) { instance = SpawnLightningRod(b, activate); });
    return instance != nullptr;
  }
  const GameObject* source = GetObstacleTemplate(type);
  const City::CityGenerator* g = Generator();
  if (!source || !g) return false;
  const Vector2Int d = TemplateFootprint(*source);
  PlaceObstacles(type, 1, d.x, d.y, g->core,
                 [&](City::MapTile tile) { instance = SpawnObstacle(type, tile, activate, connectToRoadNetwork); });
  return instance != nullptr;
}

// A count of 0 or less means the number configured for the type; if that is 0 as well, the type is
// passed over silently, even without a template.
void ObstacleManager::DistributeObstacles(::DisasterType type, int count, bool activate, bool connectToRoadNetwork) {
  if (count <= 0) count = obstacles.Get(type);
  if (count <= 0) return;
  const GameObject* source = GetObstacleTemplate(type);
  if (!source) {
    Log::Error(
        "{0}: ObstacleManager.obstacleTemplates: the level asks for {1} {2} defenses but there is no {2} "
        "template; none placed",
        DataPlace(*this), count, Reflect::EnumName(type));
    return;
  }
  if (type == ::DisasterType::Lightning) {
    PlaceLightningRods(count, [&](City::SimpleBuildingBehaviour& b) { SpawnLightningRod(b, activate); });
    return;
  }
  const City::CityGenerator* g = Generator();
  // The search starts from the city core. Without a generator it starts from the map's origin
  // corner.
  const Vector2 core = g ? g->core : Vector2(0.0f, 0.0f);
  const Vector2Int d = TemplateFootprint(*source);
  PlaceObstacles(type, count, d.x, d.y, core,
                 [&](City::MapTile tile) { SpawnObstacle(type, tile, activate, connectToRoadNetwork); });
}

int ObstacleManager::SpawnCount(::DisasterType type) const {
  const auto it = obstacleSpawnCount_.find(type);
  return it == obstacleSpawnCount_.end() ? 0 : it->second;
}

// Sums what was spawned apart from rods: 2 launchers, 1 water tower and 5 rods give 3 here and 5
// in AccessoryCount. A megastructure is not included, as its spawning leaves these counters alone.
int ObstacleManager::BuildingCount() const {
  int sum = 0;
  for (const auto& [type, n] : obstacleSpawnCount_)
    if (type != ::DisasterType::Lightning) sum += n;
  return sum;
}

int ObstacleManager::AccessoryCount() const { return SpawnCount(::DisasterType::Lightning); }

// ---------------------------------------------------------- the sequence

std::string ObstacleManager::PacketProblem(const ObstaclePacket& p) const {
  // Returns the reason a packet cannot be spawned, or an empty string if it can. Slope, water and
  // the zones of other defenses are not examined, so a packet may stand where automatic placement
  // would not go.
  const City::WorldBehaviour* w = World();
  const City::BuildingManager* b = Buildings();
  if (!w || !b) return "no world";
  const GameObject* source = GetObstacleTemplate(p.type);
  if (!source) return "no template of the type";
  const int t = w->tileMapSize();
  // Tested before the key is turned into a tile: on a map of 64 tiles a side the valid keys run
  // from 0 to 4095.
  if (p.key < 0 || p.key >= t * t) return "the key lies off the map";
  const City::MapTile tile(w->GetTileXFromKey(p.key), w->GetTileYFromKey(p.key));
  if (p.type == ::DisasterType::Lightning)
    return HasNonBuildingObstacleInTile(tile) ? "a lightning rod stands there already" : "";
  const Vector2Int d = TemplateFootprint(*source);
  // The far edge may touch the map's end but not pass it: with 64 tiles, a width of 3 fits from
  // tile 61 but not from 62.
  if (tile.x + d.x > t || tile.y + d.y > t) return "the footprint reaches off the map";
  // Building defenses are buildings too.
  if (!b->IsAreaEmpty(tile, d)) return "a building or defense stands on the footprint";
  // Rods are not in the building manager's tiles, so each tile of the footprint is asked for one
  // separately.
  for (int x = tile.x; x < tile.x + d.x; ++x)
    for (int y = tile.y; y < tile.y + d.y; ++y)
      if (HasNonBuildingObstacleInTile(City::MapTile(x, y))) return "a lightning rod stands on the footprint";
  return "";
}

// Spawns the packets in order, skipping a bad one without stopping the rest. Each is checked after
// the earlier ones have been spawned, so of two building packets with the same key the second is
// refused.
void ObstacleManager::SpawnPackets(const std::vector<ObstaclePacket>& packets) {
  const City::WorldBehaviour* w = World();
  City::BuildingManager* b = Buildings();
  if (!w || !b) return;
  for (size_t i = 0; i < packets.size(); ++i) {
    const ObstaclePacket& p = packets[i];
    if (p.type == ::DisasterType::Fire) continue;  // the airplanes are not placed here
    // A missing template is logged as an error and a blocked place as a warning, which is why this
    // is tested ahead of PacketProblem.
    if (!GetObstacleTemplate(p.type)) {
      Log::Error(
          "{0}: obstaclePacket[{1}] (key {2}, {3}): ObstacleManager.obstacleTemplates has no {3} template; "
          "skipped",
          DataPlace(*this), i, p.key, Reflect::EnumName(p.type));
      continue;
    }
    if (const std::string why = PacketProblem(p); !why.empty()) {
      Log::Warning("{0}: obstaclePacket[{1}] (key {2}, {3}): {4}; skipped", DataPlace(*this), i, p.key,
                   Reflect::EnumName(p.type), why);
      continue;
    }
    const City::MapTile tile(w->GetTileXFromKey(p.key), w->GetTileYFromKey(p.key));
    if (p.type == ::DisasterType::Lightning) {
      // Warns by itself when no building stands there.
      if (City::SimpleBuildingBehaviour* building = b->GetBuildingByPositionKey(p.key))
        SpawnLightningRod(*building, tile, true);
      continue;
    }
    SpawnObstacle(p.type, tile, true, true);
  }
}

// Runs the placement at the level start. Waiting for the end of the frame comes first, then the
// megastructure, possibly after some frames of terraforming, and the defenses last.
Routine ObstacleManager::DistributeObstaclesSequence() {
  co_await WaitForEndOfFrame();
  bool placedMegastructure = false;
  if (megastructure != MegastructureType::None) {
    waitingOnTerraform = true;
    MegastructureDefinition definition;
    // True means that the ground is still to be levelled and the spawn is left to this routine.
    // False means that the megastructure already stands or could not be placed.
    if (PlaceAndTrySpawnMegastructure(megastructure, definition)) {
      Log::Info("waiting on terraforming");
      // Must be set before the loop: without it IsMegastructureGroundReady has no footprint to
      // test and reports ready at once.
      pending_ = definition;
      // Rechecked at every terrain edit; an emptied queue that left the
      // ground uneven would otherwise hold the level start for ever.
      while (waitingOnTerraform && !IsMegastructureGroundReady()) {
        const City::WorldBehaviour* w = World();
        if (!w || w->terraformQueue.empty()) {
          Log::Warning("terraforming ended with the ground under {0} uneven; spawning it there anyway",
                       Reflect::EnumName(megastructure));
          break;
        }
        co_await NextFrame();
      }
      waitingOnTerraform = false;
      // Cleared before the spawn, so that a terrain edit from here on finds no footprint waiting.
      pending_.reset();
      SpawnMegastructure(definition);
    }
    waitingOnTerraform = false;
    // Set only if the spawned object carries a megastructure component, so the statistic below
    // counts just those.
    placedMegastructure = megastructureObject_.Get() != nullptr;
    co_await NextFrame();
  }
  // A packet list replaces the configured counts entirely; an empty one places no defenses.
  if (obstaclePacket) {
    SpawnPackets(*obstaclePacket);
  } else {
    for (::DisasterType type : {::DisasterType::Tornado, ::DisasterType::Tree, ::DisasterType::Meteor,
                                ::DisasterType::Earthquake, ::DisasterType::Rain, ::DisasterType::Lightning})
      DistributeObstacles(type, 0, true, true);
  }
  // Raised even when nothing could be placed, and before the statistics are raised.
  OnFinishedDistributingObstacles.Invoke();
  if (placedMegastructure) Counter::Increment(Counter::Statistic::MegastructuresSpawned);
  Counter::Increment(Counter::Statistic::StructureDefensesSpawned, BuildingCount());
  Counter::Increment(Counter::Statistic::AccessoryDefensesSpawned, AccessoryCount());
}

void ObstacleManager::HandleWorldEdited(bool terrainAffected) {
  // Only once the footprint has come out flat and dry: an earlier edit may
  // report before the levelling has been applied.
  if (terrainAffected && waitingOnTerraform && (!pending_ || IsMegastructureGroundReady())) waitingOnTerraform = false;
}

// With nothing pending, or no world, the answer is true, so that the wait in
// DistributeObstaclesSequence cannot hang on it.
bool ObstacleManager::IsMegastructureGroundReady() const {
  const City::WorldBehaviour* w = World();
  if (!pending_ || !w) return true;
  return w->IsAreaFlatAndAboveWaterLine(pending_->tile, pending_->width, pending_->length);
}

// -------------------------------------------------------- megastructure

namespace {

// The open-water cell farthest from land: water cells grow by one each
// round that their whole 3 x 3 neighbourhood has reached the round. False
// when no cell is water.
bool FindShipCell(const City::WorldBehaviour& w, City::MapTile& cell) {
  const int n = w.worldData.heightMapSize;
  std::vector<int> grid(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
  const auto at = [n](std::vector<int>& g, int x, int y) -> int& { return g[static_cast<size_t>(y) * n + x]; };
  bool anyWater = false;
  City::MapTile firstWater;
  // Only cells 4 to n - 6 are marked, so the neighbours read below stay inside the grid.
  for (int x = 4; x < n - 5; ++x)
    for (int y = 4; y < n - 5; ++y)
      if (!w.IsTileAboveWaterLine(x, y)) {
        at(grid, x, y) = 1;
        if (!anyWater) firstWater = City::MapTile(x, y);
        anyWater = true;
      }
  if (!anyWater) return false;
  int best = 0;
  City::MapTile bestCell;
  // In round k a cell rises if it and its eight neighbours are all above k. In a 5 x 5 block of
  // water the inner 3 x 3 rises to 2 in the first round and only the middle cell to 3 in the
  // second, so the middle is chosen.
  for (int k = 0; k < n / 2; ++k) {
    std::vector<int> snapshot = grid;
    int ties = 0;
    for (int x = 4; x < n - 5; ++x)
      for (int y = 4; y < n - 5; ++y) {
        if (at(grid, x, y) <= k) continue;
        bool inside = true;
        for (int i = -1; i <= 1 && inside; ++i)
          for (int j = -1; j <= 1 && inside; ++j) inside = at(snapshot, x + i, y + j) > k;
        if (!inside) continue;
        const int value = ++at(grid, x, y);
        if (value > best) {
          best = value;
          bestCell = City::MapTile(x, y);
        } else if (value == best) {
          ++ties;
        }
      }
    // A single highest cell cannot rise again, since that takes a full 3 x 3 of its level, and a
    // round without growth also ends here. Among equals the first one found is kept.
    if (ties == 0) break;
  }
  // Without an all-water 3 x 3 cell the first water cell will do.
  cell = best > 0 ? bestCell : firstWater;
  return true;
}

}  // namespace

// Spawns at once if a fitting place exists and returns false. Otherwise it starts levelling the
// map's centre, fills `definition` and returns true; the caller then spawns from the definition
// once the ground is ready. `definition` is left untouched on false.
bool ObstacleManager::PlaceAndTrySpawnMegastructure(MegastructureType type, MegastructureDefinition& definition) {
  GameObject* source = GetMegastructureTemplate(type);
  City::WorldBehaviour* w = World();
  if (!source || !w) {
    Log::Error("{0}: ObstacleManager.megastructureTemplates: no {1} template; no megastructure placed",
               DataPlace(*this), Reflect::EnumName(type));
    return false;
  }
  const Vector2Int d = TemplateFootprint(*source);
  City::CityGenerator* g = Generator();
  int iterationCount = 0;
  // On a map without open water the ship falls through to the forced place at the centre.
  if (type == MegastructureType::Ship) {
    City::MapTile cell;
    if (FindShipCell(*w, cell)) {
      SpawnMegastructure(type, cell, *source, d.x, d.y);
      return false;
    }
  } else if (type == MegastructureType::Dam) {
    // The dam belongs where its template stands. That point is the footprint's middle, so half the
    // size is taken off to get the corner: middle 20 with width 5 gives 18.
    const City::MapTile under = w->GetTileFromWorldPosition(source->transform().position());
    SpawnMegastructure(type, City::MapTile(under.x - d.x / 2, under.y - d.y / 2), *source, d.x, d.y);
    return false;
  } else {
    const float half = static_cast<float>(w->tileMapSize() / 2);
    Vector2 point;
    // The other types look for level, dry ground outwards from the middle of the map.
    const auto tile = RingSearch(
        Vector2(half, half), std::max((d.x + d.y) / 2, 1),
        [&](City::MapTile t) { return w->IsAreaValid(t, d.x, d.y, 2) && w->IsAreaFlatAndAboveWaterLine(t, d.x, d.y); },
        iterationCount, &point);
    if (tile) {
      SpawnMegastructure(type, *tile, *source, d.x, d.y);
      // The core follows the megastructure, so the defenses distributed afterwards are searched
      // for around it.
      if (g) g->core = point;
      return false;
    }
  }
  if (iterationCount >= MaxIterations) Log::Error("exceeded iteration count limit");
  Log::Warning("failed to find placement for {0}, forcing center of map", Reflect::EnumName(type));
  const int t = w->tileMapSize();
  // The corner that centres the footprint: 64 tiles and a width of 5 give 32 - 2 = 30.
  const City::MapTile corner(t / 2 - d.x / 2, t / 2 - d.y / 2);
  // The target height is that of the corner, but at least one step above the water: height 2 with
  // the water at 3 is raised to 4. Otherwise the dry-ground test that ends the wait could not
  // pass.
  w->LevelTerrain(corner.x, corner.y, corner.x + d.x, corner.y + d.y,
                  std::max(w->GetHeightInSteps(corner.x, corner.y), w->worldData.waterLevel + 1), false);
  if (g) g->core = Vector2(static_cast<float>(corner.x), static_cast<float>(corner.y));
  definition = MegastructureDefinition{type, corner, source, d.x, d.y};
  return true;
}

GameObject* ObstacleManager::SpawnMegastructure(const MegastructureDefinition& d) {
  GameObject* source = d.templateObject.Get();
  return source ? SpawnMegastructure(d.type, d.tile, *source, d.width, d.length) : nullptr;
}

GameObject* ObstacleManager::SpawnMegastructure(MegastructureType type, City::MapTile tile, GameObject& source,
                                                int width, int length) {
  City::WorldBehaviour* w = World();
  City::BuildingManager* b = Buildings();
  if (!w || !b) return nullptr;
  // x1 and y1 are the last tiles inside the footprint, so the loops and marked areas below include
  // them.
  const int x0 = tile.x, y0 = tile.y, x1 = x0 + width - 1, y1 = y0 + length - 1;
  Vector3 position;
  if (type == MegastructureType::Ship) {
    position = w->GetWorldPositionFromTile(tile);
    position.y = w->WaterLine();  // afloat
  } else if (type == MegastructureType::Dam) {
    position = source.transform().position();
  } else {
    // Halfway between the first and last tile, which is the centre of the footprint: tiles 10 to
    // 12 give the position of 11.
    position = (w->GetWorldPositionFromTile(x0, y0) + w->GetWorldPositionFromTile(x1, y1)) * 0.5f;
  }
  // The footprint is cleared before the megastructure is set up on the same tiles, so the sweep
  // meets only what stood there earlier.
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      if (City::SimpleBuildingBehaviour* standing = b->GetBuildingInTile(x, y)) b->RemoveBuilding(*standing, true);
  // Marks the ground under the actual outline, corners included. Overlapping rectangles build up
  // shapes that are not rectangular; the ship and the dam mark nothing.
  const auto mark = [&](int ax, int ay, int bx, int by) { w->BulldozeAreaImmediate(ax, ay, bx, by, true); };
  switch (type) {
    // The full width without the first and last row, then the right half over the whole length.
    // With 6 by 6 tiles only the left three tiles of the two outer rows stay unmarked.
    case MegastructureType::Plant:
      mark(x0, y0 + 1, x1, y1 - 1);
      mark(x0 + width / 2, y0, x1, y1);
      break;
    // Three rectangles leave the corners stepped: at each one the corner tile and its two
    // neighbours along the edges stay unmarked.
    case MegastructureType::Stadium:
      mark(x0 + 1, y0 + 1, x1 - 1, y1 - 1);
      mark(x0 + 2, y0, x1 - 2, y1);
      mark(x0, y0 + 2, x1, y1 - 2);
      break;
    case MegastructureType::Tower: mark(x0, y0, x1, y1); break;
    // Two full columns on the left and two on the right, plus a third on the left that stops two
    // tiles short of each end. Whatever lies between stays unmarked.
    case MegastructureType::LaunchPad:
      mark(x0, y0, x0 + 1, y1);
      mark(x0 + 2, y0 + 2, x0 + 2, y1 - 2);
      mark(x1 - 1, y0, x1, y1);
      break;
    default: break;
  }
  GameObject* parent = b->instanceParent.Get();
  GameObject* object = Instantiate(source, parent ? &parent->transform() : nullptr, false);
  object->transform().SetLocalPosition(position);
  if (auto* building = object->GetComponent<City::SimpleBuildingBehaviour>()) {
    building->isSceneBuilding = true;
    // As with a defense, the tile and the complete state must be in place before Setup.
    building->instanceData = City::BuildingInstance();
    building->instanceData.x = x0;
    building->instanceData.y = y0;
    building->instanceData.constructionState = City::BuildingConstructionState::Complete;
    building->Setup(b);
    // A megastructure that is not stationary is neither added to the road network nor given a
    // road.
    if (!Helpers::IsNonStationary(*building))
      if (City::RoadManager* roads = Roads()) {
        roads->AddBuilding(*building, false);
        roads->GenerateRoad(*building, true);
      }
  }
  // A megastructure that also answers a disaster joins the registry and is routed to like a
  // defense, though it is not in the spawn counts.
  if (auto* obstacle = object->GetComponent<IObstacle>()) Register(*obstacle);
  object->SetActive(true);
  // Only an object with this component is remembered as the level's megastructure;
  // DistributeObstaclesSequence relies on that to tell whether one was placed.
  if (auto* m = object->GetComponent<City::IMegastructure>()) {
    megastructure_ = m;
    megastructureObject_ = object;
  }
  return object;
}

// Describes the template tables and the references to other managers. The configured counts, the
// choice of megastructure and the packet list are not among the fields named here.
void ObstacleManager::DescribeType(Reflect::TypeBuilder<ObstacleManager>& t) {
  t.Base<Component>();
  t.Field("obstacleTemplates", &ObstacleManager::obstacleTemplates);
  t.Field("megastructureTemplates", &ObstacleManager::megastructureTemplates);
  t.Field("world", &ObstacleManager::world);
  t.Field("buildingManager", &ObstacleManager::buildingManager);
  t.Field("cityGenerator", &ObstacleManager::cityGenerator);
  t.Field("roadManager", &ObstacleManager::roadManager);
  t.Field("disasterManager", &ObstacleManager::disasterManager);
}

REGISTER_TYPE(ObstacleManager)
// The level's counts are read first here.
REGISTER_TYPE(ObstacleConfiguration)

REFLECT_INSTANTIATE(ObstacleManager)
