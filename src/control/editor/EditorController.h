#pragma once
// The sandbox editor: in the sandbox mode the player generates a new map or
// city, moves the city core, raises, lowers and levels land, adds and
// removes water, places defenses and landmarks, undoes placements and land
// edits, and saves the sandbox city into its slot. The drivers call it as
// they call the disaster cursor: Activate at a press, Move while dragging,
// Deactivate at the release; a zero position or normal they pass means
// "keep the editor's own". It borrows the cursor's indicators, marker, ring
// and sounds, and it edits the world only through the services of the
// world, the water and the disasters.
//
// The three undo lists hold handles: an entry whose object is gone, or
// going at the end of this frame, is dropped and the one before it undone.
#include <memory>
#include <vector>

#include "control/editor/EditorTools.h"
#include "engine/audio/AudioClipRef.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/VectorInt.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "world/records/MapTile.h"

class AudioClip;
class AudioSource;
class DirectionIndicator;
class DisasterManager;
class EffectManager;
class FadeInView;
class FluidManager;
class FluidModifierTool;
class HighlightManager;
class IGameState;
class IObstacle;
class IWindControlCamera;
class ObstacleManager;
class PlayerController;
class PopupNotificationView;
namespace City {
class BuildingManager;
class BuildingTemplateManager;
class CityGenerator;
class RoadManager;
class SimpleBuildingBehaviour;
struct SupplementaryData;
class WorldBehaviour;
}  // namespace City

class EditorController : public Component {
 public:
  // --- References set in the scene ---
  Handle<IGameState> gameState;
  Handle<City::WorldBehaviour> world;
  Handle<FluidManager> fluidManager;
  Handle<FluidModifierTool> fluidModifierTool;
  Handle<DisasterManager> disasterManager;
  Handle<City::BuildingManager> buildingManager;
  Handle<City::CityGenerator> cityGenerator;
  Handle<City::RoadManager> roadManager;
  Handle<ObstacleManager> obstacleManager;
  Handle<City::BuildingTemplateManager> buildingTemplateManager;
  Handle<PlayerController> playerController;
  Handle<EffectManager> effectManager;        // else the scene's
  Handle<IWindControlCamera> windCamera;      // else the scene's; none: nothing
  Handle<HighlightManager> highlightManager;  // optional, as the rest
  Handle<PopupNotificationView> popupNotificationView;
  Handle<DirectionIndicator> directionIndicator;
  Handle<GameObject> coreIndicator;
  Handle<FadeInView> flashScreen;
  Handle<AudioSource> audioSource;
  AudioClipRef editLandClip;
  AudioClipRef regenerateMapClip;

  // --- Tuning ---
  Color invalidLocationColor{1.0f, 0.0f, 0.0f, 1.0f};
  float editLandClipVolume = 0.25f;

  // --- Observable state ---
  ObservableEditorTool tool{EditorTool::None};
  Bool isActive{false};
  ObservableEditLandTool landTool{EditLandTool::Raise};
  ObservableEditFluidTool fluidTool{EditFluidTool::Add};
  Vector2 core;  // the next generated city's core, in tile units
  ObservableDisasterType obstacleType{DisasterType::Lightning};
  ObservableLandmarkType landmarkType{LandmarkType::None};
  ObservableDirection orientation{Direction::North};
  Bool hasTerrainUndoStack{false};
  Bool hasObstacleUndoStack{false};
  Bool hasLandmarkUndoStack{false};

  // --- Working state ---
  City::MapTile startTile;
  Vector2Int buildingDimensions;
  std::vector<std::vector<int>> undoTerrainStack;  // height grids, newest last
  std::vector<Handle<IObstacle>> undoObstacleStack;
  std::vector<Handle<City::SimpleBuildingBehaviour>> undoLandmarkStack;
  std::vector<RectInt> restrictedAreas;  // tiles; landmarks may not overlap them
  RoutineHandle regenerateMapHandle;

  // --- Gestures ---
  void Activate(Vector3 position, Vector3 normal);
  void Move(Vector3 position, Vector3 normal);
  void Deactivate(bool useTool, Vector3 position, Vector3 normal, bool playEffects);
  // Whether the current defense or landmark may stand with its first tile here.
  bool IsValidLocation(City::MapTile tile) const;
  // The footprint's first tile under a point for a width by length footprint.
  City::MapTile FootprintTile(const Vector3& position, Vector2Int dimensions) const;
  // The tool ends and begins again for every listener.
  void Cancel();
  void Rotate();

  // --- The city and the map ---
  void Save();
  City::SupplementaryData GetSupplementaryData() const;
  void RegenerateMap();
  void FlashScreen();
  void RegenerateCity();
  void ResetCity(bool destroySceneBuildings);
  void DestroyObstacles(bool destroyBuildings);
  void DestroyObstacle(IObstacle* obstacle);

  // --- Undo ---
  void RememberState();
  void RestoreState();
  void ResetTerrainUndoStack();
  void UndoObstacle();
  void UndoLandmark();

  // --- For keys and buttons ---
  // The sandbox's switch between playing and editing; nothing elsewhere.
  void ToggleEditMode();
  void SelectTool(int value);
  // The land tool one step along Lower, Level, Raise (wrapping).
  void StepLandTool(int step);
  // Add and Remove swapped.
  void SwitchFluidTool();

  static bool IsZero(const Vector3& v) { return v.sqrMagnitude() < 1e-10f; }
  static bool IsZero(const Vector2& v) { return v.sqrMagnitude() < 1e-10f; }

  static void DescribeType(Reflect::TypeBuilder<EditorController>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;
  // The editor's own sound (a seam for tests).
  virtual void PlayOwnClip(const std::shared_ptr<AudioClip>& clip, float volume, float pitch);

 private:
  IGameState* State() const;
  EffectManager* Effects() const;
  IWindControlCamera* WindCamera() const;
  void OnEditModeChanged(bool value);
  void OnInitialized();
  void OnObstacleRemoved(IObstacle* obstacle);
  void OnBuildingRemoved(City::SimpleBuildingBehaviour* building);
  void OnFluidToolChanged(EditFluidTool value);
  void DisableBrush();
  void PlaceCoreIndicator(City::MapTile tile);
  void ApplyLand(City::MapTile stop);
  void Place(City::MapTile tile);
  Routine RegenerateMapSequence();
  Routine WaitForTeleportSequence(RoutineHandle teleport, RectInt area);

  struct Heard {
    Handle<IGameState> state;
    Handle<ObstacleManager> obstacles;
    Handle<City::BuildingManager> buildings;
    EventToken editMode = 0, initialized = 0, obstacleRemoved = 0, buildingRemoved = 0;
  } heard_;
};
