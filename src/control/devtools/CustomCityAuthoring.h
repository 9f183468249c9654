#pragma once
// Hand-made cities are built in the city-authoring scene on top of the
// sandbox editor. With `modifyBuildingsButton` held a left click removes
// the building under the mouse (a defense leaves the defense registry
// first) or builds a complete one of the chosen type, height and facing on
// the terrain, bulldozing its footprint; a right click gives a building the
// next facade. R draws another type, height and facing. The keys save the
// city into the hand-made city store under the authored level and city
// (F5), load it back (F9) and reload the scene for the authored mode,
// level and city (F6).
#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/util/Range.h"
#include "world/records/MapTile.h"

class EditorController;
class ICustomCityStore;
class IGameState;
namespace City {
class SimpleBuildingBehaviour;
}

class CustomCityAuthoring : public Component {
 public:
  Handle<IGameState> gameState;
  Handle<EditorController> editorController;  // the scene's services come through it
  Handle<ICustomCityStore> dataset;
  KeyCode modifyBuildingsButton = KeyCode::LeftShift;
  IntRange buildingHeightRange{1, 15};
  int buildingIndex = 0;
  int buildingHeight = 5;
  Direction buildingDirection = Direction::North;

  // What the keys save, load and reload.
  GameMode mode = GameMode::StoryMode;
  int level = 1;
  int city = 1;
  bool includeFluidSnapshot = false;
  KeyCode saveKey = KeyCode::F5;
  KeyCode loadKey = KeyCode::F9;
  KeyCode reloadKey = KeyCode::F6;

  static constexpr int BuildingTypeCount = 6;
  static constexpr float RayLength = 1000.0f;

  void Randomize();
  bool TryRaycastBuilding(City::SimpleBuildingBehaviour*& building) const;
  bool TryRaycastTerrain(City::MapTile& tile) const;
  void RepaintBuilding(City::SimpleBuildingBehaviour& building);
  // A defense leaves the defense registry first, then the building goes.
  void RemoveBuilding(City::SimpleBuildingBehaviour& building);
  void Save(int level, int city, bool includeFluidSnapshot);
  // A load under way is stopped first: two loads at once would both
  // build into the scene.
  void SoftLoad(int level, int city);
  void ReloadScene(GameMode mode, int level, int city);
  Routine LoadCitySequence(int level, int city);

  // The keys' calls with the authored values.
  void SaveAuthored() { Save(level, city, includeFluidSnapshot); }
  void LoadAuthored() { SoftLoad(level, city); }
  void ReloadAuthored() { ReloadScene(mode, level, city); }

  static void DescribeType(Reflect::TypeBuilder<CustomCityAuthoring>& t);

 protected:
  void Update() override;
  void OnValidate() override;
  // Loads the active scene again at once; tests stand in for it.
  virtual void ReloadActiveScene();

 private:
  RoutineHandle load_;
};
