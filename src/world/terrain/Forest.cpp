// Forests: where trees grow, planting, the removal of bulldozed forest and
// the regrowth of cleared tiles next to surviving forest.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

// --- Queries ---

bool WorldBehaviour::DoesTileHaveForest(int x, int y) const {
  const int t = tileMapSize();
  if (x < 0 || y < 0 || x >= t || y >= t) return false;  // never another tile's key
  // The key's presence alone decides, whatever count is stored under it; removal therefore erases
  // the key instead of setting the count to zero.
  return forestedAreas.contains(GetTileCoordKey(x, y));
}

// Both stops are included, so 3 to 3 checks one column. Tiles off the map count as empty, and so
// does an area whose stop lies before its start.
bool WorldBehaviour::IsAreaEmpty(int startX, int startY, int stopX, int stopY) const {
  for (int x = startX; x <= stopX; ++x)
    for (int y = startY; y <= stopY; ++y)
      if (DoesTileHaveForest(x, y)) return false;
  return true;
}

// Trees still growing are included, since PlantTree raises the count as soon as it plants.
int WorldBehaviour::GetTreeCount(int x, int y) const {
  if (!DoesTileHaveForest(x, y)) return 0;
  return forestedAreas.at(GetTileCoordKey(x, y));
}

float WorldBehaviour::GetWoodValue(int x, int y) const {
  if (!DoesTileHaveForest(x, y)) return 0.0f;
  const int key = GetTileCoordKey(x, y);
  float value = static_cast<float>(forestedAreas.at(key));
  auto growing = growingTrees.find(key);
  // The grown ratio of the tile's registered growing tree comes on top of the count: a count of 2
  // with a half-grown tree gives 2.5.
  if (growing != growingTrees.end())
    if (GrowingTreeBehaviour* g = growing->second.Get()) value += g->GrownRatio();
  return value;
}

// Looks at the 3 by 3 block around the tile, the tile itself included. One tile has to reach the
// minimum alone; values are not added up. Tiles off the map are worth 0.
bool WorldBehaviour::HasAdjacentTree(int x, int y) const {
  for (int i = x - 1; i <= x + 1; ++i)
    for (int j = y - 1; j <= y + 1; ++j)
      if (GetWoodValue(i, j) >= worldData.minimumAdjacentTreeSizeForRegrowth) return true;
  return false;
}

// Takes the corners in either order and leaves out the larger end: 5 to 2 covers 2, 3 and 4. Equal
// ends on either axis enclose nothing.
float WorldBehaviour::GetTotalTreeSize(int xStart, int yStart, int xStop, int yStop) const {
  if (xStart == xStop || yStart == yStop) return 0.0f;
  float total = 0.0f;
  for (int x = std::min(xStart, xStop); x < std::max(xStart, xStop); ++x)
    for (int y = std::min(yStart, yStop); y < std::max(yStart, yStop); ++y) total += GetWoodValue(x, y);
  return total;
}

// Unlike GetTotalTreeSize, includes both ends and doesn't reorder them: 2 to 4 covers three tiles,
// 4 to 2 none.
float WorldBehaviour::GetTotalTreeSizeIndicesFixed(int xStart, int yStart, int xStop, int yStop) const {
  float total = 0.0f;
  for (int x = xStart; x <= xStop; ++x)
    for (int y = yStart; y <= yStop; ++y) total += GetWoodValue(x, y);
  return total;
}

float WorldBehaviour::TreeNoise(int treeTypeIndex, int x, int y) const {
  const int t = tileMapSize();
  if (treeTypeIndex < 0 || static_cast<size_t>(treeTypeIndex) >= worldData.treeMaps.size()) return 0.0f;
  if (x < 0 || y < 0 || x >= t || y >= t) return 0.0f;
  const auto& map = worldData.treeMaps[static_cast<size_t>(treeTypeIndex)];
  // Row by row along x: on a map 100 tiles wide, tile (3, 2) is entry 203. A map too short to hold
  // the entry reads as 0.
  const size_t k = static_cast<size_t>(x) + static_cast<size_t>(y) * t;
  return k < map.size() ? map[k] : 0.0f;
}

// --- Planting ---

float WorldBehaviour::GetTreeLifeForce(int x, int y, int treeTypeIndex) const {
  // TreeNoise answers 0 for an index without a map, so an unknown type has to be stopped here.
  if (treeTypeIndex < 0 || static_cast<size_t>(treeTypeIndex) >= treeTypes.size())
    throw std::out_of_range("no tree type " + std::to_string(treeTypeIndex));
  return TreeLifeForce(treeTypeIndex, TreeNoise(treeTypeIndex, x, y), TreeNoiseSum(x, y),
                       GetTileHeightOverWaterLine(x, y));
}

// Sums over the tree types, not the maps, so a type that has no map yet adds 0.
float WorldBehaviour::TreeNoiseSum(int x, int y) const {
  float sum = 0.0f;
  for (size_t k = 0; k < treeTypes.size(); ++k) sum += TreeNoise(static_cast<int>(k), x, y);
  return sum;
}

TreeInstance WorldBehaviour::GetRandomTree(int x, int y, const TreeType& type) const {
  TreeInstance tree;
  // An intensity of 0.5 with a draw of 0.1 gives 0.6, a grey of 153; the clamp keeps the value
  // within a byte.
  const float brightness =
      Mathf::Clamp01(type.baseColorIntensity + Random::Range(-type.colorVariation, type.colorVariation)) * 255.0f;
  const auto b = static_cast<uint8_t>(std::nearbyint(brightness));
  tree.color = tree.lightmapColor = Color32{b, b, b, 255};
  const float fx = Random::Range(0.1f, 0.9f);
  const float fz = Random::Range(0.1f, 0.9f);
  const float t = static_cast<float>(tileMapSize());
  // Positions are fractions of the terrain: tile 3 with an offset of 0.5 on 100 tiles gives 0.035.
  // The offset stays between 0.1 and 0.9, so multiplying by the tile count and rounding down, as
  // RemoveTreesSequence does, finds the same tile again.
  tree.position.x = (static_cast<float>(x) + fx) / t;
  tree.position.z = (static_cast<float>(y) + fz) / t;
  if (TerrainData* data = Data(); data && data->size().y > 0.0f)
    tree.position.y = data->GetInterpolatedHeight(tree.position.x, tree.position.z) / data->size().y;
  tree.widthScale = tree.heightScale = type.scale;
  tree.rotation = 0.0f;
  tree.prototypeIndex = type.treePrototypeIndex;
  return tree;
}

// Puts the tree in the scene as a growing object, not yet among the terrain's instances;
// HandleTreeFinishedRegrowing moves it there once it is full-grown.
void WorldBehaviour::PlantTree(const TreeInstance& tree) {
  Terrain* t = terrain.Get();
  TerrainData* data = Data();
  const Vector3 size = data ? data->size() : TerrainSize();
  const GameObject* prototype = nullptr;
  if (data && tree.prototypeIndex >= 0 && static_cast<size_t>(tree.prototypeIndex) < data->treePrototypes().size())
    prototype = data->treePrototypes()[static_cast<size_t>(tree.prototypeIndex)].prefab.Get();
  GameObject* object = nullptr;
  if (prototype) {
    object = Instantiate(*prototype, t ? &t->transform() : nullptr, false);
    object->SetName("Growing " + prototype->name());
  } else {
    // A prototype without a template still grows, as an empty marker.
    object = GameObject::Create("Growing tree");
    if (t) object->transform().SetParent(&t->transform(), false);
  }
  object->transform().SetLocalPosition(
      Vector3(tree.position.x * size.x, tree.position.y * size.y, tree.position.z * size.z));
  object->transform().SetLocalRotation(Quaternion::identity());
  // A tiny start scale, held until the behaviour's first Update sets the scale from its size.
  object->transform().SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
  auto* growing = object->AddComponent<GrowingTreeBehaviour>();
  growing->treeInstance = tree;
  growing->regrowthRate = 1.0f * Random::Range(0.9f, 1.1f);  // the record's regrowth rate is always 1
  growing->key = GetTileCoordKey(tree.position.x * size.x, tree.position.z * size.z);
  growing->OnFinishedGrowing.Add(this, &WorldBehaviour::HandleTreeFinishedRegrowing);
  // Replaces the entry of a tree still growing on this tile. That tree keeps its object and grows
  // on, which is why HandleTreeFinishedRegrowing compares pointers before it erases.
  growingTrees[growing->key] = growing;
  // A bare tile starts from 0, so its first tree makes it forest at once, long before the tree is
  // grown.
  ++forestedAreas[growing->key];
}

// The tile has to lie on the map, because its tree map entry is written without a range check. The
// type and the tree are drawn before the refusals, so a refused planting still uses up random
// numbers.
bool WorldBehaviour::HandPlantTree(int x, int y, bool enforceHeightRestriction) {
  if (treeTypes.empty()) return false;  // nothing to plant
  const int i = Random::Range(0, static_cast<int32_t>(treeTypes.size()));
  const TreeType& type = treeTypes[static_cast<size_t>(i)];
  const TreeInstance tree = GetRandomTree(x, y, type);
  const int a = GetTileHeightOverWaterLine(x, y);
  const int c = GetTreeCount(x, y);
  if (c > maxTreesPerSquare) return false;
  if (enforceHeightRestriction && (a < type.lowestHeightOverSea || a > type.highestHeightOverSea)) return false;
  PlantTree(tree);
  const int t = tileMapSize();
  // A record with fewer maps than types gains empty ones, so the planted tree is remembered.
  while (worldData.treeMaps.size() <= static_cast<size_t>(i))
    worldData.treeMaps.emplace_back(static_cast<size_t>(t) * t, 0.0f);
  worldData.treeMaps[static_cast<size_t>(i)][static_cast<size_t>(x) + static_cast<size_t>(y) * t] = 1.0f;
  // The tile is no longer cleared ground, so it leaves the list that RegrowTreesSequence works
  // through.
  tileSpares_.Erase(worldData.removedTrees, GetTileCoordKey(x, y));
  const float g = GetSoilFertility(x, y);
  // The first two weights add up to 1: a fertility of 0.3 gives 0.3 and 0.7.
  ModifyTerrainPatch(x, y, g, 1.0f - g, 0.0f);
  return true;
}

void WorldBehaviour::HandleTreeFinishedRegrowing(GrowingTreeBehaviour* tree) {
  if (!tree) return;
  const int key = tree->key;
  auto entry = growingTrees.find(key);
  // A later planting on the same tile owns the entry; this tree leaves it alone.
  if (entry != growingTrees.end() && entry->second.Get() == tree) growingTrees.erase(entry);
  // A tree whose tile lost its forest meanwhile is dropped.
  if (DoesTileHaveForest(key))
    if (TerrainData* data = Data()) {
      // The instance list is copied, extended and handed back whole. The tile's count stays as it
      // is, because PlantTree has already counted this tree.
      std::vector<TreeInstance> trees = data->treeInstances();
      trees.push_back(tree->treeInstance);
      data->SetTreeInstances(std::move(trees), false);
    }
  Object::Destroy(tree->gameObject());
}

// --- Routines ---

Routine WorldBehaviour::RemoveTreesSequence() {
  // Ten times a second, but only while no terraforming is queued, clears the queued tiles in two
  // passes: growing objects first, then the terrain's instances. Nothing is awaited between the
  // passes and the clearing of the queue, so no key can slip in between and be lost.
  for (;;) {
    co_await WaitForSeconds(0.1f);
    if (!terraformQueue.empty() || tilesToRemoveTrees.empty()) continue;
    for (int key : tilesToRemoveTrees) {
      auto growing = growingTrees.find(key);
      if (growing == growingTrees.end()) continue;
      if (GrowingTreeBehaviour* g = growing->second.Get()) {
        Object::Destroy(g->gameObject());
        // Listing the tile as removed is what makes it a candidate for regrowth.
        tileSpares_.Insert(worldData.removedTrees, key);
        forestedAreas.erase(key);
        growingTrees.erase(growing);
      }
    }
    TerrainData* data = Data();
    if (data) {
      const float t = static_cast<float>(tileMapSize());
      std::vector<TreeInstance> trees = data->treeInstances();
      std::vector<size_t> removed;
      for (size_t i = 0; i < trees.size(); ++i) {
        const int key =
            GetTileCoordKey(Mathf::FloorToInt(trees[i].position.x * t), Mathf::FloorToInt(trees[i].position.z * t));
        if (!tilesToRemoveTrees.contains(key)) continue;
        removed.push_back(i);
        tileSpares_.Insert(worldData.removedTrees, key);
        forestedAreas.erase(key);
      }
      tilesToRemoveTrees.clear();
      // Indices were gathered in ascending order and are erased from the back, so those still to
      // come stay valid: with 2 and 5, erasing 2 first would move the other tree to 4.
      for (auto it = removed.rbegin(); it != removed.rend(); ++it) trees.erase(trees.begin() + *it);
      data->SetTreeInstances(std::move(trees), false);
    }
    // Also empties the queue when there is no terrain data; keys left in it would hold up
    // RegrowTreesSequence for good.
    tilesToRemoveTrees.clear();
  }
}

Routine WorldBehaviour::RegrowTreesSequence() {
  for (;;) {
    co_await WaitForSeconds(1.0f);
    if (!terraformQueue.empty() || !tilesToRemoveTrees.empty()) continue;
    // Collects the planted tiles, because erasing them from removedTrees inside the loop would
    // disturb the list being walked.
    std::vector<int> regrown;
    const int t = tileMapSize();
    for (int key : worldData.removedTrees) {
      if (key < 0 || key >= t * t) continue;  // a key from a damaged record names no tile
      const int x = GetTileXFromKey(key), y = GetTileYFromKey(key);
      if (!HasAdjacentTree(x, y) || DoesTileHaveForest(x, y)) continue;
      // Earlier types have first call: PlantTree makes the tile forest, which shuts out the types
      // after it, so a tile gains at most one tree a pass. The new tree also counts at once when
      // later tiles look for a neighbour.
      for (size_t i = 0; i < treeTypes.size(); ++i) {
        const float r = Random::value();
        // A draw for every type, even once the tile has been planted.
        if (worldData.treeRegrowChance > r && !DoesTileHaveForest(x, y) &&
            GetTreeLifeForce(x, y, static_cast<int>(i)) > 0.0f) {
          PlantTree(GetRandomTree(x, y, treeTypes[i]));
          regrown.push_back(key);
        }
      }
    }
    for (int key : regrown) tileSpares_.Erase(worldData.removedTrees, key);
  }
}

}  // namespace City
