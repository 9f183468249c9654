// The grid, the tile queries, the splat painting and the saved record.
#include "world/terrain/WorldBehaviour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/data/XmlRecord.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/HeightFieldCollider.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/PhysicsHelpers.h"

namespace City {

namespace {

// Float to int toward zero, saturating, for positions far off the map.
int TruncToInt(double v) {
  // Only NaN differs from itself; it becomes 0.
  if (!(v == v)) return 0;
  v = std::trunc(v);
  // The limits are compared as doubles before the cast, because converting a double outside the
  // range of int is undefined.
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// A power of two shares no bit with the number below it: for 33, 32 & 31 is 0, while for 35, 34 &
// 33 is 32.
bool IsPowerOfTwoPlusOne(int n) { return n >= 2 && ((n - 1) & (n - 2)) == 0; }

}  // namespace

// A new member must be listed here to reach a copy; one left out starts from its default.
WorldBehaviour::WorldBehaviour(const WorldBehaviour& other)
    : Component(other),
      WorldSurface(other),
      terrain(other.terrain),
      mask(other.mask),
      worldData(other.worldData),
      treeTypes(other.treeTypes),
      maxTreesPerSquare(other.maxTreesPerSquare),
      waterOffset(other.waterOffset),
      clampToMaskHeight(other.clampToMaskHeight),
      cacheSplatMap(other.cacheSplatMap) {}

// --- Grid helpers ---

void WorldBehaviour::CheckVertex(int x, int y) const {
  // Besides the range this tests that the height map really has n x n entries, so a query before a
  // world exists throws instead of reading past the end.
  const int n = N();
  if (x < 0 || y < 0 || x >= n || y >= n || worldData.heightMap.size() != static_cast<size_t>(n) * n)
    throw std::out_of_range("vertex (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                            std::to_string(n) + " x " + std::to_string(n) + " height grid");
}

// There is one tile fewer than vertices per axis, so for a tile that passes, the corners at x + 1
// and y + 1 exist too. With 33 vertices the tiles run from 0 to 31.
void WorldBehaviour::CheckTile(int x, int y) const {
  const int t = tileMapSize();
  if (x < 0 || y < 0 || x >= t || y >= t || worldData.heightMap.size() != static_cast<size_t>(N()) * N())
    throw std::out_of_range("tile (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                            std::to_string(t) + " x " + std::to_string(t) + " tile map");
}

// Does no range check; callers must have made one. The shown heights follow only if that array has
// its full size. The terrain itself changes when the heights are pushed, which lets a batch alter
// many vertices first.
void WorldBehaviour::SetH(int x, int y, int h) {
  const size_t i = static_cast<size_t>(y) * N() + x;
  worldData.heightMap[i] = h;
  if (worldData.heightMapFloats.size() == worldData.heightMap.size()) worldData.heightMapFloats[i] = ShownHeight(h);
}

// Null without a terrain or without its data; callers have to test for it.
TerrainData* WorldBehaviour::Data() const {
  Terrain* t = terrain.Get();
  return t ? t->terrainData.get() : nullptr;
}

// The vertical size grows with the map's width: 32 tiles of width 2 at a heightPerTile of 0.5 give
// 64 x 32 x 64.
Vector3 WorldBehaviour::TerrainSize() const {
  const float t = static_cast<float>(tileMapSize()), w = static_cast<float>(worldData.tileWidth);
  return Vector3(w * t, worldData.heightPerTile * t * w, w * t);
}

// --- Positions ---

Vector3 WorldBehaviour::TerrainPosition() const {
  Terrain* t = terrain.Get();
  return t ? t->transform().position() : Vector3::zero();
}

float WorldBehaviour::WaterLine() const {
  // The terrain draws step h of an inner vertex at (h + N div 2) / N of its
  // height; the surface sits three quarters of a step over the highest
  // flooded one, so flooded vertices lie under it and dry ones above it for
  // every grid size and step height.
  const int n = N();
  // With n = 33 and a water level of 3 this is 19.75 steps: above a vertex at 3, drawn at 19, and
  // below one at 4, drawn at 20.
  const float steps = static_cast<float>(worldData.waterLevel) + 0.75f + static_cast<float>(n / 2);
  return TerrainPosition().y + TerrainSize().y * steps / static_cast<float>(n);
}

// With 32 tiles it averages tiles 15 and 16, whose centres lie at 15.5 and 16.5 widths, which
// gives the exact middle at 16. The height is the mean of those two tiles, not the ground at the
// middle itself.
Vector3 WorldBehaviour::Center() const {
  const int h = tileMapSize() / 2;
  return (GetWorldPositionFromTile(h - 1, h - 1) + GetWorldPositionFromTile(h, h)) * 0.5f;
}

// Half the vertical scale above the position is the top of a shape one unit high around its own
// centre. Without a mask the result is the zero vector.
Vector3 WorldBehaviour::MaskTop() const {
  GameObject* m = mask.Get();
  if (!m) return Vector3::zero();
  return m->transform().position() + Vector3::up() * (m->transform().localScale().y * 0.5f);
}

// Takes distances, not tile numbers. Rounding down keeps a point just below 0 out of tile 0. With
// a width of 2 and 32 tiles per row, (5, 7) lies in tile (2, 3), key 2 + 3 * 32 = 98.
int WorldBehaviour::GetTileCoordKey(float x, float y) const {
  const float w = static_cast<float>(worldData.tileWidth);
  return Mathf::FloorToInt(x / w) + Mathf::FloorToInt(y / w) * tileMapSize();
}

// Keeps two tiles free along each side: with 33 vertices the result lies in 2 to 29, while tiles
// run from 0 to 31. Callers always get a usable tile, even for a position far outside.
MapTile WorldBehaviour::GetTileFromWorldPosition(const Vector3& position) const {
  const double w = worldData.tileWidth;
  const int hi = N() - 4;
  return MapTile(std::clamp(TruncToInt(position.x / w), 2, hi), std::clamp(TruncToInt(position.z / w), 2, hi));
}

// Leaves a margin of one tile, not the two of the other overload. The directions tell which corner
// of the tile is nearer: 5.7 widths gives tile 5 and direction 1, and 5.5 gives direction 0. They
// come from the unclamped position, and an infinite or NaN one gives 0.
void WorldBehaviour::GetTileFromWorldPosition(const Vector3& position, MapTile& tile, int& xDir, int& yDir) const {
  const double w = worldData.tileWidth;
  const double qx = position.x / w, qz = position.z / w;
  const int hi = N() - 3;
  tile = MapTile(std::clamp(TruncToInt(qx), 1, hi), std::clamp(TruncToInt(qz), 1, hi));
  // Halves go to the even neighbour, so the very middle picks the tile's own vertex.
  xDir = std::isfinite(qx) ? static_cast<int>(std::nearbyint(std::fmod(qx, 1.0))) : 0;
  yDir = std::isfinite(qz) ? static_cast<int>(std::nearbyint(std::fmod(qz, 1.0))) : 0;
}

// The centre of the tile: tile 3 at width 2 lies at 7. The height is sampled at the
// terrain-relative point, before the origin is added.
Vector3 WorldBehaviour::GetWorldPositionFromTile(int x, int y) const {
  const float w = static_cast<float>(worldData.tileWidth);
  const float X = static_cast<float>(x) * w + w / 2.0f, Z = static_cast<float>(y) * w + w / 2.0f;
  const Vector3 origin = TerrainPosition();
  return Vector3(X + origin.x, GetHeight(X, Z) + origin.y, Z + origin.z);
}

// Only the two end tiles are sampled, so a hill between them does not raise the result.
Vector3 WorldBehaviour::GetAverageWorldPositionFromTiles(int startX, int startY, int endX, int endY) const {
  return (GetWorldPositionFromTile(startX, startY) + GetWorldPositionFromTile(endX, endY)) * 0.5f;
}

// The extra half unit survives the way back: 3 tiles of width 2 give 6.5, which GetTileRadius cuts
// down to 3 again.
float WorldBehaviour::GetWorldRadius(int tileRadius) const {
  return static_cast<float>(tileRadius * worldData.tileWidth) + 0.5f;
}

int WorldBehaviour::GetTileRadius(float worldRadius) const {
  return TruncToInt(worldRadius / static_cast<double>(worldData.tileWidth));
}

// --- Heights ---

float WorldBehaviour::GetHeight(float x, float y) const {
  TerrainData* data = Data();
  if (!data) return 0.0f;
  // The terrain is sampled by fractions of its side from 0 to 1, so distances are divided by the
  // full span. The y here is the world's z axis.
  const float span = static_cast<float>(worldData.tileWidth * tileMapSize());
  return data->GetInterpolatedHeight(x / span, y / span);
}

// Takes and returns world coordinates; the y of the position is ignored.
float WorldBehaviour::GetHeight(const Vector3& position) const {
  const Vector3 origin = TerrainPosition();
  return GetHeight(position.x - origin.x, position.z - origin.z) + origin.y;
}

// The checked way to read a height step; H alone relies on its caller for the range.
int WorldBehaviour::GetHeightInSteps(int x, int y) const {
  CheckVertex(x, y);
  return H(x, y);
}

Vector3 WorldBehaviour::GetNormal(const Vector3& position) const {
  TerrainData* data = Data();
  if (!data) return Vector3::up();
  const float t = static_cast<float>(tileMapSize());
  return data->GetInterpolatedNormal(position.x * 0.5f / t, position.z * 0.5f / t);
}

// --- Classification ---

bool WorldBehaviour::IsTileAboveWaterLine(int x, int y) const {
  CheckTile(x, y);
  const int w = worldData.waterLevel;
  // One corner at the water level or below is enough to make the tile count as flooded.
  return H(x, y) > w && H(x + 1, y) > w && H(x, y + 1) > w && H(x + 1, y + 1) > w;
}

bool WorldBehaviour::IsTileFlat(int x, int y) const {
  CheckTile(x, y);
  const int h = H(x, y);
  return H(x + 1, y) == h && H(x, y + 1) == h && H(x + 1, y + 1) == h;
}

// The side at x + 1 must be exactly one step higher, so the ground falls toward smaller x; a rise
// of two steps does not count. Corners 4 and 5 in row y with 3 and 4 in row y + 1 pass here and in
// IsTileLeaningUpY as well, so the tests do not exclude each other.
bool WorldBehaviour::IsTileLeaningDownX(int x, int y) const {
  CheckTile(x, y);
  return H(x + 1, y) == H(x, y) + 1 && H(x + 1, y + 1) == H(x, y + 1) + 1;
}

// The mirror case: the side at x is the higher one.
bool WorldBehaviour::IsTileLeaningUpX(int x, int y) const {
  CheckTile(x, y);
  return H(x, y) == H(x + 1, y) + 1 && H(x, y + 1) == H(x + 1, y + 1) + 1;
}

// As the X tests, but comparing row y + 1 with row y.
bool WorldBehaviour::IsTileLeaningDownY(int x, int y) const {
  CheckTile(x, y);
  return H(x, y + 1) == H(x, y) + 1 && H(x + 1, y + 1) == H(x + 1, y) + 1;
}

bool WorldBehaviour::IsTileLeaningUpY(int x, int y) const {
  CheckTile(x, y);
  return H(x, y) == H(x, y + 1) + 1 && H(x + 1, y) == H(x + 1, y + 1) + 1;
}

// The tests above on the four corners read once: a city's layout asks this
// for every tile of every plot.
MapTile::MapTileType WorldBehaviour::GetTileType(int x, int y) const {
  CheckTile(x, y);
  return TileTypeFromCorners(H(x, y), H(x + 1, y), H(x, y + 1), H(x + 1, y + 1), worldData.waterLevel);
}

int WorldBehaviour::GetTileHeightOverWaterLine(int x, int y) const {
  CheckTile(x, y);
  // The integer mean drops the fraction: corners 5, 5, 5 and 6 average to 5, and with a water
  // level of 3 the result is 2. A flooded tile can give a negative number.
  return (H(x, y) + H(x + 1, y) + H(x, y + 1) + H(x + 1, y + 1)) / 4 - worldData.waterLevel;
}

int WorldBehaviour::GetTileHeightOverWaterLineByKey(int key) const {
  return GetTileHeightOverWaterLine(GetTileXFromKey(key), GetTileYFromKey(key));
}

bool WorldBehaviour::IsAreaValid(MapTile tile, int width, int length, int margin) const {
  const int t = tileMapSize();
  // All comparisons are strict. With 32 tiles, a margin of 1 and a width of 3, tile.x may run from
  // 2 to 27.
  return margin < tile.x && margin < tile.y && tile.x + width < t - margin && tile.y + length < t - margin;
}

// Neighbouring tiles share corners, so if each one is flat the whole area lies at one height. A
// width or length of 0 counts as flat, and a tile off the map throws, so the area must be known to
// fit.
bool WorldBehaviour::IsAreaFlat(int tileX, int tileY, int width, int length) const {
  for (int i = 0; i < width; ++i)
    for (int j = 0; j < length; ++j)
      if (!IsTileFlat(tileX + i, tileY + j)) return false;
  return true;
}

bool WorldBehaviour::IsAreaFlatAndAboveWaterLine(int tileX, int tileY, int width, int length) const {
  for (int i = 0; i < width; ++i)
    for (int j = 0; j < length; ++j)
      if (!IsTileFlat(tileX + i, tileY + j) || !IsTileAboveWaterLine(tileX + i, tileY + j)) return false;
  return true;
}

// --- Splat painting ---

void WorldBehaviour::ModifyTerrainPatch(int x, int y, float grass, float dirt, float ash) {
  TerrainData* data = Data();
  if (!data) return;
  // The index below counts five weights per cell, so another number of layers would read the wrong
  // cell.
  if (data->alphamapLayers() != 5) {
    Log::Error("{0}: the terrain has {1} splat layers; the world paints 5", name(), data->alphamapLayers());
    return;
  }
  const int r = data->alphamapResolution();
  // Splat cells are addressed with tile coordinates, one cell per tile.
  if (x < 0 || y < 0 || x >= r || y >= r) throw std::out_of_range("The splat block lies outside the splat map.");
  // Read in place and written through one kept cell: a city's building
  // paints every tile it stands on, and a block per paint was a good part of it.
  const float edge = data->alphamaps()[(static_cast<size_t>(y) * r + x) * 5 + static_cast<int>(TerrainType::Edge)];
  // A cell with any weight on the edge layer is never painted over.
  if (edge > 0.0f) return;
  AlphamapBlock& cell = paintCell_;
  // The block is built on first use. All five weights are set on each call, so nothing of the
  // previous paint is carried into this one.
  if (cell.values.size() != 5) cell = AlphamapBlock{1, 1, 5, std::vector<float>(5)};
  cell.at(0, 0, static_cast<int>(TerrainType::Grass)) = grass;
  cell.at(0, 0, static_cast<int>(TerrainType::Edge)) = 0.0f;
  cell.at(0, 0, static_cast<int>(TerrainType::Dirt)) = dirt;
  cell.at(0, 0, static_cast<int>(TerrainType::Ash)) = ash;
  cell.at(0, 0, static_cast<int>(TerrainType::Sand)) = 0.0f;
  data->SetAlphamaps(x, y, cell);
}

// Gives one layer the full weight. Edge and sand throw, because ModifyTerrainPatch has no
// parameter for them and sets both to 0.
void WorldBehaviour::SetTerrainPatch(int x, int y, TerrainType type) {
  switch (type) {
    case TerrainType::Grass: ModifyTerrainPatch(x, y, 1, 0, 0); return;
    case TerrainType::Dirt: ModifyTerrainPatch(x, y, 0, 1, 0); return;
    case TerrainType::Ash: ModifyTerrainPatch(x, y, 0, 0, 1); return;
    default: throw std::out_of_range("splat layer " + std::to_string(static_cast<int>(type)) + " cannot be painted");
  }
}

// --- Persistence ---

void WorldBehaviour::Save(int city, int level) const { SaveState::Save(worldData, city, level); }

// Returns the first problem found, or nullopt for a usable record. The grid size comes first
// because the later checks compute with it.
std::optional<std::string> WorldBehaviour::FindRecordProblem(const WorldData& data) const {
  const int n = data.heightMapSize;
  if (!IsPowerOfTwoPlusOne(n) || n < 33 || n > 513)
    return "heightMapSize: " + std::to_string(n) + " is not one of 33, 65, 129, 257, 513";
  if (data.heightMap.size() != static_cast<size_t>(n) * n)
    return "heightMapSerialization: " + std::to_string(data.heightMap.size()) + " heights for a grid of " +
           std::to_string(n) + " x " + std::to_string(n);
  if (data.tileWidth < 1) return "tileWidth: " + std::to_string(data.tileWidth) + " is not a positive width";
  // Each value is paired with its name so that the message can say which one is broken.
  const std::pair<const char*, float> floats[] = {
      {"heightPerTile", data.heightPerTile},
      {"hillyness", data.hillyness},
      {"treeyness", data.treeyness},
      {"wateryness", data.wateryness},
      {"soilFertility", data.soilFertility},
      {"timeToRegrowGrass", data.timeToRegrowGrass},
      {"treeRegrowChance", data.treeRegrowChance},
      {"minimumAdjacentTreeSizeForRegrowth", data.minimumAdjacentTreeSizeForRegrowth},
      {"maxHeightForSoilFertility", data.maxHeightForSoilFertility}};
  for (const auto& [field, value] : floats)
    if (!std::isfinite(value)) return std::string(field) + ": not a finite number";
  if (!(data.heightPerTile > 0.0f)) return "heightPerTile: not a positive height";
  // Tree maps hold one value per tile, not per vertex: 32 x 32 = 1024 for a grid of 33. Too few
  // maps is no problem here; both Load methods only report it.
  const size_t cells = static_cast<size_t>(n - 1) * (n - 1);
  for (size_t m = 0; m < data.treeMaps.size(); ++m) {
    if (data.treeMaps[m].size() != cells)
      return "treeMapSerialization: map " + std::to_string(m) + " does not fit the tile map";
    for (float v : data.treeMaps[m])
      if (!std::isfinite(v)) return "treeMapSerialization: map " + std::to_string(m) + " holds a non-finite value";
  }
  return std::nullopt;
}

// A missing or empty text, a failed read and a record with a problem all end the same way, in a
// newly generated world. The caller is not told which happened; only the log shows it.
void WorldBehaviour::Load(int city, int level) {
  const std::string key = SaveState::GetKey(city, SaveState::Description<WorldData>(), level);
  std::optional<WorldData> loaded;
  std::string text;
  if (SaveData::TryGetString(key, text) && !text.empty()) {
    try {
      WorldData data;
      // Read into a record of its own, so a read that fails halfway leaves worldData untouched.
      if (XmlRecord::Read(Reflect::TypeOf<WorldData>(), &data, text)) loaded = std::move(data);
    } catch (const std::exception& e) {
      Log::Error("{0}: {1}", key, e.what());
    }
  }
  if (loaded) {
    if (auto problem = FindRecordProblem(*loaded)) {
      Log::Error("{0}: {1}", key, *problem);
      loaded.reset();
    }
  }
  if (!loaded) {
    Log::Error("Failed to load terrain data, regenerating");
    Generate(true, false);
    return;
  }
  if (loaded->treeMaps.size() < treeTypes.size())
    Log::Error("{0}: treeMapSerialization: {1} tree maps for {2} tree types; the missing ones count as no forest", key,
               loaded->treeMaps.size(), treeTypes.size());
  // Assigned only after all checks and before Generate, which with false as its first argument
  // builds on this record instead of making a new one.
  worldData = std::move(*loaded);
  Generate(false, false);
}

// The same checks for a record already in memory. The source only names it in the log.
void WorldBehaviour::Load(WorldData data, std::string_view source) {
  if (auto problem = FindRecordProblem(data)) {
    Log::Error("{0}: {1}", source, *problem);
    Log::Error("Failed to load terrain data, regenerating");
    Generate(true, false);
    return;
  }
  if (data.treeMaps.size() < treeTypes.size())
    Log::Error("{0}: treeMapSerialization: {1} tree maps for {2} tree types; the missing ones count as no forest",
               source, data.treeMaps.size(), treeTypes.size());
  worldData = std::move(data);
  Generate(false, false);
}

void WorldBehaviour::Delete(int city, int level) { SaveState::Delete<WorldData>(city, level); }

void WorldBehaviour::WakeAllBuildings() const {
  // Reaches well past the corners, so no building is missed: 32 tiles of width 2 give about 91,
  // while a corner lies about 45 from the centre.
  const float radius = (static_cast<float>(worldData.tileWidth * tileMapSize()) + 0.5f) * 1.4142135f;
  // The layer number is turned into a mask with a single bit set.
  PhysicsHelpers::WakeRigidbodies(Center(), radius, 1 << static_cast<int>(Constants::Layers::Building));
}

// A missing terrain only brings a warning, as the height and paint methods cope without one.
void WorldBehaviour::OnValidate() {
  if (!terrain.Get()) Log::Warning("{0}: WorldBehaviour has no terrain", name());
}

// --- Orders ---

WorldBehaviour::TerraformOrder WorldBehaviour::TerraformOrder::RaiseLower(int row, int column, int height,
                                                                          bool isLowering, bool discolor) {
  TerraformOrder o;
  // For vertex orders x is the row and y the column; the tile orders below use x and y as tile
  // coordinates.
  o.x = row;
  o.y = column;
  o.desiredHeight = height;
  o.isLowering = isLowering;
  o.orderType = OrderType::RaiseLower;
  o.discolorBulldozedTiles = discolor;
  return o;
}

// Both ends belong to the block. The bounds are stored as given, so the caller must pass the lower
// ones first.
WorldBehaviour::TerraformOrder WorldBehaviour::TerraformOrder::Level(int firstRow, int firstColumn, int lastRow,
                                                                     int lastColumn, int height, bool discolor) {
  TerraformOrder o;
  o.x = firstRow;
  o.y = firstColumn;
  o.xStop = lastRow;
  o.yStop = lastColumn;
  o.desiredHeight = height;
  o.orderType = OrderType::Level;
  o.discolorBulldozedTiles = discolor;
  return o;
}

WorldBehaviour::TerraformOrder WorldBehaviour::TerraformOrder::Bulldoze(int tileX, int tileY, bool discolor) {
  TerraformOrder o;
  // The stop fields equal the start, but for this kind only x and y are read when the order is
  // applied.
  o.x = o.xStop = tileX;
  o.y = o.yStop = tileY;
  o.orderType = OrderType::Bulldoze;
  o.discolorBulldozedTiles = discolor;
  return o;
}

// endX and endY are the first tiles no longer cleared, so they may equal the number of tiles on a
// side.
WorldBehaviour::TerraformOrder WorldBehaviour::TerraformOrder::BulldozeArea(int tileX, int tileY, int endX, int endY,
                                                                            bool discolor) {
  TerraformOrder o;
  o.x = tileX;
  o.y = tileY;
  o.xStop = endX;
  o.yStop = endY;
  o.orderType = OrderType::BulldozeArea;
  o.discolorBulldozedTiles = discolor;
  return o;
}

// The names are given separately from the members, so renaming a member in C++ does not change the
// name reflection knows it by.
void WorldBehaviour::DescribeType(Reflect::TypeBuilder<WorldBehaviour>& t) {
  t.Base<Component>();
  t.FullName("City.WorldBehaviour");
  t.Field("terrain", &WorldBehaviour::terrain);
  t.Field("mask", &WorldBehaviour::mask);
  t.Field("worldData", &WorldBehaviour::worldData);
  t.Field("treeTypes", &WorldBehaviour::treeTypes);
  t.Field("maxTreesPerSquare", &WorldBehaviour::maxTreesPerSquare);
  t.Field("waterOffset", &WorldBehaviour::waterOffset);
  t.Field("clampToMaskHeight", &WorldBehaviour::clampToMaskHeight);
  t.Field("cacheSplatMap", &WorldBehaviour::cacheSplatMap);
  t.EventMember("OnWorldWasEdited", &WorldBehaviour::OnWorldWasEdited);
}

}  // namespace City

REGISTER_TYPE(City::WorldBehaviour)
REGISTER_TYPE(City::TreeType)

REFLECT_INSTANTIATE(City::WorldBehaviour)
