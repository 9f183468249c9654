#pragma once
// The authored kinds of city building. Each is a data file
// "buildings/<name>.json" under the data path:
//   {"template": "House2x3", "scale": [1, 1, 1], "description": "...",
//    "buildArea": {"width": 2, "length": 3, "tiles": ["Flat", ...]},
//    "doLeanWithTerrain": false}
// `tiles` lists width x length cells in rows of `width` (cell (ax, ay) at
// ax + ay * width).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/records/Direction.h"
#include "world/records/MapTile.h"

namespace City {

struct TileTypeArea {
  int width = 1;
  int length = 1;
  std::vector<MapTile::MapTileType> tiles{MapTile::MapTileType::Flat};

  // The cell that governs map tile (tx, ty) of a building at (x, y) facing
  // `direction`. East and West read the cells transposed, so turned areas
  // should be authored symmetric.
  MapTile::MapTileType GetTileType(int x, int y, int tx, int ty, Direction direction) const;
  int Area() const { return width * length; }

  static void DescribeType(Reflect::TypeBuilder<TileTypeArea>& t);
};

// In line: a layout asks it of every tile of every block.
inline MapTile::MapTileType TileTypeArea::GetTileType(int x, int y, int tx, int ty, Direction direction) const {
  const int dx = tx - x, dy = ty - y;
  int ax = dx, ay = dy;
  switch (direction) {
    case Direction::North: break;
    case Direction::East: ax = dy, ay = dx; break;
    case Direction::South: ax = width - 1 - dx, ay = length - 1 - dy; break;
    case Direction::West: ax = width - 1 - dy, ay = length - 1 - dx; break;
  }
  const long index = static_cast<long>(ax) + static_cast<long>(ay) * width;
  if (ax < 0 || ay < 0 || ax >= width || index < 0 || index >= static_cast<long>(tiles.size()))
    return MapTile::MapTileType::Other;  // outside the authored cells: nothing fits but Any
  return tiles[static_cast<size_t>(index)];
}

struct SimpleBuildingType {
  std::string name;  // the asset's name, from its file
  Vector3 scale = Vector3::one();
  std::string templateName;
  std::string description;
  TileTypeArea buildArea;
  bool doLeanWithTerrain = false;
  // Resolved on load; empty for a type that failed its checks.
  Handle<GameObject> templateObject;

  bool IsUsable() const { return templateObject.IsAlive(); }
  // "<name>\nSize: <w>x<l>\n<description>".
  std::string ToString() const;
  // What is wrong with the type: "field: why" for each fault.
  std::vector<std::string> Problems() const;

  // The type of "buildings/<name>.json"; on any fault an error naming the
  // file and the field is logged and the type comes back unusable (its slot
  // kept, so later indices stay).
  static SimpleBuildingType Load(std::string_view name);
  static std::string FileOf(std::string_view name) { return "buildings/" + std::string(name) + ".json"; }

  static void DescribeType(Reflect::TypeBuilder<SimpleBuildingType>& t);
};

// The areas the city generator expects at type indices 0..5.
inline constexpr int kBuildingTypeAreas[] = {1, 2, 3, 4, 6, 9};

// Faults of a list of building types as a whole: each message names the
// index ("buildingTypes[2]: ...").
std::vector<std::string> BuildingTypeListProblems(const std::vector<SimpleBuildingType>& types);

}  // namespace City
