/*
 * Paints a land mask onto the terrain tilemap, and city markers, paths and played effects over it,
 * then answers queries about cities and cells. UpdateMap must run before UpdateCities, because it
 * clears the terrain on which city footprints are laid as asphalt. The city list and the session
 * list share one index. The debug tools change the stored mask or city list and repaint through
 * the same two methods.
 */
#include "screens/map/MapViewModel.h"

#include <set>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Tilemap.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Helpers.h"
#include "screens/map/MapCamera.h"

namespace {
Vector3Int MapLayerCell(Vector2Int c, int rowOffset = 0) { return Vector3Int(c.x, c.y + rowOffset, 0); }

// The played effect sits a little in front of the marker's corner; a
// special city's is twice the size and a sixteenth lower.
const Vector3 kMapEffectShift(0.0f, -0.125f, -1.0f);
// Compared with the numeric value of MapCityType, so reordering that enum changes which cities get
// the larger effect.
constexpr int kMapFirstSpecialCity = 21;
}  // namespace

std::shared_ptr<Sprite> TilemapExtensions::GetTile(const Tilemap& tilemap, int x, int y) {
  return tilemap.GetTile(Vector3Int(x, y, 0));
}

void MapViewModel::Awake() {
  mapTiles.Build("MapViewModel.mapTiles on " + name());
  cityTiles.Build("MapViewModel.cityTiles on " + name());
}

// Works in two passes: each cell's tile is looked up first, and only then is anything cleared. A
// missing tile therefore returns false with the old terrain and mapBase_ intact.
bool MapViewModel::UpdateMap(const LandMask& mask) {
  Tilemap* terrain = terrainTilemap.Get();
  if (!terrain) {
    Log::Error("MapViewModel {0} has no terrainTilemap", name());
    return false;
  }
  std::vector<std::shared_ptr<Sprite>> tiles(static_cast<size_t>(mask.width()) * mask.height());
  for (int x = 0; x < mask.width(); ++x)
    for (int y = 0; y < mask.height(); ++y) {
      const MapNeighbors combination = MapExtensions::GetNeighbors(mask, x, y);
      const SpriteRef* tile = mapTiles.Find(combination);
      if (!tile || !*tile) {
        Log::Error("MapViewModel.mapTiles on {0} has no tile for {1}", name(), static_cast<int>(combination));
        return false;
      }
      // Same layout as LandMask: with a width of 5, cell (2, 3) is entry 17.
      tiles[x + y * mask.width()] = tile->shared();
    }
  mapBase_ = mask;
  terrain->ClearAllTiles();
  for (int x = 0; x < mask.width(); ++x)
    for (int y = 0; y < mask.height(); ++y) terrain->SetTile(Vector3Int(x, y, 0), tiles[x + y * mask.width()]);
  return true;
}

// Covers the land tiles without touching mapBase_, which lets EditCity work out the original tiles
// again.
void MapViewModel::PaintFootprintTerrain(Vector2Int cell) {
  Tilemap* terrain = terrainTilemap.Get();
  if (!terrain) return;
  for (Vector2Int c : MapHelpers::GetCityFootprint(cell)) terrain->SetTile(MapLayerCell(c), asphaltTile.shared());
}

bool MapViewModel::UpdateCities(const std::vector<CityDetails>& cities) {
  Tilemap* overlay = overlayTilemap.Get();
  if (!overlay) {
    Log::Error("MapViewModel {0} has no overlayTilemap", name());
    return false;
  }
  for (const CityDetails& city : cities) {
    // Rubble is required for each city, played or not, since the painting below dereferences the
    // found marker unchecked. Checking before clearing also keeps the old cities when one is
    // missing.
    for (MapCityType type : {city.type, MapCityType::Rubble}) {
      const SpriteRef* tile = cityTiles.Find(type);
      if (!tile || !*tile) {
        Log::Error("MapViewModel.cityTiles on {0} has no marker for {1}", name(), Reflect::EnumName(type));
        return false;
      }
    }
  }
  cityDetailsList_ = cities;
  sessionDetails_.clear();
  overlay->ClearAllTiles();
  // Effects belong to the previous list; a handle may already be empty if its object was destroyed
  // elsewhere.
  for (const Handle<GameObject>& effect : effects_)
    if (GameObject* g = effect.Get()) GameObject::Destroy(g);
  effects_.clear();

  if (drawPaths) {
    // Written as k + 1 < size because size() - 1 would wrap around for an empty list.
    for (size_t k = 0; k + 1 < cityDetailsList_.size(); ++k) {
      const CityDetails& from = cityDetailsList_[k];
      // No path leads on from this type, and the cities after it are not joined either.
      if (from.type == MapCityType::NewYork) break;
      const CityDetails& to = cityDetailsList_[k + 1];
      // Path tiles skip the footprints at both ends. The test uses the walked cell, before the
      // Offset shift in rows is added.
      std::set<Vector2Int> excluded;
      for (Vector2Int c : MapHelpers::GetCityFootprint(from.tile)) excluded.insert(c);
      for (Vector2Int c : MapHelpers::GetCityFootprint(to.tile)) excluded.insert(c);
      MapHelpers::WalkTilesBetween(from.tile, to.tile, [&](Vector2Int c) {
        if (!excluded.contains(c)) overlay->SetTile(MapLayerCell(c, Offset), pathTile.shared());
        return enabled();
      });
    }
  }

  const int level = SaveState::Level();
  for (size_t i = 0; i < cityDetailsList_.size(); ++i) {
    const CityDetails& city = cityDetailsList_[i];
    // One entry is pushed per city, empty when nothing was saved, so that both lists keep the same
    // index.
    sessionDetails_.push_back(SaveState::Load<SessionDetails>(Helpers::GetCity(static_cast<int>(i)), level));
    const Vector2Int position = city.Position();
    const bool played = sessionDetails_.back().has_value();
    // Only types up to TowerOrange turn to rubble; a played city of a higher type keeps its own
    // marker.
    const bool rubble = played && static_cast<int>(city.type) <= static_cast<int>(MapCityType::TowerOrange);
    overlay->SetTile(MapLayerCell(position), cityTiles.Find(rubble ? MapCityType::Rubble : city.type)->shared());
    if (played)
      if (const GameObject* original = particleTemplate.Get()) {
        Vector3 at = GetWorldPosition(MapLayerCell(position)) + kMapEffectShift;
        const bool special = static_cast<int>(city.type) >= kMapFirstSpecialCity;
        // For a special city the shift in y becomes -0.125 - 0.0625 = -0.1875.
        if (special) at.y -= 1.0f / 16.0f;
        GameObject* effect = Instantiate(*original, at, Quaternion::identity());
        if (special) effect->transform().SetLocalScale(Vector3(2.0f, 2.0f, 1.0f));
        // Switched on explicitly, so the template itself may stay inactive.
        effect->SetActive(true);
        effects_.emplace_back(effect);
      }
    // The asphalt follows the city's tile, while marker and effect follow Position().
    PaintFootprintTerrain(city.tile);
  }
  return true;
}

Bounds MapViewModel::LocalBounds() const {
  const Tilemap* terrain = terrainTilemap.Get();
  return terrain ? terrain->localBounds() : Bounds{};
}

Vector3Int MapViewModel::Size() const {
  const Tilemap* terrain = terrainTilemap.Get();
  return terrain ? terrain->size() : Vector3Int{};
}

// For callers that know the index is valid; TryGetCityDetails is the form for an index that may be
// out of range. The reference lasts only until the city list is next replaced.
const CityDetails& MapViewModel::GetCityDetails(int index) const {
  if (index < 0 || index >= CityCount()) throw std::out_of_range("city index " + std::to_string(index));
  return cityDetailsList_[index];
}

// On false, the caller's city is left unchanged.
bool MapViewModel::TryGetCityDetails(int index, CityDetails& city) const {
  if (index < 0 || index >= CityCount()) return false;
  city = cityDetailsList_[index];
  return true;
}

// An index out of range and a city without a saved session both give nullopt, so the result alone
// does not tell them apart.
std::optional<SessionDetails> MapViewModel::GetSessionDetails(int index) const {
  if (index < 0 || index >= static_cast<int>(sessionDetails_.size())) return std::nullopt;
  return sessionDetails_[index];
}

Vector3 MapViewModel::GetWorldPosition(Vector3Int cell) const {
  const Tilemap* terrain = terrainTilemap.Get();
  return terrain ? terrain->CellToWorld(cell) : Vector3{};
}

// Takes the tilemap's own answer as a first guess, then compares the centres of the 5 by 5 block
// around it. Two rows each way are needed to reach the North and South neighbours. The result may
// lie outside the map.
Vector3Int MapViewModel::ClosestCell(Vector3 world) const {
  const Tilemap* terrain = terrainTilemap.Get();
  if (!terrain) return Vector3Int{};
  const Vector3Int under = terrain->WorldToCell(world);
  Vector3Int best = under;
  // Negative means no cell measured yet; on a tie the first one found stays.
  float bestDistance = -1.0f;
  for (int x = under.x - 2; x <= under.x + 2; ++x)
    for (int y = under.y - 2; y <= under.y + 2; ++y) {
      const float d = (terrain->GetCellCenterWorld(Vector3Int(x, y, 0)) - world).magnitude();
      if (bestDistance < 0.0f || d < bestDistance) {
        bestDistance = d;
        best = Vector3Int(x, y, 0);
      }
    }
  return best;
}

void MapViewModel::PaintCell(Vector3Int cell) {
  if (!debug || !MapExtensions::InBounds(mapBase_, Vector2Int(cell.x, cell.y))) return;
  mapBase_.Set(cell.x, cell.y, !paintWater.Value());
  // A copy, because UpdateMap assigns its argument to mapBase_. The cities must follow, since
  // repainting the terrain wipes their asphalt.
  const LandMask mask = mapBase_;
  if (UpdateMap(mask)) UpdateCities(cityDetailsList_);
}

// Acts as a toggle: cities closer than 3 cells are all removed, and only if there were none is a
// new one added. An offset of (2, 2) is about 2.83 and removes; (3, 0) is exactly 3 and does not.
void MapViewModel::EditCity(Vector2Int cell, const std::function<std::string()>& generateName) {
  std::vector<CityDetails> kept;
  std::vector<Vector2Int> removed;
  for (const CityDetails& c : cityDetailsList_) {
    const Vector2 d(static_cast<float>(c.tile.x - cell.x), static_cast<float>(c.tile.y - cell.y));
    if (d.magnitude() < 3.0f)
      removed.push_back(c.tile);
    else
      kept.push_back(c);
  }
  // UpdateCities never restores land, so the removed footprints are repainted from mapBase_ here.
  // It has to happen before that call, which lays the asphalt of kept cities again where
  // footprints overlap.
  if (Tilemap* terrain = terrainTilemap.Get())
    for (Vector2Int tile : removed)
      for (Vector2Int c : MapHelpers::GetCityFootprint(tile)) {
        if (!MapExtensions::InBounds(mapBase_, c)) continue;
        const SpriteRef* s = mapTiles.Find(MapExtensions::GetNeighbors(mapBase_, c.x, c.y));
        terrain->SetTile(MapLayerCell(c), s ? s->shared() : nullptr);
      }
  if (removed.empty()) {
    const auto types = Reflect::EnumValues<MapCityType>();
    CityDetails city;
    city.tile = cell;
    city.name = generateName ? generateName() : std::string();
    // Drawn from all values of the enum, unlike generated maps, which use four ordinary types.
    city.type = types[Random::Range(0, static_cast<int>(types.size()))];
    kept.push_back(std::move(city));
  }
  UpdateCities(kept);
}

void MapViewModel::Press(Vector3Int cell, const std::function<std::string()>& generateName) {
  // EditCity has no debug check of its own, so this one guards it.
  if (!debug) return;
  if (editCity.Value())
    EditCity(Vector2Int(cell.x, cell.y), generateName);
  else
    PaintCell(cell);
}

void MapViewModel::Scroll(float amount) {
  if (!debug) return;
  if (const MapCamera* c = mapCamera.Get())
    if (Camera* lens = c->camera.Get()) lens->orthographicSize *= 1.0f - amount * scrollSpeed;
}

// Null when either the map camera or its lens is missing.
Camera* MapViewModel::AuthoringCamera() const {
  const MapCamera* c = mapCamera.Get();
  return c ? c->camera.Get() : nullptr;
}

// The mask, city list, sessions and effects are left out, being rebuilt by UpdateMap and
// UpdateCities.
void MapViewModel::DescribeType(Reflect::TypeBuilder<MapViewModel>& t) {
  t.Base<Component>();
  t.Field("terrainTilemap", &MapViewModel::terrainTilemap);
  t.Field("overlayTilemap", &MapViewModel::overlayTilemap);
  t.Field("mapCamera", &MapViewModel::mapCamera);
  t.Field("mapTiles", &MapViewModel::mapTiles);
  t.Field("asphaltTile", &MapViewModel::asphaltTile);
  t.Field("cityTiles", &MapViewModel::cityTiles);
  t.Field("pathTile", &MapViewModel::pathTile);
  t.Field("particleTemplate", &MapViewModel::particleTemplate);
  t.Field("drawPaths", &MapViewModel::drawPaths);
  t.Field("debug", &MapViewModel::debug);
  t.Field("scrollSpeed", &MapViewModel::scrollSpeed);
  t.Field("paintWater", &MapViewModel::paintWater);
  t.Field("editCity", &MapViewModel::editCity);
}

REGISTER_TYPE(MapViewModel)
