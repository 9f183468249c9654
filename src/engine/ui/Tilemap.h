#pragma once
// A 2D layer of tiles addressed by integer cell, drawn in the object's local
// plane (x right, y up) with every odd row shifted half a cell east, so that
// rows interlock like the stones of a wall. A tile is a sprite; a cell
// without one is empty. The layer draws itself each frame as a world-space
// overlay seen by the cameras that see its object's layer.
#include <map>
#include <memory>
#include <utility>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/VectorInt.h"
#include "engine/ui/AssetRef.h"

class Tilemap : public Component {
 public:
  // The step from one column to the next (x) and from one row to the next (y).
  Vector2 cellSize{1.0f, 1.0f};
  // The size a tile's sprite is drawn at, from its cell's corner.
  Vector2 tileSize{1.0f, 1.0f};
  Color color = Color::white();
  int sortingOrder = 0;

  void SetTile(Vector3Int cell, std::shared_ptr<Sprite> tile);
  // The tile at the cell, or null.
  std::shared_ptr<Sprite> GetTile(Vector3Int cell) const;
  bool HasTile(Vector3Int cell) const { return tiles_.contains(Key(cell)); }
  void ClearAllTiles() { tiles_.clear(); }
  int tileCount() const { return static_cast<int>(tiles_.size()); }

  // The corner of a cell in the layer's local plane, and in the world.
  Vector3 CellToLocal(Vector3Int cell) const;
  Vector3 CellToWorld(Vector3Int cell) const;
  // The centre of the drawn cell, in the world.
  Vector3 GetCellCenterWorld(Vector3Int cell) const;
  // The cell whose drawn rectangle holds the point.
  Vector3Int LocalToCell(Vector3 local) const;
  Vector3Int WorldToCell(Vector3 world) const;

  // The cells in use: from the lowest to one past the highest column and row
  // (empty when there is no tile), and their extent in the local plane.
  RectInt cellBounds() const;
  Vector3Int size() const;
  Bounds localBounds() const;

  static void DescribeType(Reflect::TypeBuilder<Tilemap>& t);

 protected:
  void LateUpdate() override;

 private:
  static std::pair<int, int> Key(Vector3Int c) { return {c.y, c.x}; }
  std::map<std::pair<int, int>, std::shared_ptr<Sprite>> tiles_;  // by (row, column)
};
