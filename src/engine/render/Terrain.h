#pragma once
// A height-map terrain drawn from its TerrainData at its object's position
// (the grid's corner; rotation and scale are ignored, as terrains do). The
// material template shades it; without one the built-in terrain shader
// blends the layers by the splat map ("_Control0" holds layers 0..3,
// "_Control1" layers 4..7). When no layer has a picture, the blend is
// only colours: it is made once into "_BaseMap" (keyword TERRAIN_BASEMAP),
// so that the shading reads one texture. Trees are drawn instanced per
// prototype.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderList.h"

class Material;
class Mesh;
class RenderCollector;
class TerrainData;
class Texture2D;
namespace Reflect {
template <class T>
class TypeBuilder;
}

class Terrain : public Component {
 public:
  RenderListPlace renderListPlace;  // where the render system lists it

  Terrain() = default;
  Terrain(const Terrain& other);

  std::shared_ptr<TerrainData> terrainData;
  std::shared_ptr<Material> materialTemplate;
  bool drawHeightmap = true;
  bool drawTreesAndFoliage = true;
  float treeDistance = 5000.0f;
  float basemapDistance = 1000.0f;
  float heightmapPixelError = 5.0f;

  Vector3 GetPosition() const;
  // The terrain's height (above its own position) under a world point.
  float SampleHeight(const Vector3& worldPosition) const;
  Bounds bounds() const;
  // Changes are picked up every frame; kept for callers that ask.
  void Flush() {}

  // The first enabled terrain; null when none.
  static Terrain* activeTerrain();
  static std::vector<Terrain*> activeTerrains();

  // For the render system.
  void Collect(RenderCollector& collector);

  // Authored as its drawing settings and its data ("terrainData": size,
  // resolutions, layers, tree prototypes by template name); authoring the
  // data gives the terrain a data of its own.
  static void DescribeType(Reflect::TypeBuilder<Terrain>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct TreeBatch {
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<Matrix4x4> matrices;
    std::vector<Color> colors;
  };
  void RefreshMesh();
  void RefreshControl();
  void RefreshBaseMap();
  void RefreshTrees();

  std::shared_ptr<Mesh> mesh_;
  uint64_t meshVersion_ = 0;
  const TerrainData* meshData_ = nullptr;
  std::shared_ptr<Texture2D> control_[2];
  std::shared_ptr<Texture2D> baseMap_;
  std::shared_ptr<Material> material_;  // template copy with the splat textures bound
  const Material* materialSource_ = nullptr;
  uint64_t controlVersion_ = 0;
  const TerrainData* controlData_ = nullptr;
  std::vector<TreeBatch> trees_;
  uint64_t treesVersion_ = 0;
  const TerrainData* treesData_ = nullptr;
  Vector3 treesOrigin_;
};
