#pragma once
// The play scene's terrain service. It owns the height grid (through its
// record WorldData), mirrors it into a heightmap terrain and its collider
// (heights, a five-layer splat map, tree instances) and answers the tile
// questions of every other part of the game.
//
// Grid terms: N = heightMapSize vertices per side (33, 65, 129, 257 or 513),
// T = N - 1 tiles per side; vertex (x, y) with 0 <= x, y <= N - 1, tile (x, y)
// with corners (x, y) .. (x + 1, y + 1); grid x runs along world X, grid y
// along world Z; tile key = x + y * T. A tile or vertex outside the grid is a
// caller's error (std::out_of_range, nothing changed); the world-position
// conversions clamp and are the safe way in; the forest queries never fail.
//
// Generation, the terraform queue and the forest live in their own source
// files (WorldGeneration.cpp, Terraform.cpp, Forest.cpp).
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/math/VectorInt.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "world/records/MapTile.h"
#include "world/records/WorldData.h"
#include "world/records/WorldSurface.h"
#include "world/terrain/GrowingTreeBehaviour.h"
#include "world/terrain/SpareNodes.h"
#include "world/terrain/TileKeyCounts.h"
#include "world/terrain/TileKeySet.h"
#include "world/terrain/TreeType.h"

class Routine;

namespace City {

class WorldBehaviour : public Component, public WorldSurface {
 public:
  // The splat layers, in the terrain's order. Edge marks the two-cell border
  // and is never repainted; Ash marks bulldozed ground; Sand stays 0.
  REFLECT_NESTED_ENUM(TerrainType, int, Grass = 0, Edge = 1, Dirt = 2, Ash = 3, Sand = 4)

  struct TerraformOrder {
    REFLECT_NESTED_ENUM(OrderType, int, RaiseLower = 0, Level = 1, Bulldoze = 2, BulldozeArea = 3)
    // Height orders (RaiseLower, Level): x is the vertex row (grid y) and y
    // the column (grid x). Bulldoze orders: tile x and tile y.
    int x = 0;
    int y = 0;
    int xStop = 0;  // Level: last row; Bulldoze: x; BulldozeArea: end x (exclusive)
    int yStop = 0;  // Level: last column; Bulldoze: y; BulldozeArea: end y (exclusive)
    int desiredHeight = 0;
    bool isLowering = false;
    OrderType orderType = OrderType::RaiseLower;
    bool discolorBulldozedTiles = false;

    static TerraformOrder RaiseLower(int row, int column, int height, bool isLowering, bool discolor);
    static TerraformOrder Level(int firstRow, int firstColumn, int lastRow, int lastColumn, int height, bool discolor);
    static TerraformOrder Bulldoze(int tileX, int tileY, bool discolor);
    static TerraformOrder BulldozeArea(int tileX, int tileY, int endX, int endY, bool discolor);
  };

  // --- Authored and runtime state ---
  Handle<Terrain> terrain;
  Handle<GameObject> mask;  // the ground-mask box under the terrain
  WorldData worldData;
  std::vector<TreeType> treeTypes;  // index = tree map index
  int maxTreesPerSquare = 3;
  float waterOffset = 16.25f;  // kept for old scenes; the water line follows the drawn ground instead
  bool clampToMaskHeight = true;
  TileKeyCounts forestedAreas;  // tile key -> trees on it
  std::deque<TerraformOrder> terraformQueue;
  TileKeySet tilesToRemoveTrees;
  std::unordered_map<int, Handle<GrowingTreeBehaviour>> growingTrees;
  bool cacheSplatMap = false;
  std::optional<AlphamapBlock> cachedSplatMap;
  Event<bool> OnWorldWasEdited;  // terrainAffected

  WorldBehaviour() = default;
  WorldBehaviour(const WorldBehaviour& other);

  // --- Grid and positions ---
  int tileMapSize() const { return worldData.heightMapSize - 1; }
  Vector3 TerrainPosition() const;
  // The water surface: just over the drawn ground of the highest flooded
  // step, from the same formula the terrain is drawn with.
  float WaterLine() const;
  Vector3 Center() const;
  MapTile CenterTile() const { return GetTileFromWorldPosition(Center()); }
  Vector3 MaskTop() const;

  int GetTileCoordKey(int x, int y) const { return x + y * tileMapSize(); }
  int GetTileCoordKey(MapTile tile) const { return GetTileCoordKey(tile.x, tile.y); }
  int GetTileCoordKey(float x, float y) const;  // terrain-local world X and Z
  MapTile GetTileFromKey(int key) const { return MapTile(GetTileXFromKey(key), GetTileYFromKey(key)); }
  int GetTileXFromKey(int key) const { return key % tileMapSize(); }
  int GetTileYFromKey(int key) const { return key / tileMapSize(); }
  // Clamped to tiles 2..N - 4; the terrain's position is not subtracted.
  MapTile GetTileFromWorldPosition(const Vector3& position) const;
  // Clamped to 1..N - 3, with the nearer vertex along each axis (0 up to the
  // middle of the tile, 1 past it; -1 past the middle of negative ones).
  void GetTileFromWorldPosition(const Vector3& position, MapTile& tile, int& xDir, int& yDir) const;
  Vector3 GetWorldPositionFromTile(int x, int y) const;
  Vector3 GetWorldPositionFromTile(MapTile tile) const { return GetWorldPositionFromTile(tile.x, tile.y); }
  Vector3 GetAverageWorldPositionFromTiles(int startX, int startY, int endX, int endY) const;
  float GetWorldRadius(int tileRadius) const;
  int GetTileRadius(float worldRadius) const;

  // --- Heights and surface ---
  float GetHeight(float x, float y) const;  // terrain-local, above the terrain's base
  // World height of the ground under a point; GetWorldPositionAtSurface
  // (of the surface base) puts a point on it.
  float GetHeight(const Vector3& position) const override;
  int GetHeightInSteps(int x, int y) const;
  // The terrain's normal under a point, for a terrain at the origin with
  // tiles 2 wide, as the camera and the disasters have always asked.
  Vector3 GetNormal(const Vector3& position) const;

  // --- Tile classification ---
  bool IsTileAboveWaterLine(int x, int y) const;
  bool IsTileFlat(int x, int y) const;
  bool IsTileFlat(int key) const { return IsTileFlat(GetTileXFromKey(key), GetTileYFromKey(key)); }
  bool IsTileFlat(MapTile tile) const { return IsTileFlat(tile.x, tile.y); }
  bool IsTileLeaningDownX(int x, int y) const;
  bool IsTileLeaningUpX(int x, int y) const;
  bool IsTileLeaningDownY(int x, int y) const;
  bool IsTileLeaningUpY(int x, int y) const;
  MapTile::MapTileType GetTileType(int x, int y) const;
  // The same from the tile's corner heights (x, y), (x + 1, y), (x, y + 1),
  // (x + 1, y + 1) and the water level, for callers that read many tiles.
  static MapTile::MapTileType TileTypeFromCorners(int a, int b, int c, int d, int waterLevel) {
    if (!(a > waterLevel && b > waterLevel && c > waterLevel && d > waterLevel)) return MapTile::MapTileType::Ocean;
    if (b == a && c == a && d == a) return MapTile::MapTileType::Flat;
    const bool downX = b == a + 1 && d == c + 1, upX = a == b + 1 && c == d + 1;
    const bool downY = c == a + 1 && d == b + 1, upY = a == c + 1 && b == d + 1;
    return downX || upX || downY || upY ? MapTile::MapTileType::Leaning : MapTile::MapTileType::Other;
  }
  MapTile::MapTileType GetTileType(MapTile tile) const { return GetTileType(tile.x, tile.y); }
  int GetTileHeightOverWaterLine(int x, int y) const;
  int GetTileHeightOverWaterLineByKey(int key) const;
  bool IsAreaValid(MapTile tile, int width, int length, int margin) const;
  // The size as (width, length).
  bool IsAreaValid(MapTile tile, Vector2Int size, int margin) const {
    return IsAreaValid(tile, size.x, size.y, margin);
  }
  bool IsAreaFlat(int tileX, int tileY, int width, int length) const;
  bool IsAreaFlat(MapTile tile, int width, int length) const { return IsAreaFlat(tile.x, tile.y, width, length); }
  bool IsAreaFlatAndAboveWaterLine(int tileX, int tileY, int width, int length) const;
  bool IsAreaFlatAndAboveWaterLine(MapTile tile, int width, int length) const {
    return IsAreaFlatAndAboveWaterLine(tile.x, tile.y, width, length);
  }

  // --- Splat painting (Edge cells keep their paint) ---
  void ModifyTerrainPatch(int x, int y, float grass, float dirt, float ash);
  void SetTerrainPatch(int x, int y, TerrainType type);

  // --- Persistence ("{city}_City.WorldData", "..._{level}") ---
  void Save(int city, int level) const;
  void Load(int city, int level);
  // A record from authored data; `source` names it in errors.
  void Load(WorldData data, std::string_view source = "world data");
  static void Delete(int city, int level);
  // What is wrong with a record for this world: "field: why", or none.
  std::optional<std::string> FindRecordProblem(const WorldData& data) const;

  void WakeAllBuildings() const;

  // --- Generation ---
  void Generate(bool doCreateNewWorldData, bool recalculateRuntimeProperties);
  void ResetHeightmap(int& highestPoint, int& lowestPoint, float& averageHeight);
  void ResetSplatMap();
  float GetSoilFertility(int x, int y) const;
  // N forced into 33..513 onto 2^k + 1; when N - 1 lies halfway between two
  // powers of two the larger one wins.
  static int ForcedHeightMapSize(int requested);
  // The water line in steps from the wateriness and the inner-vertex
  // statistics; halves go to the even step.
  static int WaterLevelFor(float wateryness, int highest, int lowest, float average);

  // --- Terraforming (entry points take vertex or tile (x, y)) ---
  void RaiseTerrain(int x, int y, int height, bool discolorBulldozedTiles = false);
  void RaiseTerrain(MapTile tile, int height, bool discolor = false) { RaiseTerrain(tile.x, tile.y, height, discolor); }
  void RaiseTerrain(const Vector3& position, int height, bool discolor = false);
  void LowerTerrain(int x, int y, int height, bool discolorBulldozedTiles = false);
  void LowerTerrain(MapTile tile, int height, bool discolor = false) { LowerTerrain(tile.x, tile.y, height, discolor); }
  void LowerTerrain(const Vector3& position, int height, bool discolor = false);
  void LevelTerrain(int xStart, int yStart, int xStop, int yStop, int desiredTerrainHeight,
                    bool discolorBulldozedTiles = false);
  void LevelTerrain(int xStart, int yStart, int xStop, int yStop, bool discolorBulldozedTiles = false);
  void LevelTerrain(MapTile start, MapTile stop, bool discolor = false) {
    LevelTerrain(start.x, start.y, stop.x, stop.y, discolor);
  }
  void BulldozeTile(int x, int y, bool discolor = false);
  void BulldozeTile(MapTile tile, bool discolor = false) { BulldozeTile(tile.x, tile.y, discolor); }
  void BulldozeArea(int xStart, int yStart, int xStop, int yStop, bool discolor = false);
  void BulldozeArea(MapTile start, MapTile stop, bool discolor = false) {
    BulldozeArea(start.x, start.y, stop.x, stop.y, discolor);
  }
  void BulldozeAreaImmediate(int xStart, int yStart, int xStop, int yStop, bool discolor = false);
  void Bulldoze(int x, int y, bool discolor = false);
  // Works off the whole queue now, the orders that applying them adds
  // included, and announces the edit; the routine then finds nothing left.
  void ApplyTerraformOrders();
  // Applies one RaiseLower order at once; row = grid y, column = grid x.
  bool SetTerrainHeight(int row, int column, int height, bool isLowering, bool discolor);
  // The terraform budget is read from this clock (milliseconds, monotonic);
  // none means the steady clock. Tests drive their own.
  void SetTerraformClock(std::function<double()> milliseconds) { terraformClock_ = std::move(milliseconds); }
  static constexpr double TerraformBudgetMilliseconds = 16.0;

  // --- Forest (never fails; keys outside the map have no forest) ---
  bool DoesTileHaveForest(int x, int y) const;
  bool DoesTileHaveForest(MapTile tile) const { return DoesTileHaveForest(tile.x, tile.y); }
  bool DoesTileHaveForest(int key) const { return forestedAreas.contains(key); }
  bool IsTileEmpty(int x, int y) const { return !DoesTileHaveForest(x, y); }
  bool IsTileEmpty(MapTile tile) const { return IsTileEmpty(tile.x, tile.y); }
  bool IsAreaEmpty(int startX, int startY, int stopX, int stopY) const;
  int GetTreeCount(int x, int y) const;
  float GetWoodValue(int x, int y) const;
  float GetWoodValue(MapTile tile) const { return GetWoodValue(tile.x, tile.y); }
  bool HasAdjacentTree(int x, int y) const;
  float GetTotalTreeSize(int xStart, int yStart, int xStop, int yStop) const;
  float GetTotalTreeSizeIndicesFixed(int xStart, int yStart, int xStop, int yStop) const;
  // The forest noise of a tree type on a tile; a map the record lacks is 0.
  float TreeNoise(int treeTypeIndex, int x, int y) const;
  float GetTreeLifeForce(int x, int y, int treeTypeIndex) const;
  TreeInstance GetRandomTree(int x, int y, const TreeType& type) const;
  void PlantTree(const TreeInstance& tree);
  bool HandPlantTree(int x, int y, bool enforceHeightRestriction);
  void HandleTreeFinishedRegrowing(GrowingTreeBehaviour* tree);

  static void DescribeType(Reflect::TypeBuilder<WorldBehaviour>& t);

 protected:
  void OnValidate() override;

 private:
  int N() const { return worldData.heightMapSize; }
  void CheckVertex(int x, int y) const;
  void CheckTile(int x, int y) const;
  int H(int x, int y) const { return worldData.heightMap[static_cast<size_t>(y) * N() + x]; }
  void SetH(int x, int y, int h);  // with its float
  // GetTreeLifeForce from a tile's noise sum over all types and its height
  // over the water line, which the initial forest works out once per tile
  // (inline: it asks this for every type on every tile of a new world).
  float TreeLifeForce(int treeTypeIndex, float own, float sum, int heightOverWater) const {
    const TreeType& type = treeTypes[static_cast<size_t>(treeTypeIndex)];
    const int lo = type.lowestHeightOverSea, hi = type.highestHeightOverSea;
    // A band of one height has no room to grow in (and no middle to divide by).
    if (heightOverWater < lo || heightOverWater > hi || hi <= lo) return 0.0f;
    const float n = sum > 1.0f ? own / sum : own;
    const float value = n + type.GetOptimality(static_cast<float>(heightOverWater));
    return std::max(value + worldData.treeyness - 1.0f, 0.0f);
  }
  float TreeNoiseSum(int x, int y) const;
  // GetSoilFertility from the tile's height over the water line.
  float SoilFertility(int x, int y, int heightOverWater) const;
  // Normalised, as drawn for an inner vertex.
  float ShownHeight(int h) const { return static_cast<float>(h + N() / 2) / static_cast<float>(N()); }
  TerrainData* Data() const;
  Vector3 TerrainSize() const;
  void PushHeights();
  void ConfigureTerrain();
  void PlaceMask(int lowest, bool recalculate);
  void PlaceInitialForest();
  void PaintSplatMap();
  bool OrderInsideGrid(const TerraformOrder& order, std::string& why) const;
  void Enqueue(const TerraformOrder& order);
  void ApplyOrder(const TerraformOrder& order);
  void ApplyNextOrder();  // the queue's first, which it takes out
  void ApplyLevel(const TerraformOrder& order);
  void FinishBatch();
  double TerraformNow() const;
  void RaiseWorldWasEdited();

  Routine TerraformSequence();
  Routine RemoveTreesSequence();
  Routine RegrowTreesSequence();

  std::function<double()> terraformClock_;
  bool terrainAffected_ = false;
  int handledThisIteration_ = 0;
  bool isHeightMapDirty_ = false;
  // Room kept between paints and between worlds (never copied).
  AlphamapBlock paintCell_;
  AlphamapBlock splatBlock_;
  SpareNodes<std::set<int>> tileSpares_;  // worldData.removedTrees
};

}  // namespace City

REFLECT_EXTERN(City::WorldBehaviour)
