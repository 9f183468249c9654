/*
 * Does the arithmetic of the staggered grid. A diagonal step changes its column depending on
 * whether the row is even, and Next holds that rule for the land queries, city footprints and
 * walks. Cells outside the mask count as water throughout. Walks combine GetDirection and Next,
 * choosing the direction afresh at each cell.
 */
#include "screens/map/MapGrid.h"

#include <algorithm>
#include <stdexcept>

#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Helpers.h"

namespace {
// 1 on even rows, 0 on odd ones.
int MapRowEven(int y) { return Helpers::IsEven(y) ? 1 : 0; }

bool MapHas(MapNeighbors set, MapNeighbors flag) { return (set & flag) == flag; }

constexpr int kMapWalkSafeguard = 100;

std::string MapCellText(Vector2Int c) { return Format("({0}, {1})", c.x, c.y); }
}  // namespace

// The longest row sets the width, and shorter rows are filled up with water because a new mask
// starts at zero. Rows "##" and "#" give a 2 by 2 mask with water at (1, 1).
LandMask LandMask::FromRows(const std::vector<std::string>& rows) {
  int width = 0;
  for (const std::string& row : rows) width = std::max(width, static_cast<int>(row.size()));
  LandMask mask(width, static_cast<int>(rows.size()));
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) mask.Set(x, y, rows[y][x] == '#');
  return mask;
}

bool MapExtensions::InBounds(const LandMask& mask, Vector2Int c) {
  return c.x >= 0 && c.x < mask.width() && c.y >= 0 && c.y < mask.height();
}

// The bounds test must come first, since Get does no checking: x equal to the width would read the
// start of the next row.
bool MapExtensions::IsLand(const LandMask& mask, Vector2Int c) { return InBounds(mask, c) && mask.Get(c.x, c.y); }

// Cells on the map's edge border water too, because their outside neighbours are not land.
bool MapExtensions::BordersWater(const LandMask& mask, Vector2Int c) {
  for (MapNeighbors d :
       {MapNeighbors::NorthWest, MapNeighbors::NorthEast, MapNeighbors::SouthEast, MapNeighbors::SouthWest})
    if (!IsLand(mask, MapHelpers::Next(c, d))) return true;
  return false;
}

MapNeighbors MapExtensions::GetNeighbors(const LandMask& mask, int x, int y) {
  const Vector2Int c(x, y);
  if (IsLand(mask, c)) return MapNeighbors::Land;
  MapNeighbors result = MapNeighbors::None;
  auto landAt = [&](MapNeighbors d) { return IsLand(mask, MapHelpers::Next(c, d)); };
  // Diagonals are collected first because the straight sides below are judged against them. Land
  // to the NorthWest and North yields NorthWest alone; land only to the North and West yields
  // both, 8 + 2 = 10.
  for (MapNeighbors d :
       {MapNeighbors::NorthWest, MapNeighbors::NorthEast, MapNeighbors::SouthEast, MapNeighbors::SouthWest})
    if (landAt(d)) result = result | d;
  struct Straight {
    MapNeighbors side, first, second;
  };
  for (Straight s : {Straight{MapNeighbors::North, MapNeighbors::NorthWest, MapNeighbors::NorthEast},
                     Straight{MapNeighbors::South, MapNeighbors::SouthWest, MapNeighbors::SouthEast},
                     Straight{MapNeighbors::West, MapNeighbors::NorthWest, MapNeighbors::SouthWest},
                     Straight{MapNeighbors::East, MapNeighbors::NorthEast, MapNeighbors::SouthEast}})
    if (landAt(s.side) && !MapHas(result, s.first) && !MapHas(result, s.second)) result = result | s.side;
  return result;
}

Vector2Int MapHelpers::Next(Vector2Int c, MapNeighbors direction) {
  // An even row's diagonals lie at x - 1 and x, an odd row's at x and x + 1. From (3, 4) NorthWest
  // is (2, 5); from (3, 5) it is (3, 6).
  const int e = MapRowEven(c.y);
  switch (direction) {
    case MapNeighbors::None: return c;
    case MapNeighbors::West: return Vector2Int(c.x - 1, c.y);
    case MapNeighbors::East: return Vector2Int(c.x + 1, c.y);
    case MapNeighbors::North: return Vector2Int(c.x, c.y + 2);
    case MapNeighbors::South: return Vector2Int(c.x, c.y - 2);
    case MapNeighbors::NorthWest: return Vector2Int(c.x - e, c.y + 1);
    case MapNeighbors::NorthEast: return Vector2Int(c.x + 1 - e, c.y + 1);
    case MapNeighbors::SouthWest: return Vector2Int(c.x - e, c.y - 1);
    case MapNeighbors::SouthEast: return Vector2Int(c.x + 1 - e, c.y - 1);
    default: throw std::out_of_range("Specified argument was out of the range of valid values. (direction)");
  }
}

MapNeighbors MapHelpers::GetDirection(Vector2Int from, Vector2Int to) {
  MapNeighbors vertical = to.y < from.y   ? MapNeighbors::South
                          : to.y > from.y ? MapNeighbors::North
                                          : MapNeighbors::None;
  MapNeighbors horizontal = MapNeighbors::None;
  // Between rows of different parity no column lies straight above or below, so one side is always
  // chosen. An equal column counts as east when the target row is odd and as west when it is even:
  // (3, 4) to (3, 5) gives NorthEast, (3, 5) to (3, 6) gives NorthWest.
  if (vertical != MapNeighbors::None && MapRowEven(from.y) != MapRowEven(to.y)) {
    const int e = MapRowEven(to.y);
    if (to.x + (1 - e) > from.x)
      horizontal = MapNeighbors::East;
    else if (to.x - e < from.x)
      horizontal = MapNeighbors::West;
  } else if (from.x < to.x) {
    horizontal = MapNeighbors::East;
  } else if (from.x > to.x) {
    horizontal = MapNeighbors::West;
  }
  // Equal cells end here with None.
  if (vertical == MapNeighbors::None) return horizontal;
  if (horizontal == MapNeighbors::None) return vertical;
  const bool north = vertical == MapNeighbors::North, east = horizontal == MapNeighbors::East;
  if (north) return east ? MapNeighbors::NorthEast : MapNeighbors::NorthWest;
  return east ? MapNeighbors::SouthEast : MapNeighbors::SouthWest;
}

// For (5, 6) this gives (5, 6), (4, 5), (5, 5) and (5, 4).
std::vector<Vector2Int> MapHelpers::GetCityFootprint(Vector2Int cell) {
  return {cell, Next(cell, MapNeighbors::SouthWest), Next(cell, MapNeighbors::SouthEast),
          Next(cell, MapNeighbors::South)};
}

void MapHelpers::WalkTilesBetween(Vector2Int a, Vector2Int b, const std::function<bool(Vector2Int)>& visit) {
  if (!visit(a)) return;
  Vector2Int current = a;
  for (int step = 1; current != b; ++step) {
    // Checked before stepping, so at most 101 cells are visited, counting the start; arriving on
    // step 100 logs nothing.
    if (step > kMapWalkSafeguard) {
      Log::Error("road walk exceeded safeguard between {0} and {1}", MapCellText(a), MapCellText(b));
      return;
    }
    current = Next(current, GetDirection(current, b));
    if (!visit(current)) return;
  }
}

// The visitor never stops the walk, but a walk cut by the safeguard still returns the cells
// gathered so far, without b.
std::vector<Vector2Int> MapHelpers::GetTilesBetween(Vector2Int a, Vector2Int b) {
  std::vector<Vector2Int> cells;
  WalkTilesBetween(a, b, [&](Vector2Int c) {
    cells.push_back(c);
    return true;
  });
  return cells;
}

REGISTER_TYPE(MapNeighbors)
