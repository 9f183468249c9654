/*
 * Places, finds, saves and maintains the buildings on a city's tile grid. A placement is checked
 * tile by tile, the ground is bulldozed if asked, and the type's template is copied, set up and
 * entered in the tile table; loading checks saved records its own way and then joins the same
 * path. A map in insertion order holds the buildings that are saved, a separate list holds the
 * scene's own, and the tile table answers what stands where, so registering and removing must keep
 * the three in step. A routine started in Awake and again by Restart repairs damaged buildings and
 * destroys those with no integrity left.
 */
#include "world/buildings/BuildingManager.h"

#include <algorithm>
#include <cmath>

#include "disasters/records/FireService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeCast.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Helpers.h"
#include "foundation/rules/WorldExtensions.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/WorldspacePopup.h"
#include "world/buildings/BuildingPainter.h"
#include "world/buildings/LaterServices.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

// --- Key map ---

SimpleBuildingBehaviour* BuildingManager::KeyMap::Find(int key) const {
  auto it = index.find(key);
  return it == index.end() ? nullptr : order[it->second].second.Get();
}

void BuildingManager::KeyMap::Put(int key, SimpleBuildingBehaviour* building) {
  if (auto it = index.find(key); it != index.end()) {
    // A known key keeps its place in the order and only its building changes, so the index needs
    // no update.
    order[it->second].second = building;
    return;
  }
  index.emplace(key, order.size());
  order.emplace_back(key, building);
}

bool BuildingManager::KeyMap::Remove(int key, const SimpleBuildingBehaviour* onlyThis) {
  auto it = index.find(key);
  if (it == index.end()) return false;
  const size_t at = it->second;
  // With `onlyThis` given, a building whose key has since been taken over by another cannot remove
  // its successor.
  if (onlyThis && order[at].second.Get() != onlyThis) return false;
  order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
  index.erase(it);
  // The erase moved each later entry down by one, so their stored places must follow: with entries
  // at 0, 1 and 2, removing 1 leaves the last at 1. This walks the whole index, so a removal costs
  // time in proportion to the map.
  for (auto& [k, i] : index)
    if (i > at) --i;
  return true;
}

// --- Services ---

IFireService* BuildingManager::FireService() const {
  // A service set on the manager wins; the locator is asked only when there is none or it is gone.
  // The other two lookups follow the same rule.
  if (IFireService* f = disasterManager.Get()) return f;
  return DependencyLocator::Locate<IFireService>().Get();
}

::EffectManager* BuildingManager::Effects() const {
  if (::EffectManager* e = effectManager.Get()) return e;
  return DependencyLocator::Locate<::EffectManager>().Get();
}

ICraneService* BuildingManager::Cranes() const {
  if (ICraneService* c = propManager.Get()) return c;
  return DependencyLocator::Locate<ICraneService>().Get();
}

// --- Views ---

std::vector<SimpleBuildingBehaviour*> BuildingManager::Buildings() const {
  std::vector<SimpleBuildingBehaviour*> out;
  // Entries whose building no longer exists are skipped, so the result can be shorter than the
  // map.
  for (const auto& [key, b] : buildings_->order)
    if (SimpleBuildingBehaviour* p = b.Get()) out.push_back(p);
  return out;
}

std::vector<SimpleBuildingBehaviour*> BuildingManager::AllBuildings() const {
  std::vector<SimpleBuildingBehaviour*> out = Buildings();
  for (const auto& b : *sceneBuildings_)
    if (SimpleBuildingBehaviour* p = b.Get()) out.push_back(p);
  return out;
}

// --- Lifecycle ---

void BuildingManager::Awake() { StartMaintenance(); }

void BuildingManager::StartMaintenance() { StartRoutine(PerformBuildingOperationsSequence()); }

int BuildingManager::GridSize() const {
  const WorldBehaviour* w = world.Get();
  return w ? w->worldData.heightMapSize : 0;
}

// A height map of n corners a side has n - 1 tiles a side, which is the stride here: with n = 65,
// tile (3, 2) has key 3 + 2 * 64 = 131. Keys are unique only while x stays between 0 and n - 2.
int BuildingManager::TileKey(int x, int y) const { return x + y * (GridSize() - 1); }

namespace {

template <class T>
int FirstIndexOf(const GameObject& g) {
  const auto& parts = g.components();
  for (size_t i = 0; i < parts.size(); ++i)
    if (!parts[i]->isDestroyRequested() && TypeCast<T>(parts[i].get())) return static_cast<int>(i);
  return -1;
}

// The first live T of a fresh copy, found where its template keeps its own
// (`index`, -1 for none): a copy has its template's components in order and
// its Awake only adds after them, so no cast over its components is needed.
// Looked up as before when the copy no longer lines up with its template.
template <class T>
T* CopiedPart(const GameObject& copy, const GameObject& source, int index) {
  const auto& mine = copy.components();
  const auto& theirs = source.components();
  bool aligned = mine.size() >= theirs.size();
  // The copy counts as aligned only if each of the template's components has one of exactly the
  // same type at the same place; extra ones behind them do no harm.
  for (size_t i = 0; aligned && i < theirs.size(); ++i) {
    const Component &a = *mine[i], &b = *theirs[i];
    aligned = typeid(a) == typeid(b);
  }
  if (!aligned) return copy.GetComponent<T>();
  // The types match exactly and the template's part here is a T, so a static cast is enough. A
  // part already marked for destruction is passed over for an ordinary lookup.
  if (index >= 0) {
    Component* c = mine[static_cast<size_t>(index)].get();
    return c->isDestroyRequested() ? copy.GetComponent<T>() : static_cast<T*>(c);
  }
  // The template has no T, so one can only be among the components the copy gained after the
  // template's own.
  for (size_t i = theirs.size(); i < mine.size(); ++i)
    if (!mine[i]->isDestroyRequested())
      if (T* t = TypeCast<T>(mine[i].get())) return t;
  return nullptr;
}

}  // namespace

// Caches per building type where the template keeps its behaviour, collider and body. The caller
// must pass an index within buildingTypes, and the reference lasts until the cache is next
// resized.
const BuildingManager::TemplateParts& BuildingManager::PartsOf(int typeIndex, const GameObject& source) {
  auto& all = *templateParts_;
  if (all.size() < buildingTypes.size()) all.resize(buildingTypes.size());
  TemplateParts& parts = all[static_cast<size_t>(typeIndex)];
  const auto& now = source.components();
  // The cache holds while the template has the same component ids in the same order and none is
  // marked for destruction. A template without components never matches, so it is looked up each
  // time.
  bool same = parts.layout.size() == now.size() && !now.empty();
  for (size_t i = 0; same && i < now.size(); ++i)
    same = parts.layout[i] == now[i]->id() && !now[i]->isDestroyRequested();
  if (!same) {
    parts.layout.clear();
    for (const auto& c : now) parts.layout.push_back(c->id());
    parts.behaviour = source.GetComponent<SimpleBuildingBehaviour>();
    parts.collider = FirstIndexOf<Collider>(source);
    parts.body = FirstIndexOf<Rigidbody>(source);
  }
  return parts;
}

// Gives the slot for a tile, growing the table when needed; a negative key gives null. The pointer
// must be used at once, as the next growth can move the table.
Handle<SimpleBuildingBehaviour>* BuildingManager::TileEntryToSet(int key) {
  if (key < 0) return nullptr;
  auto& tiles = *buildingTiles_;
  if (static_cast<size_t>(key) >= tiles.size()) {
    // Room for the whole map at once, so a city grows it once.
    const int t = GridSize() - 1;
    // A 65-corner map reserves 64 * 64 = 4096 slots. The key + 1 bound still makes room when the
    // map size is smaller than the key implies, for example without a world.
    tiles.resize(std::max(static_cast<size_t>(key) + 1, static_cast<size_t>(std::max(t, 0)) * std::max(t, 0)));
  }
  return &tiles[static_cast<size_t>(key)];
}

Vector2Int BuildingManager::Footprint(const SimpleBuildingType& type, Direction direction) {
  const int w = type.buildArea.width, l = type.buildArea.length;
  // A type 3 wide and 2 long covers 2 by 3 tiles when it is turned.
  return Helpers::IsTurned(direction) ? Vector2Int(l, w) : Vector2Int(w, l);
}

// --- Placement ---

SimpleBuildingBehaviour* BuildingManager::ConstructBuildingInTile(int x, int y, int buildingIndex, Direction direction,
                                                                  int height,
                                                                  BuildingConstructionState constructionState,
                                                                  bool bulldozeArea, bool treeEffects) {
  if (buildingIndex < 0 || buildingIndex >= static_cast<int>(buildingTypes.size())) {
    Log::Error("{0}: no building type {1}", name(), buildingIndex);
    return nullptr;
  }
  BuildingInstance record(direction, buildingIndex);
  record.constructionState = constructionState;
  record.height = height;
  const SimpleBuildingType& type = buildingTypes[static_cast<size_t>(buildingIndex)];
  const Vector2Int size = Footprint(type, direction);
  WorldBehaviour* w = world.Get();
  // Asked first: bulldozing changes nothing it reads (with the area cleared
  // it ignores the forest).
  const bool allowed = IsBuildingPositionAllowed(x, y, direction, type, bulldozeArea);
  // A refused placement has bulldozed and shown its popup all the same.
  if (bulldozeArea && w) {
    // ImplodeTrees reads the wood values as it is called, so it must run before the bulldozing can
    // change them.
    if (treeEffects) ImplodeTrees(x, y, x + size.x - 1, y + size.y - 1);
    // A building that will stand here paints its tiles as it is made.
    const bool painted =
        allowed && type.IsUsable() && PartsOf(buildingIndex, *type.templateObject.Get()).behaviour.IsAlive();
    w->BulldozeAreaImmediate(x, y, x + size.x - 1, y + size.y - 1, !painted);
  }
  if (constructionState == BuildingConstructionState::UnderConstruction && w)
    if (::EffectManager* e = Effects())
      if (auto* popup = e->RequestEffect<WorldspacePopup>(
              EffectType::PopupImage, w->GetAverageWorldPositionFromTiles(x, y, x + size.x - 1, y + size.y - 1)))
        popup->Play(SpriteRef(), TweenBase::Direction::Forward);
  if (!allowed) return nullptr;
  return InstantiateBuilding(x, y, record);
}

// Makes the building without asking whether its tiles are free or on the map:
// ConstructBuildingInTile and Load check that first. The record is a copy, so stamping x and y on
// it leaves the caller's untouched.
SimpleBuildingBehaviour* BuildingManager::InstantiateBuilding(int x, int y, BuildingInstance record) {
  WorldBehaviour* w = world.Get();
  const int index = record.buildingTypeIndex;
  if (index < 0 || index >= static_cast<int>(buildingTypes.size()) ||
      !buildingTypes[static_cast<size_t>(index)].IsUsable() || !w) {
    Log::Error("{0}: cannot make a building of type {1}", name(), index);
    return nullptr;
  }
  const SimpleBuildingType& type = buildingTypes[static_cast<size_t>(index)];
  const Vector2Int size = Footprint(type, record.direction);
  const int wdt = size.x, len = size.y;
  record.x = x;
  record.y = y;

  const GameObject& source = *type.templateObject.Get();
  // Halfway between the first and last tile of the footprint: 3 by 2 tiles from (10, 20) take the
  // middle of tiles (10, 20) and (12, 21).
  const Vector3 p = (w->GetWorldPositionFromTile(x, y) + w->GetWorldPositionFromTile(x + wdt - 1, y + len - 1)) * 0.5f;
  // Made under the buildings' parent at once where that changes nothing (an
  // awake parent that neither turns nor scales): moving it there after
  // costs about as much again as making it.
  Transform* under = nullptr;
  if (GameObject* parent = instanceParent.Get(); parent && parent->activeInHierarchy() &&
                                                 parent->transform().rotation() == Quaternion::identity() &&
                                                 parent->transform().lossyScale() == Vector3::one())
    under = &parent->transform();
  // The pose worked out first and set once: under a parent every setter
  // pays for the parent's inverse.
  Vector3 at = p + source.transform().localPosition();
  Vector3 scale = source.transform().localScale();
  // Three floors give a y scale of 3, before the type's own scale is multiplied in, and lift the
  // building by 1.5. At 0 or less both stay as the template has them.
  if (record.height > 0) {
    scale.y = static_cast<float>(record.height);
    at += Vector3::up() * (static_cast<float>(record.height) * 0.5f);
  }
  scale = Vector3::Scale(scale, type.scale);
  const Quaternion facing = Quaternion::Euler(0.0f, Helpers::GetRotationAngle(record.direction), 0.0f);
  // Copied through its template's behaviour, the copy's is known by its
  // place: no cast over the copy's components to find it.
  const TemplateParts& parts = PartsOf(index, source);
  SimpleBuildingBehaviour* building = nullptr;
  GameObject* object = nullptr;
  if (const SimpleBuildingBehaviour* model = parts.behaviour.Get()) {
    building = static_cast<SimpleBuildingBehaviour*>(InstantiateComponent(*model, under, &at, &facing, false));
    if (building) object = building->gameObject();
  }
  // Taken when the template has no behaviour to copy through or that copy gave nothing; the
  // behaviour is then looked up further down.
  if (!object) object = Instantiate(source, at, facing, under);
  object->SetName(type.name);
  Transform& t = object->transform();
  t.SetLocalScale(scale);
  // The copy's collider is switched on whatever state the template's is in.
  if (auto* c = CopiedPart<Collider>(*object, source, parts.collider)) c->SetEnabled(true);
  if (type.doLeanWithTerrain) {
    if (w->IsTileLeaningDownX(x, y)) t.Rotate(Vector3::right(), 45.0f);
    if (w->IsTileLeaningUpX(x, y)) t.Rotate(Vector3::right(), -45.0f);
    if (w->IsTileLeaningDownY(x, y)) t.Rotate(Vector3::right(), -45.0f);
    if (w->IsTileLeaningUpY(x, y)) t.Rotate(Vector3::right(), 45.0f);
  }
  if (BuildingPainter* painter_ = painter.Get())
    if (auto* r = object->GetComponent<Renderer>()) painter_->Paint(*r, record);
  if (addRigidbodies) {
    // The template's own body is used if it has one; otherwise one is added, so each building made
    // with addRigidbodies ends up with a body.
    auto* body = CopiedPart<Rigidbody>(*object, source, parts.body);
    if (!body) body = object->AddComponent<Rigidbody>();
    // A building without floors counts one, so that it has a mass.
    body->SetMass(static_cast<float>(wdt * len * std::max(record.height, 1)));
    // It rests on the ground until something disturbs it: settling into
    // its contact would slide it by as much as the maintenance forgives.
    body->Sleep();
  }

  // Covers the copy made without a known behaviour as well as one whose behaviour was marked for
  // destruction in the meantime.
  if (!building || building->isDestroyRequested()) building = object->GetComponent<SimpleBuildingBehaviour>();
  if (!building) {
    Log::Error("{0}: template {1} has no SimpleBuildingBehaviour", name(), type.templateName);
    // No tile refers to the copy yet, so destroying it is all there is to undo.
    Object::Destroy(object);
    return nullptr;
  }
  // These must be filled in before Setup, which is handed only the manager and has to find the
  // record and the size on the building itself.
  building->instanceData = record;
  building->width = wdt;
  building->length = len;
  building->height = record.height;
  building->Setup(this);
  for (int i = x; i < x + wdt; ++i)
    for (int j = y; j < y + len; ++j) {
      // Each tile of the footprint points at the building, not just its origin. RegisterBuilding
      // enters tiles for scene buildings alone, so the others get theirs here.
      if (Handle<SimpleBuildingBehaviour>* entry = TileEntryToSet(TileKey(i, j))) *entry = building;
      w->ModifyTerrainPatch(i, j, 0, 0, 1);
    }
  // Raised after the tiles are entered, so listeners that ask the manager already find the new
  // building.
  OnBuildingsChanged.Invoke();
  return building;
}

// What the tiles of one placement are checked against, read once into
// locals: a layout asks this of every tile of every block, and a table's
// writes would otherwise make the compiler read every field again per tile.
struct BuildingManager::TileRules {
  const WorldBehaviour& world;
  int n;
  const int* heights;  // null when the grid is not whole: GetTileType reports it
  int waterLevel;
  // Borrowed from the manager's tile table, as the heights are from the world's map: a TileRules
  // is good only until either is resized, so it is made for one check and not kept.
  const Handle<SimpleBuildingBehaviour>* buildings;
  size_t buildingCount;
  const TileTypeArea* area;
  int x, y;
  Direction direction;
  bool ignoreTrees;

  // One tile: on the map inside its margin, free of buildings, of the type
  // the area asks (flat without one), and of forest unless trees are ignored.
  bool Allowed(int tx, int ty) const {
    // With n = 65 the tiles run from 0 to 63 and this admits 2 to 61, a margin of two on each
    // side. It must come first: it also keeps the key and the four corner indices below within
    // range.
    if (!(2 <= tx && 2 <= ty && tx < n - 3 && ty < n - 3)) return false;
    const size_t key = static_cast<size_t>(tx + ty * (n - 1));
    // The table grows only when a tile is written, so a key past its end means that no building
    // has been entered there.
    if (key < buildingCount && buildings[key].IsAssigned() && buildings[key].IsAlive()) return false;
    MapTile::MapTileType actual;
    if (heights) {
      // Heights are stored per corner with a stride of n, not the n - 1 of the tile keys: for n =
      // 65, tile (3, 2) reads corners 133, 134, 198 and 199.
      const size_t k = static_cast<size_t>(ty) * n + tx;
      actual = WorldBehaviour::TileTypeFromCorners(heights[k], heights[k + 1], heights[k + n], heights[k + n + 1],
                                                   waterLevel);
    } else {
      actual = world.GetTileType(tx, ty);
    }
    const bool fits = area ? MapTile::IsTileOk(area->GetTileType(x, y, tx, ty, direction), actual)
                           : actual == MapTile::MapTileType::Flat;
    return fits && (ignoreTrees || !world.DoesTileHaveForest(tx, ty));
  }
};

BuildingManager::TileRules BuildingManager::Rules(const WorldBehaviour& wb, int x, int y, Direction direction,
                                                  bool ignoreTrees, const TileTypeArea* area) const {
  const int n = wb.worldData.heightMapSize;
  const std::vector<int>& h = wb.worldData.heightMap;
  const bool whole = n > 0 && h.size() == static_cast<size_t>(n) * n;
  return TileRules{wb,
                   n,
                   whole ? h.data() : nullptr,
                   wb.worldData.waterLevel,
                   buildingTiles_->data(),
                   buildingTiles_->size(),
                   area,
                   x,
                   y,
                   direction,
                   ignoreTrees};
}

bool BuildingManager::IsBuildingPositionAllowed(int x, int y, int width, int length,
                                                std::vector<std::vector<bool>>& tilesResults, Direction direction,
                                                bool ignoreTrees, const TileTypeArea* area) const {
  const bool turned = Helpers::IsTurned(direction);
  // The table comes out in the turned size, first index along x and second along y: width 3 and
  // length 2, turned, give 2 columns of 3. Negative sizes count as 0.
  const int w = std::max(turned ? length : width, 0), l = std::max(turned ? width : length, 0);
  // Into the table's own room: a city's layout asks this for every block.
  tilesResults.resize(static_cast<size_t>(w));
  for (std::vector<bool>& column : tilesResults) column.assign(static_cast<size_t>(l), false);
  const WorldBehaviour* wb = world.Get();
  // Without a world there is nothing to check, so only an empty footprint passes and the table
  // stays false.
  if (!wb) return w == 0 || l == 0;
  const TileRules rules = Rules(*wb, x, y, direction, ignoreTrees, area);
  // A refused tile does not end the loops, because the caller wants a verdict for each tile. An
  // empty footprint leaves this true.
  bool all = true;
  for (int i = 0; i < w; ++i) {
    std::vector<bool>& column = tilesResults[static_cast<size_t>(i)];
    for (int j = 0; j < l; ++j) {
      const bool ok = rules.Allowed(x + i, y + j);
      if (ok) column[static_cast<size_t>(j)] = true;
      all = all && ok;
    }
  }
  return all;
}

bool BuildingManager::IsBuildingPositionAllowed(int x, int y, Direction direction, const SimpleBuildingType& type,
                                                std::vector<std::vector<bool>>& tilesResults, bool ignoreTrees) const {
  // Width and length are passed as the type has them; the overload does the turning, so swapping
  // them here would turn them twice.
  return IsBuildingPositionAllowed(x, y, type.buildArea.width, type.buildArea.length, tilesResults, direction,
                                   ignoreTrees, &type.buildArea);
}

// The verdict alone, asked once or twice per building: no table, and the
// first refused tile ends it.
bool BuildingManager::IsBuildingPositionAllowed(int x, int y, Direction direction, const SimpleBuildingType& type,
                                                bool ignoreTrees) const {
  const WorldBehaviour* wb = world.Get();
  if (!wb) return false;
  const TileRules rules = Rules(*wb, x, y, direction, ignoreTrees, &type.buildArea);
  const Vector2Int size = Footprint(type, direction);
  for (int tx = x; tx < x + size.x; ++tx)
    for (int ty = y; ty < y + size.y; ++ty)
      if (!rules.Allowed(tx, ty)) return false;
  return true;
}

void BuildingManager::RegisterBuilding(SimpleBuildingBehaviour& building) {
  if (GameObject* parent = instanceParent.Get()) building.transform().SetParent(&parent->transform(), true);
  // Ordinary buildings go into the key map, which is what gets saved; scene buildings go into
  // their own list and stay out of the save.
  if (!building.isSceneBuilding) {
    buildings_->Put(building.PositionKey(), &building);
    return;
  }
  auto& list = *sceneBuildings_;
  // A scene building that is already listed is not added again, so registering it twice leaves one
  // entry.
  if (std::find(list.begin(), list.end(), Handle<SimpleBuildingBehaviour>(&building)) == list.end())
    list.emplace_back(&building);
  // A non-stationary building is listed but takes no tiles, so it does not block placement.
  if (Helpers::IsNonStationary(building)) return;
  for (MapTile t : GameExtensions::GetTiles(building))
    if (Handle<SimpleBuildingBehaviour>* entry = TileEntryToSet(TileKey(t.x, t.y))) *entry = &building;
}

void BuildingManager::RemoveBuilding(SimpleBuildingBehaviour& building, bool destroy) {
  // The building itself is passed along so that another one now registered under the same key
  // stays in the map.
  if (!building.isSceneBuilding) buildings_->Remove(building.PositionKey(), &building);
  if (building.isSceneBuilding) {
    auto& list = *sceneBuildings_;
    list.erase(std::remove(list.begin(), list.end(), Handle<SimpleBuildingBehaviour>(&building)), list.end());
  }
  // Only entries that are this building's: a non-stationary building never
  // entered its footprint, and the tiles may belong to another.
  for (MapTile t : GameExtensions::GetTiles(building)) {
    const int key = TileKey(t.x, t.y);
    if (const Handle<SimpleBuildingBehaviour>* entry = TileEntry(key); entry && entry->Get() == &building)
      (*buildingTiles_)[static_cast<size_t>(key)] = nullptr;
  }
  if (destroy) Object::Destroy(building.gameObject());
  // Both events come after the tables are updated, so listeners no longer find the building there.
  // Destroying only marks the object, so it can still be handed to them.
  OnBuildingRemoved.Invoke(&building);
  OnBuildingsChanged.Invoke();
}

void BuildingManager::ImplodeTrees(int xStart, int yStart, int xStop, int yStop) {
  const WorldBehaviour* w = world.Get();
  if (!w) return;
  // Counts only tiles with wood, so bare ones leave no gap in the ripple: the first burst comes
  // after 0.05 seconds, the tenth after 0.5. The corners may be given in either order and both are
  // included.
  int t = 0;
  for (int x = std::min(xStart, xStop); x <= std::max(xStart, xStop); ++x)
    for (int y = std::min(yStart, yStop); y <= std::max(yStart, yStop); ++y)
      if (w->GetWoodValue(x, y) > 0.0f)
        StartRoutine(ImplodeTreesSequence(MapTile(x, y), static_cast<float>(++t) * 0.05f));
}

// The parameters are taken by value because the routine goes on after its caller has returned. The
// world and the effect service are looked up after the wait, as either may have gone by then.
Routine BuildingManager::ImplodeTreesSequence(MapTile tile, float delay) {
  co_await WaitForSeconds(delay);
  if (const WorldBehaviour* w = world.Get())
    if (::EffectManager* e = Effects()) e->RequestEffect(EffectType::LeafBurst, w->GetWorldPositionFromTile(tile));
}

// --- Queries ---

bool BuildingManager::DoesTileHaveBuilding(int x, int y) const {
  const Handle<SimpleBuildingBehaviour>* entry = TileEntry(TileKey(x, y));
  // An entry whose building has been destroyed counts as empty, even if the slot was not cleared.
  return entry && entry->IsAlive();
}

bool BuildingManager::TryGetBuildingInTile(int key, SimpleBuildingBehaviour*& building) const {
  const Handle<SimpleBuildingBehaviour>* entry = TileEntry(key);
  // Set on failure too, so the caller's pointer is null and not left at its old value.
  building = entry ? entry->Get() : nullptr;
  return building != nullptr;
}

SimpleBuildingBehaviour* BuildingManager::GetBuildingInTile(int x, int y) const {
  SimpleBuildingBehaviour* b = nullptr;
  TryGetBuildingInTile(TileKey(x, y), b);
  return b;
}

// Reads the tile table, not the key map, so the key of any tile in a footprint finds its building.
// Unlike GetBuildingInTile it logs a warning when there is none.
SimpleBuildingBehaviour* BuildingManager::GetBuildingByPositionKey(int key) const {
  SimpleBuildingBehaviour* b = nullptr;
  if (!TryGetBuildingInTile(key, b))
    Log::Warning("Tried to find a building at key " + std::to_string(key) + " but failed. Check if this is correct.");
  return b;
}

// Looks at the tile table alone, so things that stand there without an entry go unnoticed;
// IsAreaFreeOfObstructions asks physics instead.
bool BuildingManager::IsAreaEmpty(MapTile tile, Vector2Int dimensions) const {
  for (int x = tile.x; x < tile.x + dimensions.x; ++x)
    for (int y = tile.y; y < tile.y + dimensions.y; ++y)
      if (DoesTileHaveBuilding(x, y)) return false;
  return true;
}

bool BuildingManager::IsAreaFreeOfObstructions(MapTile tile, Vector2Int dimensions, float height) const {
  const WorldBehaviour* w = world.Get();
  const float tw = w ? static_cast<float>(w->worldData.tileWidth) : 2.0f;
  const Vector3 p = GetBuildingPositionFromTile(tile, dimensions);
  const Vector3 centre(p.x, p.y + height / 2.0f, p.z);
  // OverlapBox takes half sizes: 2 by 3 tiles of width 2 and a height of 4 give (2, 2, 3), with
  // the centre raised by 2 so that the box stands on the ground.
  const Vector3 half(static_cast<float>(dimensions.x) * tw / 2.0f, height / 2.0f,
                     static_cast<float>(dimensions.y) * tw / 2.0f);
  return Physics::OverlapBox(centre, half, Quaternion::identity(), layerMask).empty();
}

Vector3 BuildingManager::GetBuildingPositionFromTile(MapTile tile, Vector2Int dimensions) const {
  return GetBuildingPositionFromTile(tile, dimensions.x, dimensions.y);
}

Vector3 BuildingManager::GetBuildingPositionFromTile(MapTile tile, int width, int length) const {
  const WorldBehaviour* w = world.Get();
  if (!w) return Vector3::zero();
  const Vector3 a = w->GetWorldPositionFromTile(tile.x, tile.y);
  const Vector3 b = w->GetWorldPositionFromTile(tile.x + width - 1, tile.y + length - 1);
  // The height is that of the tile in the middle, not an average of the two ends: for 3 by 2 tiles
  // from (10, 20) it is tile (11, 21).
  const float h = w->GetWorldPositionFromTile(tile.x + width / 2, tile.y + length / 2).y;
  return Vector3((a.x + b.x) * 0.5f, h, (a.z + b.z) * 0.5f);
}

// --- Persistence ---

using BuildingArray = std::vector<BuildingInstance>;

void BuildingManager::Save(int city, int level) const { SaveState::Save(GetBuildingInstances(), city, level); }

std::vector<BuildingInstance> BuildingManager::GetBuildingInstances() const {
  std::vector<BuildingInstance> out;
  // Records come out in the order of the key map, so the same buildings in the same order give the
  // same save.
  for (const auto& [key, b] : buildings_->order)
    if (const SimpleBuildingBehaviour* p = b.Get()) out.push_back(p->instanceData);
  return out;
}

void BuildingManager::Load(int city, int level) {
  BuildingArray records;
  if (!SaveState::TryLoad(records, city, level)) {
    Log::Error("Failed to load building instances");
    return;
  }
  // The key serves only to name the source in the log messages.
  Load(records, SaveState::GetKey(city, SaveState::Description<BuildingArray>(), level));
}

// Returns an empty string for a usable record. The order matters: the type index is checked before
// the type is read, and the direction before it is used to work out the footprint.
std::string BuildingManager::RecordProblem(const BuildingInstance& r) const {
  const int count = static_cast<int>(buildingTypes.size());
  if (r.buildingTypeIndex < 0 || r.buildingTypeIndex >= count)
    return "buildingTypeIndex " + std::to_string(r.buildingTypeIndex) + " is not one of the " + std::to_string(count) +
           " building types";
  const SimpleBuildingType& type = buildingTypes[static_cast<size_t>(r.buildingTypeIndex)];
  if (!type.IsUsable()) return "building type " + type.name + " could not be read";
  if (static_cast<int>(r.direction) < 0 || static_cast<int>(r.direction) > 3)
    return "direction " + std::to_string(static_cast<int>(r.direction)) + " is not a direction";
  const Vector2Int size = Footprint(type, r.direction);
  const int t = GridSize() - 1;
  // Tiles up to the edge are accepted here, unlike in TileRules: on 64 tiles a building 2 wide may
  // start at x = 62, since 62 + 2 does not exceed 64. Terrain and forest are not asked about
  // either.
  if (r.x < 0 || r.y < 0 || r.x + size.x > t || r.y + size.y > t)
    return "tiles (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") to (" + std::to_string(r.x + size.x - 1) +
           ", " + std::to_string(r.y + size.y - 1) + ") leave the map of " + std::to_string(t) + " x " +
           std::to_string(t) + " tiles";
  // Records loaded earlier in the same pass count as well, so of two that overlap the first is
  // kept and the second reported.
  for (int x = r.x; x < r.x + size.x; ++x)
    for (int y = r.y; y < r.y + size.y; ++y)
      if (DoesTileHaveBuilding(x, y))
        return "tile (" + std::to_string(x) + ", " + std::to_string(y) + ") already holds a building";
  return {};
}

void BuildingManager::Load(const std::vector<BuildingInstance>& records, std::string_view source) {
  WorldBehaviour* w = world.Get();
  if (!w) {
    Log::Error("{0}: {1} has no world to place its buildings on", source, name());
    return;
  }
  // Buildings already standing are not cleared first; a record that meets one is skipped. A bad
  // record costs only itself, and the rest still load.
  for (size_t i = 0; i < records.size(); ++i) {
    const BuildingInstance& r = records[i];
    if (std::string why = RecordProblem(r); !why.empty()) {
      Log::Error("{0}: buildingInstances[{1}]: {2}; skipped", source, i, why);
      continue;
    }
    const Vector2Int size = Footprint(buildingTypes[static_cast<size_t>(r.buildingTypeIndex)], r.direction);
    w->BulldozeAreaImmediate(r.x, r.y, r.x + size.x - 1, r.y + size.y - 1, true);
    InstantiateBuilding(r.x, r.y, r);
  }
}

bool BuildingManager::HasSaveData(int city, int level) {
  return SaveState::HasKey<BuildingArray>(city, std::clamp(level, 0, 5));
}

void BuildingManager::Delete(int city, int level) { SaveState::Delete<BuildingArray>(city, level); }

void BuildingManager::Restart() {
  // This ends the maintenance routine and any tree bursts still waiting, which is why maintenance
  // is started again at the end.
  StopAllRoutines();
  // Destroying only marks them: the list stays as it is while it is walked.
  for (const auto& [key, b] : buildings_->order)
    if (SimpleBuildingBehaviour* p = b.Get()) Object::Destroy(p->gameObject());
  // Wipes the scene buildings' entries along with the others, so the scene buildings are set up
  // again below.
  std::fill(buildingTiles_->begin(), buildingTiles_->end(), nullptr);
  buildings_->Clear();
  const std::vector<Handle<SimpleBuildingBehaviour>> scene = *sceneBuildings_;
  for (const auto& b : scene)
    if (SimpleBuildingBehaviour* p = b.Get()) p->Setup(this);
  StartMaintenance();
}

void BuildingManager::DestroySceneBuildings() {
  // A copy is walked because RemoveBuilding erases from the live list.
  const std::vector<Handle<SimpleBuildingBehaviour>> scene = *sceneBuildings_;
  for (auto it = scene.rbegin(); it != scene.rend(); ++it)
    if (SimpleBuildingBehaviour* p = it->Get()) RemoveBuilding(*p, true);
}

// --- Maintenance ---

void BuildingManager::PerformBuildingOperations() {
  // Buildings to destroy are gathered here and dealt with after the walk, so that destruction does
  // not interfere with the visit.
  std::vector<Handle<SimpleBuildingBehaviour>>& removal = *removal_;
  removal.clear();
  bool craneAdded = false;
  const float now = Time::time();
  IFireService* fire = nullptr;
  ICraneService* cranes = nullptr;
  bool servicesFound = false;
  // The visit may not change the map, but a copy keeps it honest (kept, to reuse its room).
  auto& visit = *visit_;
  visit = buildings_->order;
  for (const auto& [key, handle] : visit) {
    SimpleBuildingBehaviour* b = handle.Get();
    if (!b) continue;
    // An initial position of exactly zero means there is nothing to compare with, so the building
    // is left out of the movement check.
    if (destroyBuildingsThatMove && !(b->initialPosition == Vector3::zero())) {
      const Vector3 here = b->transform().position();
      // Only horizontal drift counts; sinking or rising does not.
      const float d = Vector3(here.x - b->initialPosition.x, 0.0f, here.z - b->initialPosition.z).magnitude();
      // A quaternion and its negative are the same rotation, hence the absolute value. The angle
      // is twice the arc cosine, in degrees: a dot of 0.9659 is about 30. Above 0.999999, roughly
      // 0.16 degrees, it counts as no turn, and the min keeps rounding from pushing acos out of
      // its domain.
      const float dot = std::fabs(Quaternion::Dot(b->transform().rotation(), b->initialRotation));
      const float a = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
      // The check that follows then picks the building up for removal in the same pass.
      if (d > movementLimit || a > rotationLimit) b->integrity = 0.0f;
    }
    if (b->integrity <= 0.0f) removal.emplace_back(b);
    if (recoverDamage && b->integrity > 0.0f && b->integrity < b->maxIntegrity &&
        now - b->LastDamageTime() > recoverDamageWaitTime) {
      // The services are looked up at most once a pass, and only if some building is due for
      // repair. The flag also remembers a lookup that found nothing.
      if (!servicesFound) {
        servicesFound = true;
        fire = FireService();
        cranes = Cranes();
      }
      if (!(fire && fire->IsOnFire(*b))) {
        // Negative damage repairs. The amount is capped at what is missing: at 95 of 100 with a
        // step of 10, only 5 is given back.
        b->TakeDamage(-std::min(recoverDamageAmount, b->maxIntegrity - b->integrity), DamageType::None);
        // At most one crane is added per pass. The integrity is read after the repair, so with a
        // maximum of 100 the building must still be below 75. The random roll is made only once
        // the conditions before it hold.
        if (!craneAdded && cranes && cranes->CraneCount() < maxCraneCount && b->IsComplete() &&
            b->integrity < 0.75f * b->maxIntegrity && Random::value() < craneChance &&
            cranes->HasSeparation(*b, craneSeparation))
          craneAdded = cranes->AddCrane(*b);
      }
    }
  }
  // A building that went away while another was being destroyed no longer resolves and is skipped.
  for (auto it = removal.rbegin(); it != removal.rend(); ++it)
    if (SimpleBuildingBehaviour* b = it->Get()) b->Destroy(Vector3::zero());
  removal.clear();
}

Routine BuildingManager::PerformBuildingOperationsSequence() {
  // The first pass waits for the end of the frame, so it does not run in the middle of Awake.
  co_await WaitForEndOfFrame();
  for (;;) {
    // Switching doCalculations off ends the routine at its next turn; switching it on again does
    // nothing until StartMaintenance is called, as Restart does.
    if (!doCalculations) co_return;
    PerformBuildingOperations();
    co_await WaitForSeconds(iterationTime);
  }
}

// --- Authoring ---

std::vector<std::string> BuildingManager::BuildingTypeNames() const {
  std::vector<std::string> out;
  for (const SimpleBuildingType& t : buildingTypes) out.push_back(t.name);
  return out;
}

void BuildingManager::SetBuildingTypeNames(const std::vector<std::string>& names) {
  buildingTypes.clear();
  // Each name gets an entry, even one whose type turns out unusable, because saved records refer
  // to types by their position in this list. Reordering the names would change what existing saves
  // mean.
  for (const std::string& n : names) buildingTypes.push_back(SimpleBuildingType::Load(n));
  for (const std::string& problem : BuildingTypeListProblems(buildingTypes)) Log::Error("{0}", problem);
}

void BuildingManager::DescribeType(Reflect::TypeBuilder<BuildingManager>& t) {
  t.Base<Component>();
  t.FullName("City.BuildingManager");
  t.Field("world", &BuildingManager::world);
  t.Field("effectManager", &BuildingManager::effectManager);
  t.Field("painter", &BuildingManager::painter);
  t.Field("instanceParent", &BuildingManager::instanceParent);
  // The types are described by name: setting the property loads each type again and logs the
  // problems found in the list.
  t.Property("buildingTypes", &BuildingManager::BuildingTypeNames, &BuildingManager::SetBuildingTypeNames);
  t.Field("addRigidbodies", &BuildingManager::addRigidbodies);
  t.Field("doCalculations", &BuildingManager::doCalculations);
  t.Field("iterationTime", &BuildingManager::iterationTime);
  t.Field("destroyBuildingsThatMove", &BuildingManager::destroyBuildingsThatMove);
  t.Field("movementLimit", &BuildingManager::movementLimit);
  t.Field("rotationLimit", &BuildingManager::rotationLimit);
  t.Field("recoverDamage", &BuildingManager::recoverDamage);
  t.Field("recoverDamageWaitTime", &BuildingManager::recoverDamageWaitTime);
  t.Field("recoverDamageAmount", &BuildingManager::recoverDamageAmount);
  t.Field("craneChance", &BuildingManager::craneChance);
  t.Field("maxCraneCount", &BuildingManager::maxCraneCount);
  t.Field("craneSeparation", &BuildingManager::craneSeparation);
  t.Field("layerMask", &BuildingManager::layerMask);
  t.Field("defenseLevel", &BuildingManager::defenseLevel);
  t.EventMember("OnBuildingsChanged", &BuildingManager::OnBuildingsChanged);
}

}  // namespace City

REGISTER_TYPE(City::BuildingManager)

REFLECT_INSTANTIATE(City::BuildingManager)
