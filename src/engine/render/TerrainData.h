#pragma once
// The data of a height-map terrain: an N × N grid of heights (normalised
// 0..1 of size.y, indexed [y][x] with y along world Z), a splat map of
// weighted layers per cell, tree prototypes and tree instances. Terrains
// share their data; the versions tell drawers what changed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class Texture;
namespace Reflect {
template <class T>
class TypeBuilder;
}

struct TreeInstance {
  Vector3 position;  // x, height and z as fractions 0..1 of the terrain's size
  float widthScale = 1.0f;
  float heightScale = 1.0f;
  float rotation = 0.0f;  // radians about the up axis
  Color32 color{255, 255, 255, 255};
  Color32 lightmapColor{255, 255, 255, 255};
  int prototypeIndex = 0;
  bool operator==(const TreeInstance&) const = default;
};

// A kind of tree: drawn with the mesh and materials of its template's
// first mesh renderer.
struct TreePrototype {
  Handle<GameObject> prefab;
  float bendFactor = 0.0f;
  // Authored by the template's name ("prefab": "Pine").
  static void DescribeType(Reflect::TypeBuilder<TreePrototype>& t);
};

struct TerrainLayer {
  std::string name;
  std::shared_ptr<Texture> diffuseTexture;  // plain colour when absent
  Color color = Color::white();
  Vector2 tileSize{15.0f, 15.0f};
  Vector2 tileOffset;
  static void DescribeType(Reflect::TypeBuilder<TerrainLayer>& t);
};

// A rectangular block of values, row by row (rows along Z).
struct HeightBlock {
  int width = 0;
  int height = 0;
  std::vector<float> values;  // [y * width + x]
  float& at(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
  float at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

// Layer weights of a block of splat cells: [(y * width + x) * layers + layer].
struct AlphamapBlock {
  int width = 0;
  int height = 0;
  int layers = 0;
  std::vector<float> values;
  float& at(int x, int y, int layer) { return values[(static_cast<size_t>(y) * width + x) * layers + layer]; }
  float at(int x, int y, int layer) const { return values[(static_cast<size_t>(y) * width + x) * layers + layer]; }
};

class TerrainData {
 public:
  TerrainData();

  int heightmapResolution() const { return resolution_; }
  // Resets the heights to 0; clamped to 33..4097.
  void SetHeightmapResolution(int resolution);
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& size);

  // Heights in world units above the terrain's base.
  float GetHeight(int x, int y) const;
  // Bilinear between the grid's heights at normalised coordinates (clamped).
  float GetInterpolatedHeight(float x, float y) const;
  Vector3 GetInterpolatedNormal(float x, float y) const;
  // Slope in degrees.
  float GetSteepness(float x, float y) const;

  // Normalised heights of a block; values outside 0..1 are clamped.
  HeightBlock GetHeights(int xBase, int yBase, int width, int height) const;
  void SetHeights(int xBase, int yBase, const HeightBlock& heights);
  const std::vector<float>& heights() const { return heights_; }

  const std::vector<TerrainLayer>& terrainLayers() const { return layers_; }
  // Resets the splat map: everything in the first layer.
  void SetTerrainLayers(std::vector<TerrainLayer> layers);
  int alphamapLayers() const { return static_cast<int>(layers_.size()); }
  int alphamapResolution() const { return alphaResolution_; }
  void SetAlphamapResolution(int resolution);
  AlphamapBlock GetAlphamaps(int x, int y, int width, int height) const;
  // The block's layer count must equal alphamapLayers.
  void SetAlphamaps(int x, int y, const AlphamapBlock& block);
  const std::vector<float>& alphamaps() const { return alphamaps_; }

  const std::vector<TreePrototype>& treePrototypes() const { return prototypes_; }
  void SetTreePrototypes(std::vector<TreePrototype> prototypes);
  const std::vector<TreeInstance>& treeInstances() const { return trees_; }
  int treeInstanceCount() const { return static_cast<int>(trees_.size()); }
  // With snapToHeightmap, each tree's height becomes the terrain's there.
  void SetTreeInstances(std::vector<TreeInstance> instances, bool snapToHeightmap);
  TreeInstance GetTreeInstance(int index) const;
  void SetTreeInstance(int index, const TreeInstance& instance);

  // Kept for the drawer's level of detail; they change nothing here.
  int baseMapResolution = 1024;
  int detailResolution = 1024;
  int detailResolutionPerPatch = 8;

  static void DescribeType(Reflect::TypeBuilder<TerrainData>& t);

  uint64_t heightsVersion() const { return heightsVersion_; }
  uint64_t alphamapsVersion() const { return alphaVersion_; }
  uint64_t treesVersion() const { return treesVersion_; }

 private:
  float Normalised(int x, int y) const;

  int resolution_ = 33;
  Vector3 size_{1000.0f, 600.0f, 1000.0f};
  std::vector<float> heights_;
  int alphaResolution_ = 16;
  std::vector<TerrainLayer> layers_;
  std::vector<float> alphamaps_;
  std::vector<TreePrototype> prototypes_;
  std::vector<TreeInstance> trees_;
  uint64_t heightsVersion_ = 1;
  uint64_t alphaVersion_ = 1;
  uint64_t treesVersion_ = 1;
};
