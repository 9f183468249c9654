#pragma once
// Paints the story map into two tile layers (terrain below, city markers
// and roads above, two rows north of the map cell) and keeps the day's
// cities with their result records for the map's navigation.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/ui/AssetRef.h"
#include "foundation/binding/Observables.h"
#include "foundation/persistence/SessionDetails.h"
#include "play/records/CityDetails.h"
#include "screens/map/MapGrid.h"
#include "screens/records/MapAuthoringView.h"

class GameObject;
class MapCamera;
class Tilemap;

namespace TilemapExtensions {
std::shared_ptr<Sprite> GetTile(const Tilemap& tilemap, int x, int y);
}  // namespace TilemapExtensions

class MapViewModel : public Component, public IMapAuthoringView {
 public:
  // Markers and roads sit this many rows north of their map cell.
  static constexpr int Offset = 2;

  Handle<Tilemap> terrainTilemap;
  Handle<Tilemap> overlayTilemap;
  Handle<MapCamera> mapCamera;
  AuthoredDictionary<MapNeighbors, SpriteRef> mapTiles;  // Land for land cells
  SpriteRef asphaltTile;
  AuthoredDictionary<MapCityType, SpriteRef> cityTiles;
  SpriteRef pathTile;
  Handle<GameObject> particleTemplate;
  bool drawPaths = false;
  bool debug = false;
  float scrollSpeed = 0.01f;
  Bool paintWater{false};  // authoring: paint sea, else land
  Bool editCity{false};    // authoring: clicks edit cities instead of painting

  // Paints the mask. A combination with no tile is logged, naming the
  // field, and nothing is painted.
  bool UpdateMap(const LandMask& mask);
  // Paints the cities, played ones as rubble (special ones keep their own
  // marker) with the effect, and the roads when `drawPaths`. A type with
  // no marker is logged and nothing is painted.
  bool UpdateCities(const std::vector<CityDetails>& cities);

  Bounds LocalBounds() const;
  Vector3Int Size() const;
  std::vector<CityDetails> CityDetailsList() const { return cityDetailsList_; }
  int CityCount() const { return static_cast<int>(cityDetailsList_.size()); }
  // Throws std::out_of_range past the list.
  const CityDetails& GetCityDetails(int index) const;
  bool TryGetCityDetails(int index, CityDetails& city) const;
  std::optional<SessionDetails> GetSessionDetails(int index) const;
  Vector3 GetWorldPosition(Vector3Int cell) const;
  const LandMask& mapBase() const { return mapBase_; }
  // The played effects made by the last painting of the cities.
  const std::vector<Handle<GameObject>>& effects() const { return effects_; }

  // Ordinary and special cities stand on rubble when played; the
  // megastructure cities keep their own marker.
  static bool HasBase(MapCityType type) { return static_cast<int>(type) < 5 || static_cast<int>(type) > 9; }

  // Authoring (only with `debug`): the cell nearest a world point among
  // the 25 around the one under it; a press there paints land or sea, or
  // with `editCity` removes the cities closer than 3 cells or adds one; a
  // scroll zooms the map camera.
  Vector3Int ClosestCell(Vector3 world) const;
  void Press(Vector3Int cell, const std::function<std::string()>& generateName);
  void PaintCell(Vector3Int cell);
  void Scroll(float amount);

  // The authoring tools' view of the switches above and the map camera.
  void SetPaintWater(bool value) override { paintWater.SetValue(value); }
  void SetEditCity(bool value) override { editCity.SetValue(value); }
  Camera* AuthoringCamera() const override;

  static void DescribeType(Reflect::TypeBuilder<MapViewModel>& t);

 protected:
  void Awake() override;

 private:
  void PaintFootprintTerrain(Vector2Int cell);
  void EditCity(Vector2Int cell, const std::function<std::string()>& generateName);

  LandMask mapBase_;
  std::vector<CityDetails> cityDetailsList_;
  std::vector<std::optional<SessionDetails>> sessionDetails_;
  std::vector<Handle<GameObject>> effects_;
};
