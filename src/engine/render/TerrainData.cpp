/*
 * Stores a terrain's heights, splat weights and trees in flat arrays and derives smooth heights,
 * normals and slopes from the height grid. Block reads and writes check their ranges before
 * touching the arrays, so a rejected block leaves the data as it was. Changing a resolution or the
 * layer list refills the matching array instead of resampling it. Each setter ends by raising the
 * version of the data it changed, which is how a drawer holding an older number notices.
 */
#include "engine/render/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

// Same state SetAlphamapResolution would give for one layer: 16 × 16 cells of weight 1. The
// versions stay at their initial 1.
TerrainData::TerrainData() {
  heights_.assign(static_cast<size_t>(resolution_) * resolution_, 0.0f);
  layers_.push_back(TerrainLayer{});
  alphamaps_.assign(static_cast<size_t>(alphaResolution_) * alphaResolution_, 1.0f);
}

// The old heights are dropped, not resampled, since their row stride no longer fits.
void TerrainData::SetHeightmapResolution(int resolution) {
  resolution_ = std::clamp(resolution, 33, 4097);
  heights_.assign(static_cast<size_t>(resolution_) * resolution_, 0.0f);
  ++heightsVersion_;
}

// Heights are stored as fractions of size.y, so none is rewritten, but their world values change
// and the version must rise.
void TerrainData::SetSize(const Vector3& size) {
  size_ = size;
  ++heightsVersion_;
}

// Grid indices outside the grid read the nearest edge sample.
float TerrainData::Normalised(int x, int y) const {
  x = std::clamp(x, 0, resolution_ - 1);
  y = std::clamp(y, 0, resolution_ - 1);
  return heights_[static_cast<size_t>(y) * resolution_ + x];
}

float TerrainData::GetHeight(int x, int y) const { return Normalised(x, y) * size_.y; }

float TerrainData::GetInterpolatedHeight(float x, float y) const {
  float gx = Mathf::Clamp01(x) * (resolution_ - 1), gy = Mathf::Clamp01(y) * (resolution_ - 1);
  // The cell index stops at resolution - 2 so that x0 + 1 exists. With 33 samples, x = 1 gives gx
  // = 32, x0 = 31 and tx = 1, which lands exactly on the last column.
  int x0 = std::min(static_cast<int>(gx), resolution_ - 2), y0 = std::min(static_cast<int>(gy), resolution_ - 2);
  float tx = gx - x0, ty = gy - y0;
  float a = Normalised(x0, y0), b = Normalised(x0 + 1, y0), c = Normalised(x0, y0 + 1), d = Normalised(x0 + 1, y0 + 1);
  float bottom = a + (b - a) * tx, top = c + (d - c) * tx;
  return (bottom + (top - bottom) * ty) * size_.y;
}

// Central differences one grid step to each side, turned into the normal (-dh/dx, 1, -dh/dz). With
// size.x = 1000 and 33 samples, dx is 62.5, so a rise of 62.5 across it gives (-1, 1, 0) before
// normalising, a 45 degree slope.
Vector3 TerrainData::GetInterpolatedNormal(float x, float y) const {
  const float step = 1.0f / (resolution_ - 1);
  float hl = GetInterpolatedHeight(x - step, y), hr = GetInterpolatedHeight(x + step, y);
  float hd = GetInterpolatedHeight(x, y - step), hu = GetInterpolatedHeight(x, y + step);
  float dx = 2.0f * step * size_.x, dz = 2.0f * step * size_.z;
  Vector3 n(-(hr - hl) / dx, 1.0f, -(hu - hd) / dz);
  return n.normalized();
}

float TerrainData::GetSteepness(float x, float y) const {
  return Vector3::Angle(GetInterpolatedNormal(x, y), Vector3::up());
}

HeightBlock TerrainData::GetHeights(int xBase, int yBase, int width, int height) const {
  // Unlike GetHeight, a block is refused rather than clamped; a zero width or height gives an
  // empty block.
  if (xBase < 0 || yBase < 0 || width < 0 || height < 0 || xBase + width > resolution_ || yBase + height > resolution_)
    throw std::out_of_range("The height block lies outside the terrain.");
  HeightBlock b{width, height, std::vector<float>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.at(x, y) = heights_[static_cast<size_t>(yBase + y) * resolution_ + xBase + x];
  return b;
}

void TerrainData::SetHeights(int xBase, int yBase, const HeightBlock& block) {
  // Checked first because block.at indexes values by the width and height the block claims.
  if (block.values.size() != static_cast<size_t>(block.width) * block.height)
    throw std::invalid_argument("A height block holds width × height values.");
  if (xBase < 0 || yBase < 0 || xBase + block.width > resolution_ || yBase + block.height > resolution_)
    throw std::out_of_range("The height block lies outside the terrain.");
  for (int y = 0; y < block.height; ++y)
    for (int x = 0; x < block.width; ++x)
      heights_[static_cast<size_t>(yBase + y) * resolution_ + xBase + x] = Mathf::Clamp01(block.at(x, y));
  ++heightsVersion_;
}

void TerrainData::SetTerrainLayers(std::vector<TerrainLayer> layers) {
  layers_ = std::move(layers);
  // The layer count sets how many weights each cell has, so the old array could not be indexed any
  // more.
  SetAlphamapResolution(alphaResolution_);
}

void TerrainData::SetAlphamapResolution(int resolution) {
  alphaResolution_ = std::clamp(resolution, 16, 4096);
  const size_t layers = layers_.size();
  alphamaps_.assign(static_cast<size_t>(alphaResolution_) * alphaResolution_ * layers, 0.0f);
  // Weights of a cell lie side by side, so each step of `layers` hits layer 0 of the next cell: 0,
  // 3, 6 with three layers. Without layers the map is empty.
  if (layers > 0)
    for (size_t i = 0; i < alphamaps_.size(); i += layers) alphamaps_[i] = 1.0f;
  ++alphaVersion_;
}

AlphamapBlock TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > alphaResolution_ || y + height > alphaResolution_)
    throw std::out_of_range("The splat block lies outside the splat map.");
  const int layers = alphamapLayers();
  AlphamapBlock b{width, height, layers, std::vector<float>(static_cast<size_t>(width) * height * layers)};
  for (int by = 0; by < height; ++by)
    for (int bx = 0; bx < width; ++bx)
      for (int l = 0; l < layers; ++l)
        b.at(bx, by, l) = alphamaps_[(static_cast<size_t>(y + by) * alphaResolution_ + x + bx) * layers + l];
  return b;
}

void TerrainData::SetAlphamaps(int x, int y, const AlphamapBlock& block) {
  const int layers = alphamapLayers();
  if (block.layers != layers) throw std::invalid_argument("The splat block must have one weight per terrain layer.");
  if (block.values.size() != static_cast<size_t>(block.width) * block.height * layers)
    throw std::invalid_argument("A splat block holds width × height × layers values.");
  if (x < 0 || y < 0 || x + block.width > alphaResolution_ || y + block.height > alphaResolution_)
    throw std::out_of_range("The splat block lies outside the splat map.");
  // Weights are stored as given, neither clamped nor scaled to sum to 1.
  for (int by = 0; by < block.height; ++by)
    for (int bx = 0; bx < block.width; ++bx)
      for (int l = 0; l < layers; ++l)
        alphamaps_[(static_cast<size_t>(y + by) * alphaResolution_ + x + bx) * layers + l] = block.at(bx, by, l);
  ++alphaVersion_;
}

void TerrainData::SetTreePrototypes(std::vector<TreePrototype> prototypes) {
  prototypes_ = std::move(prototypes);
  ++treesVersion_;
}

void TerrainData::SetTreeInstances(std::vector<TreeInstance> instances, bool snapToHeightmap) {
  trees_ = std::move(instances);
  // Dividing by size.y turns the world height back into the stored fraction; a terrain without
  // height keeps the given values. Trees are snapped only here, so later height edits do not move
  // them.
  if (snapToHeightmap && size_.y > 0.0f)
    for (TreeInstance& t : trees_) t.position.y = GetInterpolatedHeight(t.position.x, t.position.z) / size_.y;
  ++treesVersion_;
}

// Returns a copy; edits go back through SetTreeInstance so that the version rises.
TreeInstance TerrainData::GetTreeInstance(int index) const {
  if (index < 0 || index >= treeInstanceCount()) throw std::out_of_range("No tree instance with that index.");
  return trees_[static_cast<size_t>(index)];
}

void TerrainData::SetTreeInstance(int index, const TreeInstance& instance) {
  if (index < 0 || index >= treeInstanceCount()) throw std::out_of_range("No tree instance with that index.");
  // The height is taken as given, with no snapping to the terrain.
  trees_[static_cast<size_t>(index)] = instance;
  ++treesVersion_;
}
