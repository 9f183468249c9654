/*
 * Stores sprites in a map sorted by row and then column, converts between cells and positions, and
 * submits the tiles as quads each frame. CellToLocal defines the grid, and the world conversions,
 * picking and drawing are built to agree with it. The sort order of the map is relied on twice:
 * its ends give the row range, and walking it backwards gives the drawing order.
 */
#include "engine/ui/Tilemap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Sprite.h"

namespace {
// Odd rows sit half a cell east of even ones (negative rows too).
float TilemapRowShift(int row) { return (row % 2 != 0) ? 0.5f : 0.0f; }
}  // namespace

// A null tile erases the cell, so the map holds no null sprites and LateUpdate can dereference
// each one. The key leaves out z, so cells that differ only in z share one tile.
void Tilemap::SetTile(Vector3Int cell, std::shared_ptr<Sprite> tile) {
  if (tile)
    tiles_[Key(cell)] = std::move(tile);
  else
    tiles_.erase(Key(cell));
}

std::shared_ptr<Sprite> Tilemap::GetTile(Vector3Int cell) const {
  auto it = tiles_.find(Key(cell));
  return it == tiles_.end() ? nullptr : it->second;
}

// With a cellSize of 1 by 1, cell (2, -1) lies at (2.5, -1), as row -1 is odd. The cell's z
// becomes the local z unscaled.
Vector3 Tilemap::CellToLocal(Vector3Int cell) const {
  return Vector3((static_cast<float>(cell.x) + TilemapRowShift(cell.y)) * cellSize.x,
                 static_cast<float>(cell.y) * cellSize.y, static_cast<float>(cell.z));
}

Vector3 Tilemap::CellToWorld(Vector3Int cell) const { return transform().TransformPoint(CellToLocal(cell)); }

Vector3 Tilemap::GetCellCenterWorld(Vector3Int cell) const {
  return transform().TransformPoint(CellToLocal(cell) + Vector3(tileSize.x * 0.5f, tileSize.y * 0.5f, 0.0f));
}

Vector3Int Tilemap::LocalToCell(Vector3 local) const {
  // The row must be found first, because the column depends on its shift. With a cellSize of 2 by
  // 1, the point (4.2, 1.5) is in row 1, and 2.1 - 0.5 = 1.6 gives column 1. Floor, unlike a cast,
  // sends -0.3 to -1.
  const int row = static_cast<int>(std::floor(local.y / cellSize.y));
  const int column = static_cast<int>(std::floor(local.x / cellSize.x - TilemapRowShift(row)));
  return Vector3Int(column, row, 0);
}

Vector3Int Tilemap::WorldToCell(Vector3 world) const { return LocalToCell(transform().InverseTransformPoint(world)); }

RectInt Tilemap::cellBounds() const {
  // Without tiles there is no first or last key to read, and the column limits would keep their
  // extreme starting values.
  if (tiles_.empty()) return RectInt{};
  int minX = std::numeric_limits<int>::max(), maxX = std::numeric_limits<int>::min();
  for (const auto& [key, tile] : tiles_) {
    minX = std::min(minX, key.second);
    maxX = std::max(maxX, key.second);
  }
  // Rows lead the key, so the first and last entries hold the lowest and highest row; columns need
  // the full scan above. Tiles in columns 2 and 5 give a width of 4.
  const int minY = tiles_.begin()->first.first, maxY = tiles_.rbegin()->first.first;
  return RectInt{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Vector3Int Tilemap::size() const {
  RectInt b = cellBounds();
  return Vector3Int(b.width, b.height, 1);
}

Bounds Tilemap::localBounds() const {
  RectInt b = cellBounds();
  Bounds bounds;
  bounds.SetMinMax(Vector3(b.xMin() * cellSize.x, b.yMin() * cellSize.y, 0.0f),
                   Vector3(b.xMax() * cellSize.x, b.yMax() * cellSize.y, 0.0f));
  return bounds;
}

void Tilemap::LateUpdate() {
  RenderSystem* render = RenderSystem::Find();
  if (!render || tiles_.empty()) return;
  // A new list is built each time and handed over to the renderer, so changes to tiles or colour
  // show on the next submission.
  auto list = std::make_shared<DrawList2D>();
  // Higher rows first, so that a tile taller than its row is overlapped by
  // the rows in front of (below) it.
  for (auto it = tiles_.rbegin(); it != tiles_.rend(); ++it) {
    const Sprite& sprite = *it->second;
    // Corners stay in the local plane; the object's matrix is passed along with the list to place
    // them in the world.
    Vector3 corner = CellToLocal(Vector3Int(it->first.second, it->first.first, 0));
    list->AddQuad(Rect(corner.x, corner.y, tileSize.x, tileSize.y), color, sprite.texture, sprite.uvRect());
  }
  render->SubmitWorldOverlay(std::move(list), transform().localToWorldMatrix(), gameObject()->layer(), sortingOrder);
}

// The tiles themselves are not described here, so reflection sees the layer's settings but not its
// contents.
void Tilemap::DescribeType(Reflect::TypeBuilder<Tilemap>& t) {
  t.Base<Component>();
  t.Field("cellSize", &Tilemap::cellSize);
  t.Field("tileSize", &Tilemap::tileSize);
  t.Field("color", &Tilemap::color);
  t.Field("sortingOrder", &Tilemap::sortingOrder);
}

REGISTER_TYPE(Tilemap)
