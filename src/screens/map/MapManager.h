#pragma once
// At the map scene's start: the current day's authored region, or a map
// generated for a day without one (not saved: the next visit makes another).
#include <string>

#include "engine/core/Component.h"
#include "engine/math/VectorInt.h"
#include "play/levels/CustomMapDataset.h"
#include "screens/map/MapGenerator.h"
#include "screens/map/TownNameDataset.h"

class MapViewModel;

class MapManager : public Component {
 public:
  std::string mapDatasetFile = "datasets/CustomMaps.json";
  std::string townNameDatasetFile = "datasets/TownNames.json";
  CustomMapDataset mapDataset;
  TownNameDataset townNameDataset;
  Handle<MapViewModel> mapViewModel;
  Vector2Int size;
  MapMargin margin;
  float desiredSeparation = 10.0f;
  int cityIterationSafeguard = 10;

  std::string GenerateName() const { return townNameDataset.GenerateName(); }
  // Logs what is wrong (naming the field) and gives nothing for a size
  // below 1 or no town names.
  bool GenerateMap(GeneratedMap& map) const;

  static void DescribeType(Reflect::TypeBuilder<MapManager>& t);

 protected:
  void Awake() override;
  void Start() override;
};
