#pragma once
// The story map's grid: cells (x column, y row) whose odd rows sit half a
// cell east of the even ones, so a cell has eight neighbours; North and
// South are two rows away. The land mask says which cells are land.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/VectorInt.h"
#include "engine/reflect/EnumInfo.h"

REFLECT_FLAGS(MapNeighbors, int, None = 0, Land = 1, West = 2, NorthWest = 4, North = 8, NorthEast = 16, East = 32,
              SouthEast = 64, South = 128, SouthWest = 256)

// True for land; x runs over the width, y over the height.
class LandMask {
 public:
  LandMask() = default;
  LandMask(int width, int height) : width_(width), height_(height), cells_(width * height, 0) {}
  // From rows of text, row y = line y, '#' is land.
  static LandMask FromRows(const std::vector<std::string>& rows);

  int width() const { return width_; }
  int height() const { return height_; }
  bool Get(int x, int y) const { return cells_[x + y * width_] != 0; }
  void Set(int x, int y, bool land) { cells_[x + y * width_] = land ? 1 : 0; }

  bool operator==(const LandMask&) const = default;

 private:
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> cells_;
};

namespace MapExtensions {
bool InBounds(const LandMask& mask, Vector2Int cell);
bool IsLand(const LandMask& mask, Vector2Int cell);
// False only when all four diagonal neighbours are land.
bool BordersWater(const LandMask& mask, Vector2Int cell);
// The combination that picks the cell's tile: Land for land, else the land
// around it (a straight neighbour only where neither diagonal beside it is).
MapNeighbors GetNeighbors(const LandMask& mask, int x, int y);
}  // namespace MapExtensions

namespace MapHelpers {
// The neighbour in a single direction; None is the cell itself. Any other
// value throws std::out_of_range.
Vector2Int Next(Vector2Int cell, MapNeighbors direction);
// The single direction of the first step from `from` toward `to`.
MapNeighbors GetDirection(Vector2Int from, Vector2Int to);
// The four cells a city covers: the cell, its SouthWest, SouthEast and South.
std::vector<Vector2Int> GetCityFootprint(Vector2Int cell);
// The cells of the walk from a to b, both included, one step at a time. A
// walk that has not arrived after 100 steps is logged and cut. `visit`
// returns false to stop early.
void WalkTilesBetween(Vector2Int a, Vector2Int b, const std::function<bool(Vector2Int)>& visit);
std::vector<Vector2Int> GetTilesBetween(Vector2Int a, Vector2Int b);
}  // namespace MapHelpers
