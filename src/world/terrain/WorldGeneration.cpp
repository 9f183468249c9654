// Building a world from its record: new heights and noise when asked, the
// terrain and its collider, the water line, the ground mask, the initial
// forest, the soil and the splat map, then the three background routines.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/routine/Routine.h"
#include "world/terrain/MapGenerator.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

namespace {

// Restores the shared generator's state when it leaves scope, so a reseeded
// stretch of draws leaves every other draw as it was.
class ReseededRandom {
 public:
  explicit ReseededRandom(int seed) : saved_(Random::GetState()) { Random::InitState(seed); }
  ~ReseededRandom() { Random::SetState(saved_); }
  ReseededRandom(const ReseededRandom&) = delete;
  ReseededRandom& operator=(const ReseededRandom&) = delete;

 private:
  RandomState saved_;
};

}  // namespace

int WorldBehaviour::ForcedHeightMapSize(int requested) {
  int n = std::min(requested, 513);
  if (n < 34) n = 33;
  const unsigned tiles = static_cast<unsigned>(n - 1);
  const unsigned below = std::bit_floor(tiles), above = below << 1;
  // Halfway (48, 96, 192, 384) rounds up.
  const unsigned closest = tiles - below < above - tiles ? below : above;
  return static_cast<int>(closest) + 1;
}

int WorldBehaviour::WaterLevelFor(float w, int highest, int lowest, float average) {
  float level;
  if (w > 0.5f)
    level = average + Mathf::Clamp01(2.0f * (w - 0.5f)) * (static_cast<float>(highest) - 1.0f - average);
  else
    level = static_cast<float>(lowest) + Mathf::Clamp01(2.0f * w) * (average - 1.0f - static_cast<float>(lowest));
  return static_cast<int>(std::nearbyint(level));
}

void WorldBehaviour::Generate(bool doCreateNewWorldData, bool recalculateRuntimeProperties) {
  const int n = ForcedHeightMapSize(worldData.heightMapSize);
  if (!doCreateNewWorldData && worldData.heightMap.size() != static_cast<size_t>(n) * n)
    throw std::invalid_argument("WorldBehaviour.Generate: the record's height grid does not fit heightMapSize " +
                                std::to_string(worldData.heightMapSize));

  // 1. Nothing of the previous world keeps running.
  StopAllRoutines();
  for (auto& [key, tree] : growingTrees)
    if (GrowingTreeBehaviour* g = tree.Get()) Object::Destroy(g->gameObject());
  growingTrees.clear();
  terraformQueue.clear();
  tilesToRemoveTrees.clear();
  forestedAreas.clear();

  // 2. The grid size.
  worldData.heightMapSize = n;
  const int t = n - 1;
  worldData.heightMapFloats.assign(static_cast<size_t>(n) * n, 0.0f);

  // 3. The terrain.
  ConfigureTerrain();

  // 4. New heights and tree noise.
  if (doCreateNewWorldData) {
    worldData.soilFertilityRandomSeed =
        Random::Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    worldData.treeMapsRandomSeed =
        Random::Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // Into the previous world's grids: a level start makes worlds until one suits.
    MapGenerator::DiamondSquare(worldData.heightMap, n, worldData.heightRandomType, worldData.hillyness);
    tileSpares_.Clear(worldData.removedTrees);
    worldData.treeMaps.resize(treeTypes.size());
    ReseededRandom reseeded(worldData.treeMapsRandomSeed);
    for (std::vector<float>& map : worldData.treeMaps) MapGenerator::CalcPerlinNoiseMap(map, t, 1.0f, 0.0f, 1.0f);
  }

  // 5. Heights to the terrain.
  int highest = 0, lowest = 0;
  float average = 0.0f;
  ResetHeightmap(highest, lowest, average);

  // 6. The water line.
  if (recalculateRuntimeProperties)
    worldData.waterLevel = WaterLevelFor(worldData.wateryness, highest, lowest, average);

  // 7. The ground mask.
  PlaceMask(lowest, recalculateRuntimeProperties);

  // 8. The initial forest, 9. the soil, 10. the splat map.
  PlaceInitialForest();
  {
    ReseededRandom reseeded(worldData.soilFertilityRandomSeed);
    worldData.soilFertilityMap =
        std::make_shared<const std::vector<float>>(MapGenerator::CalcPerlinNoiseMap(t, 5.0f, -1.0f, 1.0f));
  }
  PaintSplatMap();

  // 11. The background routines.
  StartRoutine(RegrowTreesSequence());
  StartRoutine(TerraformSequence());
  StartRoutine(RemoveTreesSequence());
}

void WorldBehaviour::ConfigureTerrain() {
  TerrainData* data = Data();
  if (!data) return;
  const int n = N(), t = n - 1;
  data->SetHeightmapResolution(n);
  data->SetAlphamapResolution(t);
  data->baseMapResolution = t;
  data->detailResolution = t;
  data->detailResolutionPerPatch = 8;
  data->SetSize(TerrainSize());
  if (auto* collider = terrain.Get()->GetComponent<TerrainCollider>()) collider->SetSize(TerrainSize());
}

void WorldBehaviour::PushHeights() {
  TerrainData* data = Data();
  if (!data) return;
  const int n = N();
  // Lent to the block and taken back: a copy per world made is not needed.
  HeightBlock block{n, n, std::move(worldData.heightMapFloats)};
  data->SetHeights(0, 0, block);
  worldData.heightMapFloats = std::move(block.values);
  if (auto* collider = terrain.Get()->GetComponent<TerrainCollider>())
    collider->SetHeights(n, n, worldData.heightMapFloats);
}

void WorldBehaviour::ResetHeightmap(int& highestPoint, int& lowestPoint, float& averageHeight) {
  const int n = N(), t = n - 1;
  if (worldData.heightMap.size() != static_cast<size_t>(n) * n)
    throw std::invalid_argument("WorldBehaviour.ResetHeightmap: no height grid of " + std::to_string(n) + " x " +
                                std::to_string(n));
  worldData.heightMapFloats.resize(static_cast<size_t>(n) * n);
  highestPoint = std::numeric_limits<int>::min();
  lowestPoint = std::numeric_limits<int>::max();
  averageHeight = 0.0f;
  const float divisor = static_cast<float>(t) * static_cast<float>(t);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const size_t k = static_cast<size_t>(i) * n + j;
      if (i == 0 || j == 0 || i == n - 1 || j == n - 1) {
        worldData.heightMapFloats[k] = 0.0f;
        continue;
      }
      const int h = worldData.heightMap[k];
      worldData.heightMapFloats[k] = ShownHeight(h);
      // Over T squared, not the inner count, as the water line was always tuned.
      averageHeight += static_cast<float>(h) / divisor;
      highestPoint = std::max(highestPoint, h);
      lowestPoint = std::min(lowestPoint, h);
    }
  PushHeights();
}

void WorldBehaviour::PlaceMask(int lowest, bool recalculate) {
  GameObject* m = mask.Get();
  if (!m) return;
  const Vector3 size = TerrainSize();
  Transform& tr = m->transform();
  tr.SetLocalScale(Vector3(1.75f * size.x, 0.5f * size.y, 1.75f * size.z));
  if (worldData.maskHeight == std::numeric_limits<int>::max() || recalculate) worldData.maskHeight = lowest - 1;
  const Vector3 origin = TerrainPosition();
  const float top = origin.y + size.y / 2.0f +
                    worldData.heightPerTile * (static_cast<float>(worldData.maskHeight) - 0.5f) *
                        static_cast<float>(worldData.tileWidth);
  tr.SetPosition(Vector3(origin.x + size.x / 2.0f, top - tr.localScale().y / 2.0f, origin.z + size.z / 2.0f));
}

void WorldBehaviour::PlaceInitialForest() {
  const int n = N(), t = n - 1;
  std::vector<TreeInstance> trees;
  // About as many as the world before had: growing the list tree by tree
  // was a good part of a world's making.
  if (const TerrainData* data = Data()) trees.reserve(data->treeInstances().size() * 5 / 4);
  {
    ReseededRandom reseeded(worldData.treeMapsRandomSeed);
    // The corners straight from the grid and each type's noise read once
    // per tile: the tiles here all lie inside the grid.
    const int* h = worldData.heightMap.data();
    const int w = worldData.waterLevel;
    const bool anyRemoved = !worldData.removedTrees.empty();
    std::vector<float> noise(treeTypes.size());
    for (int x = 1; x <= n - 3; ++x)
      for (int y = 1; y <= n - 3; ++y) {
        const int key = x + y * t;
        if (anyRemoved && worldData.removedTrees.contains(key)) continue;
        const size_t k = static_cast<size_t>(y) * n + x;
        const int a = h[k], b = h[k + 1], c = h[k + n], d = h[k + n + 1];
        if (!(a > w && b > w && c > w && d > w)) continue;
        float sum = 0.0f;
        const size_t tile = static_cast<size_t>(key);
        for (size_t i = 0; i < noise.size(); ++i) {
          // As TreeNoise: a map the record lacks (or a short one) is 0.
          const std::vector<float>* map = i < worldData.treeMaps.size() ? &worldData.treeMaps[i] : nullptr;
          sum += noise[i] = map && tile < map->size() ? (*map)[tile] : 0.0f;
        }
        const int over = (a + b + c + d) / 4 - w;
        int planted = 0;
        for (size_t i = 0; i < treeTypes.size(); ++i)
          if (TreeLifeForce(static_cast<int>(i), noise[i], sum, over) > 0.0f) {
            ++planted;
            trees.push_back(GetRandomTree(x, y, treeTypes[i]));
          }
        if (planted > 0) forestedAreas[key] += planted;
      }
  }
  if (TerrainData* data = Data()) data->SetTreeInstances(std::move(trees), false);
}

void WorldBehaviour::PaintSplatMap() {
  TerrainData* data = Data();
  if (!data) return;
  if (data->alphamapLayers() != 5) {
    Log::Error("{0}: the terrain has {1} splat layers; the world paints 5", name(), data->alphamapLayers());
    return;
  }
  const int t = tileMapSize(), n = N(), w = worldData.waterLevel;
  // Into the previous world's block; the corners are read straight from the
  // grid (the tiles are all inside it).
  AlphamapBlock& splat = splatBlock_;
  splat.width = splat.height = t;
  splat.layers = 5;
  splat.values.resize(static_cast<size_t>(t) * t * 5);
  const int* h = worldData.heightMap.data();
  for (int i = 0; i < t; ++i)
    for (int j = 0; j < t; ++j) {
      float* cell = &splat.at(j, i, 0);
      std::fill(cell, cell + 5, 0.0f);
      if (i >= 2 && i < t - 2 && j >= 2 && j < t - 2) {
        const size_t k = static_cast<size_t>(i) * n + j;
        const int a = h[k], b = h[k + 1], c = h[k + n], d = h[k + n + 1];
        if (a > w && b > w && c > w && d > w) {
          const float g = SoilFertility(j, i, (a + b + c + d) / 4 - w);
          cell[static_cast<int>(TerrainType::Grass)] = g;
          cell[static_cast<int>(TerrainType::Dirt)] = 1.0f - g;
        } else {
          cell[static_cast<int>(TerrainType::Dirt)] = 1.0f;
        }
      } else {
        cell[static_cast<int>(TerrainType::Edge)] = 1.0f;
      }
    }
  data->SetAlphamaps(0, 0, splat);
  if (cacheSplatMap) cachedSplatMap = splat;
}

void WorldBehaviour::ResetSplatMap() {
  TerrainData* data = Data();
  if (!cacheSplatMap || !cachedSplatMap) {
    Log::Error("Attempting to reset uncached splat map");
    return;
  }
  if (data) data->SetAlphamaps(0, 0, *cachedSplatMap);
}

float WorldBehaviour::GetSoilFertility(int x, int y) const {
  return SoilFertility(x, y, GetTileHeightOverWaterLine(x, y));
}

float WorldBehaviour::SoilFertility(int x, int y, int heightOverWater) const {
  const float over = static_cast<float>(heightOverWater);
  const float most = worldData.maxHeightForSoilFertility;
  float noise = 0.0f;
  const auto& soil = worldData.soilFertilityMap;
  const int t = tileMapSize();
  if (soil && soil->size() == static_cast<size_t>(t) * t) noise = (*soil)[static_cast<size_t>(x) + y * t];
  const float value = (most - over) / most + noise + (worldData.soilFertility - 0.5f) * 4.0f;
  return std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
}

}  // namespace City
