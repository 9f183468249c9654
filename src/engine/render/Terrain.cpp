/*
 * Turns terrain data into draw items for the render system. Collect runs for a collector and first
 * brings cached resources up to date: the height mesh, the material with its layer weight
 * textures, and the batches of tree instances. Each cache remembers the data object and version it
 * was built from and is rebuilt only when one of them, or another input it compares, has changed.
 * The Refresh methods read terrainData without a check, so they may run only after Collect has
 * found it set.
 */
#include "engine/render/Terrain.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TerrainData.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Templates.h"

// The mesh, material, textures and tree batches are not copied, so the new terrain builds its own
// when first collected. The terrain data itself is shared by both.
Terrain::Terrain(const Terrain& other)
    : Component(other),
      terrainData(other.terrainData),
      materialTemplate(other.materialTemplate),
      drawHeightmap(other.drawHeightmap),
      drawTreesAndFoliage(other.drawTreesAndFoliage),
      treeDistance(other.treeDistance),
      basemapDistance(other.basemapDistance),
      heightmapPixelError(other.heightmapPixelError) {}

Vector3 Terrain::GetPosition() const { return transform().position(); }

// Only the position is taken off; rotation and scale play no part. With the terrain at x = 100 and
// a size of 500, world x = 350 gives nx = 0.5. The terrain's own y is not added to the result.
float Terrain::SampleHeight(const Vector3& world) const {
  if (!terrainData) return 0.0f;
  Vector3 local = world - GetPosition();
  const Vector3& size = terrainData->size();
  float nx = size.x != 0.0f ? local.x / size.x : 0.0f;
  float nz = size.z != 0.0f ? local.z / size.z : 0.0f;
  return terrainData->GetInterpolatedHeight(nx, nz);
}

// Spans from the position, which is a corner and not the centre, to position plus size. Without
// data it shrinks to a point.
Bounds Terrain::bounds() const {
  Bounds b;
  Vector3 size = terrainData ? terrainData->size() : Vector3::zero();
  b.SetMinMax(GetPosition(), GetPosition() + size);
  return b;
}

Terrain* Terrain::activeTerrain() {
  auto all = activeTerrains();
  return all.empty() ? nullptr : all.front();
}

std::vector<Terrain*> Terrain::activeTerrains() { return RenderSystem::Of().terrains(); }

void Terrain::OnEnable() { RenderSystem::Of().Register(this); }
void Terrain::OnDisable() {
  // Find may return null, and then there is nothing to unregister from.
  if (auto* rs = RenderSystem::Find()) rs->Unregister(this);
}

// Vertices are relative to the terrain's corner and Collect supplies the position in the item's
// matrix, so moving the terrain needs no rebuild.
void Terrain::RefreshMesh() {
  const TerrainData& d = *terrainData;
  if (mesh_ && meshData_ == &d && meshVersion_ == d.heightsVersion()) return;
  const int n = d.heightmapResolution();
  const Vector3 size = d.size();
  std::vector<Vector3> vertices(static_cast<size_t>(n) * n);
  std::vector<Vector3> normals(vertices.size());
  std::vector<Vector2> uvs(vertices.size());
  // n samples span n - 1 cells, so the last one lands on 1: with n = 3 the step is 0.5 and the
  // coordinates are 0, 0.5 and 1. The grid needs at least two samples per side.
  const float step = 1.0f / (n - 1);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      size_t i = static_cast<size_t>(z) * n + x;
      vertices[i] = Vector3(x * step * size.x, d.GetHeight(x, z), z * step * size.z);
      normals[i] = d.GetInterpolatedNormal(x * step, z * step);
      uvs[i] = Vector2(x * step, z * step);
    }
  std::vector<uint32_t> triangles;
  triangles.reserve(static_cast<size_t>(n - 1) * (n - 1) * 6);
  for (int z = 0; z + 1 < n; ++z)
    for (int x = 0; x + 1 < n; ++x) {
      // u is the neighbour along z and r the one along x; the cell is split along the diagonal
      // from i to ur. With n = 3, cell 0 gives 0, 3, 4 and 0, 4, 1.
      uint32_t i = static_cast<uint32_t>(z * n + x), r = i + 1, u = i + static_cast<uint32_t>(n), ur = u + 1;
      triangles.insert(triangles.end(), {i, u, ur, i, ur, r});
    }
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->SetName("Terrain");
  }
  mesh_->Clear();
  // A grid of 257 x 257 already has 66049 vertices, more than 16-bit indices can address.
  mesh_->SetIndexFormat(IndexFormat::UInt32);
  mesh_->SetVertices(vertices);
  mesh_->SetNormals(normals);
  mesh_->SetUVs(0, std::span<const Vector2>(uvs));
  mesh_->SetTriangles(std::span<const uint32_t>(triangles));
  meshData_ = &d;
  meshVersion_ = d.heightsVersion();
}

// Rebuilds the material and weight textures when the data object, the alphamap version or the
// template changes. Changed values inside the same template do not count as stale; Collect passes
// those along separately.
void Terrain::RefreshControl() {
  const TerrainData& d = *terrainData;
  Material* source = materialTemplate ? materialTemplate.get() : nullptr;
  bool stale = !material_ || controlData_ != &d || controlVersion_ != d.alphamapsVersion() || materialSource_ != source;
  if (!stale) return;
  const int res = d.alphamapResolution(), layers = d.alphamapLayers();
  // Each texture carries four layers, one per channel, so two textures hold the first eight. Layer
  // 5 is channel 1 of Control1.
  for (int c = 0; c < 2; ++c) {
    if (!control_[c] || control_[c]->width() != res) {
      control_[c] = std::make_shared<Texture2D>(res, res, TextureFormat::RGBA32);
      control_[c]->wrapMode = TextureWrapMode::Clamp;
      control_[c]->SetName(c == 0 ? "Control0" : "Control1");
    }
    TexelBuffer& t = control_[c]->mutableTexels();
    for (int y = 0; y < res; ++y)
      for (int x = 0; x < res; ++x) {
        Vector4 w;
        for (int k = 0; k < 4; ++k) {
          int l = c * 4 + k;
          // Weights lie row by row with the layers of a texel side by side. With res = 512 and 3
          // layers, layer 1 at x = 2, y = 1 is element (512 + 2) * 3 + 1 = 1543.
          if (l < layers) w[k] = d.alphamaps()[(static_cast<size_t>(y) * res + x) * layers + l];
        }
        t.Store(x, y, w);
      }
    control_[c]->Apply();
  }
  // Works on a fresh copy, so the layer settings below never end up in the template or the
  // built-in material.
  material_ = std::make_shared<Material>(source ? *source : *TerrainMaterial());
  material_->SetTexture("_Control0", control_[0]);
  material_->SetTexture("_Control1", control_[1]);
  for (int l = 0; l < layers && l < 8; ++l) {
    const TerrainLayer& layer = d.terrainLayers()[static_cast<size_t>(l)];
    std::string index = std::to_string(l);
    material_->SetTexture("_Splat" + index, layer.diffuseTexture ? layer.diffuseTexture : Texture2D::whiteTexture());
    material_->SetColor("_SplatColor" + index, layer.color);
    // The first two values are the number of repeats across the terrain: a size of 500 with tiles
    // of 10 gives 50. A tile size of zero falls back to one repeat. tileSize.y runs along the
    // terrain's z.
    material_->SetVector("_Splat" + index + "_ST", Vector4(layer.tileSize.x != 0 ? d.size().x / layer.tileSize.x : 1.0f,
                                                           layer.tileSize.y != 0 ? d.size().z / layer.tileSize.y : 1.0f,
                                                           layer.tileOffset.x, layer.tileOffset.y));
  }
  material_->SetInt("_LayerCount", layers);
  // Must come after material_ is replaced, since it sets a keyword and a texture on the new
  // material.
  RefreshBaseMap();
  controlData_ = &d;
  controlVersion_ = d.alphamapsVersion();
  materialSource_ = source;
}

// When none of the drawn layers has a texture, their blended colour can be stored once per texel.
// A single textured layer, or no layers at all, turns the keyword off and drops the map.
void Terrain::RefreshBaseMap() {
  const TerrainData& d = *terrainData;
  const int res = d.alphamapResolution(), layers = std::min(d.alphamapLayers(), 8);
  bool plain = layers > 0;
  for (int l = 0; l < layers && plain; ++l) plain = !d.terrainLayers()[static_cast<size_t>(l)].diffuseTexture;
  material_->SetKeyword("TERRAIN_BASEMAP", plain);
  if (!plain) {
    baseMap_.reset();
    return;
  }
  if (!baseMap_ || baseMap_->width() != res) {
    baseMap_ = std::make_shared<Texture2D>(res, res, TextureFormat::RGBA32);
    baseMap_->wrapMode = TextureWrapMode::Clamp;
    baseMap_->SetName("BaseMap");
  }
  // The blend of the layers' colours by their weights, as the layered
  // shading computes it per pixel.
  TexelBuffer& t = baseMap_->mutableTexels();
  for (int y = 0; y < res; ++y)
    for (int x = 0; x < res; ++x) {
      // The stride is the full layer count, not the capped `layers`: with ten layers, texels are
      // ten weights apart although only eight are blended.
      const float* w = &d.alphamaps()[(static_cast<size_t>(y) * res + x) * d.alphamapLayers()];
      Vector4 sum;
      float total = 0.0f;
      for (int l = 0; l < layers; ++l) {
        const Color& c = d.terrainLayers()[static_cast<size_t>(l)].color;
        sum = sum + Vector4(c.r, c.g, c.b, 0.0f) * w[l];
        total += w[l];
      }
      // Dividing by the total keeps the brightness right when weights do not add up to 1: red at
      // 0.2 and blue at 0.2 give (0.5, 0, 0.5). The sum's fourth value is 0, so the added 1
      // becomes the alpha. Texels with almost no weight turn mid-grey, which avoids dividing by
      // zero.
      t.Store(x, y, total > 1e-4f ? sum / total + Vector4(0, 0, 0, 1) : Vector4(0.5f, 0.5f, 0.5f, 1.0f));
    }
  baseMap_->Apply();
  material_->SetTexture("_BaseMap", baseMap_);
}

// Groups the trees by prototype, one batch each, for instanced drawing. The matrices are in world
// space, so a moved terrain needs a rebuild as well as changed trees.
void Terrain::RefreshTrees() {
  const TerrainData& d = *terrainData;
  Vector3 origin = GetPosition();
  if (treesData_ == &d && treesVersion_ == d.treesVersion() && treesOrigin_ == origin) return;
  trees_.clear();
  // Sized to all prototypes, usable or not, so that prototypeIndex keeps pointing at the right
  // batch. A prototype without a prefab, mesh or renderer leaves its batch without a mesh, and its
  // trees are skipped below.
  trees_.resize(d.treePrototypes().size());
  for (size_t p = 0; p < trees_.size(); ++p) {
    GameObject* prefab = d.treePrototypes()[p].prefab.Get();
    if (!prefab) continue;
    auto* filter = prefab->GetComponentInChildren<MeshFilter>(true);
    // The renderer must sit on the same object as the mesh filter that was found.
    auto* renderer = filter ? filter->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    if (!filter || !renderer || !filter->sharedMesh()) continue;
    trees_[p].mesh = filter->sharedMesh();
    trees_[p].materials = renderer->sharedMaterials();
  }
  const Vector3 size = d.size();
  for (const TreeInstance& t : d.treeInstances()) {
    if (t.prototypeIndex < 0 || static_cast<size_t>(t.prototypeIndex) >= trees_.size()) continue;
    TreeBatch& b = trees_[static_cast<size_t>(t.prototypeIndex)];
    if (!b.mesh) continue;
    // Tree positions are fractions of the terrain's size: (0.5, 0.1, 0.5) on a size of (500, 100,
    // 500) lies at (250, 10, 250) from the origin.
    Vector3 p = origin + Vector3::Scale(t.position, size);
    // The stored rotation is in radians while Euler takes degrees. The width scale serves both x
    // and z.
    b.matrices.push_back(Matrix4x4::TRS(p, Quaternion::Euler(0.0f, t.rotation * Mathf::Rad2Deg, 0.0f),
                                        Vector3(t.widthScale, t.heightScale, t.widthScale)));
    // Pushed together with the matrix, so entry k of both lists belongs to the same tree.
    b.colors.push_back(t.color);
  }
  treesData_ = &d;
  treesVersion_ = d.treesVersion();
  treesOrigin_ = origin;
}

// Adds one item for the ground and one per material of each tree batch that has trees.
void Terrain::Collect(RenderCollector& collector) {
  if (!terrainData) return;
  const Vector3 origin = GetPosition();
  if (drawHeightmap) {
    DrawItem item;
    if (collector.needsGeometry()) {
      RefreshMesh();
      RefreshControl();
      item.mesh = mesh_;
      item.material = material_;
      // The copy holds the splat values; the template's own values are read
      // as they are now, so that a template bound anew each frame (the
      // water's wetness) is drawn with its current values.
      if (materialTemplate) item.slotBlock = &materialTemplate->properties();
    } else {
      // Without geometry the item carries no mesh, and the template or built-in material stands in
      // to supply the render queue, which saves the rebuilds.
      item.material = materialTemplate ? materialTemplate : TerrainMaterial();
    }
    item.localToWorld = Matrix4x4::Translate(origin);
    item.bounds = bounds();
    item.layer = gameObject()->layer();
    item.queue = item.material->renderQueue();
    item.label = gameObject()->name();
    item.object = gameObject();
    collector.Add(std::move(item));
  }
  if (drawTreesAndFoliage && terrainData->treeInstanceCount() > 0) {
    RefreshTrees();
    for (const TreeBatch& b : trees_) {
      if (b.matrices.empty()) continue;
      for (size_t m = 0; m < b.materials.size(); ++m) {
        if (!b.materials[m]) continue;
        DrawItem item;
        item.mesh = b.mesh;
        // Materials beyond the last sub-mesh draw that sub-mesh again: three materials on two
        // sub-meshes use 0, 1 and 1.
        item.subMesh = static_cast<int>(std::min<size_t>(m, static_cast<size_t>(b.mesh->subMeshCount() - 1)));
        item.material = b.materials[m];
        // The item points into trees_ and owns nothing, so the lists must stay unchanged while it
        // is in use; the next rebuild in RefreshTrees clears them.
        item.instances = &b.matrices;
        item.instanceColors = &b.colors;
        // The whole batch shares the terrain's box, so its trees are not bounded one by one.
        item.bounds = bounds();
        item.layer = gameObject()->layer();
        item.queue = b.materials[m]->renderQueue();
        item.label = gameObject()->name() + " trees";
        item.object = gameObject();
        collector.Add(std::move(item));
      }
    }
  }
}

void TreePrototype::DescribeType(Reflect::TypeBuilder<TreePrototype>& t) {
  // The prefab is stored as its object's name, with an empty name for none, and is looked up among
  // the templates when set.
  t.Property(
      "prefab",
      [](const TreePrototype& p) {
        const GameObject* g = p.prefab.Get();
        return g ? g->name() : std::string();
      },
      [](TreePrototype& p, const std::string& name) { p.prefab = name.empty() ? nullptr : &Templates::Require(name); });
  t.Field("bendFactor", &TreePrototype::bendFactor);
}

void TerrainLayer::DescribeType(Reflect::TypeBuilder<TerrainLayer>& t) {
  t.Field("name", &TerrainLayer::name);
  t.Field("color", &TerrainLayer::color);
  t.Field("tileSize", &TerrainLayer::tileSize);
  t.Field("tileOffset", &TerrainLayer::tileOffset);
}

void TerrainData::DescribeType(Reflect::TypeBuilder<TerrainData>& t) {
  t.Property("heightmapResolution", &TerrainData::heightmapResolution, &TerrainData::SetHeightmapResolution);
  t.Property("size", &TerrainData::size, &TerrainData::SetSize);
  t.Property("terrainLayers", &TerrainData::terrainLayers, &TerrainData::SetTerrainLayers);
  t.Property("alphamapResolution", &TerrainData::alphamapResolution, &TerrainData::SetAlphamapResolution);
  t.Property("treePrototypes", &TerrainData::treePrototypes, &TerrainData::SetTreePrototypes);
  t.Field("baseMapResolution", &TerrainData::baseMapResolution);
  t.Field("detailResolution", &TerrainData::detailResolution);
  t.Field("detailResolutionPerPatch", &TerrainData::detailResolutionPerPatch);
}

void Terrain::DescribeType(Reflect::TypeBuilder<Terrain>& t) {
  t.Base<Component>();
  // Reading gives a copy, or default data when none is set. Writing creates a new data object,
  // which ends any sharing with other terrains; its new address also makes the Refresh methods
  // rebuild.
  t.Property(
      "terrainData", [](const Terrain& terrain) { return terrain.terrainData ? *terrain.terrainData : TerrainData(); },
      [](Terrain& terrain, const TerrainData& data) { terrain.terrainData = std::make_shared<TerrainData>(data); });
  t.Field("drawHeightmap", &Terrain::drawHeightmap);
  t.Field("drawTreesAndFoliage", &Terrain::drawTreesAndFoliage);
  t.Field("treeDistance", &Terrain::treeDistance);
  t.Field("basemapDistance", &Terrain::basemapDistance);
  t.Field("heightmapPixelError", &Terrain::heightmapPixelError);
}

REGISTER_TYPE(Terrain)
