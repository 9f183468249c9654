/*
 * Carries out the sandbox editor's tools: a press, a drag and a release arrive as Activate, Move
 * and Deactivate, and end in reshaped land, a stopped fluid brush, a placed defense or landmark,
 * or a moved city core. Activate prepares buildingDimensions or startTile, Move draws from them
 * and Deactivate applies the result, so the calls must come in that order. Land edits, obstacles
 * and landmarks each have an undo stack and a flag that tells whether it holds entries. The
 * remaining methods reset, regenerate and save the city through the managers held by handle.
 */
#include "control/editor/EditorController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "control/editor/FluidModifierTool.h"
#include "control/input/DirectionIndicator.h"
#include "control/input/PlayerController.h"
#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/ObstacleBuilding.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/scene/SceneManager.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Helpers.h"
#include "foundation/rules/WorldExtensions.h"
#include "foundation/util/Localization.h"
#include "play/records/GameStateRecord.h"
#include "play/records/IGameState.h"
#include "screens/records/WindControlCamera.h"
#include "toolkit/activable/TweenReactions.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/HighlightManager.h"
#include "toolkit/ui/Popups.h"
#include "water/glue/FluidManager.h"
#include "water/glue/MaintainFluidLevel.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/DestroyedBuildingView.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/generation/BuildingTemplateManager.h"
#include "world/generation/CityGenerator.h"
#include "world/generation/SupplementaryData.h"
#include "world/roads/RoadManager.h"
#include "world/roads/Truck.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

constexpr int kEditorSandboxCity = City::SupplementaryData::SandboxIndex;
// SupplementaryData is among the flags because Save hands that record over in the same call.
constexpr SaveFlags kEditorSaveFlags = SaveFlags::Terrain | SaveFlags::Buildings | SaveFlags::CityGenerationData |
                                       SaveFlags::Fluid | SaveFlags::SupplementaryData;

// An undo entry acts only on an object that stays: one destroyed, or
// marked to go at the end of this frame, is passed over.
bool EditorEntryStands(const Object* object) {
  // The cast also turns away null and objects that are not components, since the pending
  // destruction is asked of the component's GameObject.
  const auto* component = dynamic_cast<const Component*>(object);
  const GameObject* g = component ? component->gameObject() : nullptr;
  return g && !g->isDestroyRequested();
}

// Pops from the newest end until an entry still stands, and returns it already off the stack.
// Stale entries met on the way are dropped for good: with A, B, C where C is gone, the call
// returns B and leaves A. Null means that the stack is now empty.
template <class T>
T* EditorTakeStanding(std::vector<Handle<T>>& stack) {
  while (!stack.empty()) {
    T* entry = stack.back().Get();
    stack.pop_back();
    // T may be an interface such as IObstacle, so the object behind it is reached by a cast across
    // to Object.
    if (entry && EditorEntryStands(dynamic_cast<const Object*>(entry))) return entry;
  }
  return nullptr;
}

// Drops each handle that resolves to the entry and keeps the others in their order, so the next
// undo still takes the newest of what remains.
template <class T>
void EditorForget(std::vector<Handle<T>>& stack, const T* entry) {
  stack.erase(std::remove_if(stack.begin(), stack.end(), [entry](const Handle<T>& h) { return h.Get() == entry; }),
              stack.end());
}

// The strict comparisons let rectangles touch: one spanning x 0 to 2 and one starting at x 2 share
// an edge, 2 < 2 fails, and they do not overlap.
bool EditorOverlaps(const RectInt& a, const RectInt& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

// --- Services ---

IGameState* EditorController::State() const { return gameState.Get(); }

// An assigned handle wins over the instance found through DependencyLocator; WindCamera works the
// same way. The result can still be null, so callers test it.
EffectManager* EditorController::Effects() const {
  if (EffectManager* e = effectManager.Get()) return e;
  return DependencyLocator::Locate<EffectManager>().Get();
}

IWindControlCamera* EditorController::WindCamera() const {
  if (IWindControlCamera* c = windCamera.Get()) return c;
  return DependencyLocator::Locate<IWindControlCamera>().Get();
}

// --- Lifecycle ---

void EditorController::OnEnable() {
  // Each source is kept in heard_ next to its token, so that OnDisable unsubscribes from the very
  // object used here even if the field has been pointed elsewhere since. The lambdas capture this,
  // so the subscriptions must not outlive the component.
  if (IGameState* s = State()) {
    heard_.state = s;
    heard_.editMode = s->EditModeChanged.Add([this](bool v) { OnEditModeChanged(v); });
    // OnInitialized belongs to the concrete record, not to the interface. With another kind of
    // IGameState the initialisation step is not heard.
    if (auto* record = dynamic_cast<GameStateRecord*>(s))
      heard_.initialized = record->OnInitialized.Add([this] { OnInitialized(); });
  }
  if (ObstacleManager* o = obstacleManager.Get()) {
    heard_.obstacles = o;
    heard_.obstacleRemoved = o->OnObstacleRemoved.Add([this](IObstacle* r) { OnObstacleRemoved(r); });
  }
  if (City::BuildingManager* b = buildingManager.Get()) {
    heard_.buildings = b;
    heard_.buildingRemoved =
        b->OnBuildingRemoved.Add([this](City::SimpleBuildingBehaviour* r) { OnBuildingRemoved(r); });
  }
  fluidTool.OnValueChanged.Add(this, &EditorController::OnFluidToolChanged);
}

void EditorController::OnDisable() {
  if (IGameState* s = heard_.state.Get()) {
    s->EditModeChanged.Remove(heard_.editMode);
    if (auto* record = dynamic_cast<GameStateRecord*>(s)) record->OnInitialized.Remove(heard_.initialized);
  }
  if (ObstacleManager* o = heard_.obstacles.Get()) o->OnObstacleRemoved.Remove(heard_.obstacleRemoved);
  if (City::BuildingManager* b = heard_.buildings.Get()) b->OnBuildingRemoved.Remove(heard_.buildingRemoved);
  fluidTool.OnValueChanged.Remove(this, &EditorController::OnFluidToolChanged);
  // With the handles emptied, a repeated OnDisable finds no source to unsubscribe from.
  heard_ = Heard{};
}

// Reports missing references by field name and stops nothing. Handles left out of the table, such
// as effectManager, windCamera and highlightManager, are optional, and the code that uses them
// copes with null.
void EditorController::OnValidate() {
  const std::string where = DataPlace(*this);
  const std::pair<const char*, bool> required[] = {{"gameState", gameState.IsAssigned()},
                                                   {"world", world.IsAssigned()},
                                                   {"fluidManager", fluidManager.IsAssigned()},
                                                   {"fluidModifierTool", fluidModifierTool.IsAssigned()},
                                                   {"disasterManager", disasterManager.IsAssigned()},
                                                   {"buildingManager", buildingManager.IsAssigned()},
                                                   {"cityGenerator", cityGenerator.IsAssigned()},
                                                   {"roadManager", roadManager.IsAssigned()},
                                                   {"obstacleManager", obstacleManager.IsAssigned()},
                                                   {"buildingTemplateManager", buildingTemplateManager.IsAssigned()},
                                                   {"playerController", playerController.IsAssigned()}};
  for (const auto& [field, set] : required)
    if (!set) Log::Error("{0}: EditorController.{1} is not set", where, field);
  // Written as a negated range test so that NaN, for which both comparisons are false, is reported
  // too.
  if (!(editLandClipVolume >= 0.0f && editLandClipVolume <= 1.0f))
    Log::Error("{0}: EditorController.editLandClipVolume must lie within 0..1 ({1})", where, editLandClipVolume);
}

// --- Heard ---

void EditorController::OnEditModeChanged(bool) {
  // The same reset runs on entering and on leaving edit mode, which is why the flag is ignored:
  // neither a disaster nor a tool stays chosen across the switch.
  if (PlayerController* p = playerController.Get()) p->disasterType.SetValue(DisasterType::None);
  tool.SetValue(EditorTool::None);
  if (IWindControlCamera* c = WindCamera()) c->SetState(IWindControlCamera::State::Disabled);
}

// The generator's core becomes the starting value, and the indicator goes on the tile found by
// cutting off the fraction, so 12.7 becomes 12. Outside sandbox mode, or with a state that is not
// a GameStateRecord, the controller then switches itself off.
void EditorController::OnInitialized() {
  if (const City::CityGenerator* g = cityGenerator.Get()) core = g->core;
  PlaceCoreIndicator(City::MapTile(static_cast<int>(core.x), static_cast<int>(core.y)));
  const auto* record = dynamic_cast<const GameStateRecord*>(State());
  if (!record || record->gameMode != GameMode::SandboxMode) SetEnabled(false);
}

// Keeps the undo stack from holding an obstacle that went some other way. If the removal came from
// UndoObstacle, the entry is already popped and there is nothing left to forget.
void EditorController::OnObstacleRemoved(IObstacle* obstacle) {
  EditorForget(undoObstacleStack, obstacle);
  hasObstacleUndoStack.SetValue(!undoObstacleStack.empty());
}

void EditorController::OnBuildingRemoved(City::SimpleBuildingBehaviour* building) {
  EditorForget(undoLandmarkStack, building);
  hasLandmarkUndoStack.SetValue(!undoLandmarkStack.empty());
}

// Changing between adding and removing ends a stroke in progress. The new mode reaches the brush
// at the next Activate, which passes it to SetState.
void EditorController::OnFluidToolChanged(EditFluidTool) {
  FluidModifierTool* brush = fluidModifierTool.Get();
  if (brush && brush->state != FluidModifierTool::State::Disabled) brush->SetState(FluidModifierTool::State::Disabled);
}

void EditorController::DisableBrush() {
  if (FluidModifierTool* brush = fluidModifierTool.Get()) brush->SetState(FluidModifierTool::State::Disabled);
}

void EditorController::PlaceCoreIndicator(City::MapTile tile) {
  GameObject* marker = coreIndicator.Get();
  const City::WorldBehaviour* w = world.Get();
  if (marker && w) marker->transform().SetPosition(w->GetWorldPositionFromTile(tile));
}

// --- Gestures ---

void EditorController::Activate(Vector3 position, Vector3 normal) {
  const EditorTool current = tool.Value();
  ObstacleManager* obstacles = obstacleManager.Get();
  if (current == EditorTool::None) return;
  // An unknown obstacle is turned away before any indicator plays. Passing this test also
  // guarantees that obstacles is not null in the BuildObstacle case below, which uses it
  // unchecked.
  if (current == EditorTool::BuildObstacle && !(obstacles && obstacles->HasObstacle(obstacleType.Value()))) return;
  City::WorldBehaviour* w = world.Get();
  // A zero vector stands for "not given". The position falls back to the controller's own, and it
  // is settled first because the missing normal is read from the terrain at that point.
  if (IsZero(position)) position = transform().position();
  if (IsZero(normal) && w) normal = w->GetNormal(position);
  PlayerController* player = playerController.Get();
  if (player) player->PlayIndicators(true, false);
  switch (current) {
    case EditorTool::BuildLandmark: {
      const City::BuildingTemplateManager* landmarks = buildingTemplateManager.Get();
      const GameObject* model = landmarks ? landmarks->GetTemplate(landmarkType.Value()) : nullptr;
      const Vector2Int d = model ? Helpers::GetBuildingDimensions(*model) : Vector2Int(1, 1);
      // A turned landmark swaps its sides, so a 2 by 3 model covers 3 by 2 tiles. Without a model
      // the footprint is a single tile.
      buildingDimensions = Helpers::IsTurned(orientation.Value()) ? Vector2Int(d.y, d.x) : d;
      break;
    }
    case EditorTool::BuildObstacle: {
      const GameObject* model = obstacles->GetObstacleTemplate(obstacleType.Value());
      // Without a template there is no gesture: the method leaves before Move and before isActive
      // is set.
      if (!model) {
        if (player) player->PlayIndicators(false, true);
        return;
      }
      // Defenses never turn.
      buildingDimensions = ObstacleManager::TemplateFootprint(*model);
      break;
    }
    case EditorTool::EditFluid:
      if (FluidModifierTool* brush = fluidModifierTool.Get()) {
        if (player) player->OpenDisc(brush->radius);
        brush->SetState(fluidTool.Value());
      }
      break;
    case EditorTool::Generate:
    case EditorTool::EditLand:
      // For EditLand the pressed tile is one corner of the rectangle that Move outlines and
      // ApplyLand works on.
      if (w) startTile = w->GetTileFromWorldPosition(position);
      break;
    default: break;
  }
  // The first Move puts the transform and the highlight in place before isActive changes, so a
  // listener to the flag finds them there.
  Move(position, normal);
  isActive.SetValue(true);
}

// Turns a point into the footprint's lowest tile. Around tile 10, a side of 3 starts at 10 - 1 = 9
// and covers 9 to 11. A side of 2 has no middle tile: it starts at 10 - 1 + 1 = 10 when xDir is 1,
// and otherwise at 9. Move and Deactivate both go through here, so the outlined tiles are the ones
// used for placing.
City::MapTile EditorController::FootprintTile(const Vector3& position, Vector2Int dimensions) const {
  const City::WorldBehaviour* w = world.Get();
  if (!w) return City::MapTile();
  City::MapTile tile;
  int xDir = 0, yDir = 0;
  w->GetTileFromWorldPosition(position, tile, xDir, yDir);
  // An even side centres on the tile edge nearer the point.
  const int xHalf = xDir == 1 ? 1 : 0, yHalf = yDir == 1 ? 1 : 0;
  return City::MapTile(tile.x - dimensions.x / 2 + (dimensions.x % 2 == 0 ? xHalf : 0),
                       tile.y - dimensions.y / 2 + (dimensions.y % 2 == 0 ? yHalf : 0));
}

// Follows the pointer and redraws what the tool would affect, from the buildingDimensions or
// startTile left by Activate. It places nothing and leaves the terrain alone. Without a world the
// transform and the surface facing still follow, but nothing is laid out on tiles.
void EditorController::Move(Vector3 position, Vector3 normal) {
  const EditorTool current = tool.Value();
  if (current == EditorTool::None) return;
  City::WorldBehaviour* w = world.Get();
  if (IsZero(position)) position = transform().position();
  if (IsZero(normal) && w) normal = w->GetNormal(position);
  transform().SetPosition(position);
  if (PlayerController* player = playerController.Get()) player->FaceSurface(normal);
  if (!w) return;
  HighlightManager* highlight = highlightManager.Get();
  // The highlight keeps its height; it goes over the middle of two tile centres.
  const auto placeBetween = [](GameObject& g, const Vector3& a, const Vector3& b, float shift) {
    Vector3 at = g.transform().position();
    at.x = (a.x + b.x) / 2.0f - shift;
    at.z = (a.z + b.z) / 2.0f - shift;
    g.transform().SetPosition(at);
  };
  switch (current) {
    case EditorTool::BuildObstacle:
    case EditorTool::BuildLandmark: {
      const City::MapTile f = FootprintTile(position, buildingDimensions);
      const Vector3 first = w->GetWorldPositionFromTile(f);
      const Vector3 past = w->GetWorldPositionFromTile(f.x + buildingDimensions.x, f.y + buildingDimensions.y);
      // past is the tile just beyond the footprint, so the midpoint lies half a tile too far and
      // half is taken off. With tiles 10 wide and a footprint of two centred at 100 and 110, past
      // is 120, the midpoint 110 and the result 105.
      const float half = static_cast<float>(w->worldData.tileWidth) / 2.0f;
      if (highlight) {
        highlight->Initiate(buildingDimensions.x, buildingDimensions.y);
        // Place asks the same IsValidLocation before it spawns a landmark, so the colour and the
        // outcome follow one rule.
        highlight->SetColor(IsValidLocation(f) ? Color(1, 1, 1, 1) : invalidLocationColor);
        placeBetween(*highlight->gameObject(), first, past, half);
      }
      if (DirectionIndicator* arrow = directionIndicator.Get(); arrow && current == EditorTool::BuildLandmark) {
        arrow->Show(orientation.Value());
        placeBetween(*arrow->gameObject(), first, past, half);
      }
      break;
    }
    case EditorTool::Generate: {
      const City::MapTile t = w->GetTileFromWorldPosition(position);
      // Generate has nothing to apply on release: the drag itself sets core, which RegenerateCity
      // reads later.
      core = Vector2(static_cast<float>(t.x), static_cast<float>(t.y));
      PlaceCoreIndicator(t);
      break;
    }
    case EditorTool::EditLand: {
      const City::MapTile t = w->GetTileFromWorldPosition(position);
      if (highlight) {
        // Both end tiles count, hence the 1: from tile 4 to tile 7 the outline is 4 wide, and a
        // press without a drag gives 1. Both points passed on are tiles inside the area, so no
        // half-tile shift is needed below.
        highlight->Initiate(std::abs(startTile.x - t.x) + 1, std::abs(startTile.y - t.y) + 1);
        highlight->SetColor(Color(1, 1, 1, 1));
        placeBetween(*highlight->gameObject(), w->GetWorldPositionFromTile(startTile), w->GetWorldPositionFromTile(t),
                     0.0f);
      }
      break;
    }
    default: break;
  }
}

// Ends a gesture by applying the tool or by calling it off. A release counts only while the object
// is active in the hierarchy; otherwise it takes the cancel branch, where playEffects decides on
// the shake and the sound.
void EditorController::Deactivate(bool useTool, Vector3 position, Vector3 normal, bool playEffects) {
  isActive.SetValue(false);
  const EditorTool current = tool.Value();
  const bool counts = useTool && gameObject()->activeInHierarchy();
  if (counts && current == EditorTool::None) return;
  PlayerController* player = playerController.Get();
  if (player) player->PlayIndicators(false, false);
  if (HighlightManager* highlight = highlightManager.Get()) highlight->Dismiss();
  if (DirectionIndicator* arrow = directionIndicator.Get()) arrow->Hide();
  // The brush has been at work since Activate, so for the fluid tool stopping it is all that a
  // release has to do.
  DisableBrush();
  City::WorldBehaviour* w = world.Get();
  if (counts) {
    if (current == EditorTool::EditLand) {
      // The snapshot must be taken before ApplyLand below, or undo would bring back the edited
      // heights.
      RememberState();
      if (w) w->WakeAllBuildings();
    }
    if (IsZero(position)) position = transform().position();
    if (current == EditorTool::EditLand && w) ApplyLand(w->GetTileFromWorldPosition(position));
    if (current == EditorTool::BuildObstacle || current == EditorTool::BuildLandmark) {
      // The footprint is worked out again from the release position, with the dimensions fixed by
      // Activate.
      Place(FootprintTile(position, buildingDimensions));
      // Placed or not.
      if (player) player->PlayClip(player->spawnDisasterClip.shared(), 0.5f);
    }
    if (player) player->RequestViewEffect(EffectType::CameraNod);
  } else if (player) {
    player->PlayIndicators(false, true);
    if (playEffects) {
      player->RequestViewEffect(EffectType::CameraShake);
      player->PlayClip(player->cancelDisasterClip.shared(), 1.0f);
    }
  }
  if (player) player->CloseDisc();
}

// Applies the land tool to the rectangle between startTile and stop, whichever way it was dragged.
// Lower and Raise visit corners, one more than the tiles on each axis: tiles 4 to 6 have the
// corners 4 to 7.
void EditorController::ApplyLand(City::MapTile stop) {
  City::WorldBehaviour* w = world.Get();
  const City::MapTile s = startTile;
  switch (landTool.Value()) {
    case EditLandTool::Lower:
    case EditLandTool::Raise:
      // The corners of every selected tile, one step each.
      for (int x = std::min(s.x, stop.x); x <= std::max(s.x, stop.x) + 1; ++x)
        for (int y = std::min(s.y, stop.y); y <= std::max(s.y, stop.y) + 1; ++y) {
          if (landTool.Value() == EditLandTool::Lower)
            w->LowerTerrain(x, y, 1, false);
          else
            w->RaiseTerrain(x, y, 1, false);
        }
      break;
    case EditLandTool::Level: {
      // The start corner is the press tile's corner that the rectangle
      // grows away from; its height is the level's.
      const auto corners = [](int from, int to, int& first, int& last) {
        // Dragging from 3 to 6 gives the corners 3 and 7. Dragging from 6 to 3 gives 7 and 3, and
        // a single tile 3 gives 4 and 3. The pair may therefore run downwards, and it still spans
        // whole tiles.
        if (from < to) {
          first = from;
          last = to + 1;
        } else {
          first = from + 1;
          last = to;
        }
      };
      City::MapTile first, last;
      corners(s.x, stop.x, first.x, last.x);
      corners(s.y, stop.y, first.y, last.y);
      // From here startTile holds a corner and no longer the pressed tile. The next land gesture
      // sets it anew in Activate.
      startTile = first;
      w->LevelTerrain(first.x, first.y, last.x, last.y, false);
      break;
    }
  }
  // The pitch varies by up to an eighth either way, so repeated edits do not sound identical.
  PlayOwnClip(editLandClip.shared(), editLandClipVolume, Random::Range(0.875f, 1.125f));
}

// Spawns the chosen obstacle or landmark at the tile and records it for undo. When the spawn
// fails, no effect starts and no undo entry is made. With an effect manager a teleport routine
// takes charge of the new instance; without one it is switched on directly.
void EditorController::Place(City::MapTile tile) {
  EffectManager* effects = Effects();
  GameObject* instance = nullptr;
  if (tool.Value() == EditorTool::BuildObstacle) {
    ObstacleManager* obstacles = obstacleManager.Get();
    if (!obstacles || !obstacles->TrySpawnObstacle(obstacleType.Value(), tile, instance, false, false)) return;
    if (effects)
      StartRoutine(effects->TeleportObstacle(instance));
    else
      instance->SetActive(true);
    if (auto* obstacle = instance->GetComponent<IObstacle>()) {
      undoObstacleStack.emplace_back(obstacle);
      hasObstacleUndoStack.SetValue(true);
    }
    return;
  }
  City::BuildingTemplateManager* landmarks = buildingTemplateManager.Get();
  // The check is made here first because restrictedAreas is the controller's own list and is not
  // passed to TrySpawn.
  if (!IsValidLocation(tile) || !landmarks ||
      !landmarks->TrySpawn(landmarkType.Value(), tile, instance, orientation.Value()))
    return;
  RoutineHandle teleport;
  if (effects)
    teleport = StartRoutine(effects->TeleportSequence(instance));
  else
    instance->SetActive(true);
  if (auto* building = instance->GetComponent<City::SimpleBuildingBehaviour>()) {
    undoLandmarkStack.emplace_back(building);
    hasLandmarkUndoStack.SetValue(true);
    // A landmark that moves about keeps its place free until it has landed.
    if (Helpers::IsNonStationary(*building))
      StartRoutine(
          WaitForTeleportSequence(teleport, RectInt{tile.x, tile.y, buildingDimensions.x, buildingDimensions.y}));
  }
}

// Holds the landing area against other landmarks while the teleport runs. Both parameters are
// taken by value, so they live in the coroutine for as long as it waits.
Routine EditorController::WaitForTeleportSequence(RoutineHandle teleport, RectInt area) {
  restrictedAreas.push_back(area);
  co_await WaitWhile([teleport] { return teleport.IsRunning(); });
  // The rectangle is looked up again by value, since other teleports may have changed the list
  // during the wait and a remembered position would no longer hold. One match is erased, so an
  // equal entry of another routine stays.
  const auto it = std::find(restrictedAreas.begin(), restrictedAreas.end(), area);
  if (it != restrictedAreas.end()) restrictedAreas.erase(it);
}

// Answers for the tool now selected, with tile as the footprint's lowest corner. Landmarks are
// judged by the buildingDimensions that Activate set, so the answer has meaning only after it. A
// missing manager, or a tool that places nothing, gives false.
bool EditorController::IsValidLocation(City::MapTile tile) const {
  switch (tool.Value()) {
    case EditorTool::BuildObstacle: {
      const ObstacleManager* obstacles = obstacleManager.Get();
      return obstacles && obstacles->IsValidLocation(obstacleType.Value(), tile);
    }
    case EditorTool::BuildLandmark: {
      const RectInt footprint{tile.x, tile.y, buildingDimensions.x, buildingDimensions.y};
      for (const RectInt& area : restrictedAreas)
        if (EditorOverlaps(footprint, area)) return false;
      const City::BuildingTemplateManager* landmarks = buildingTemplateManager.Get();
      return landmarks && landmarks->IsValidLocation(landmarkType.Value(), tile, buildingDimensions);
    }
    default: return false;
  }
}

// Calls off whatever the tool is doing without losing the choice: the value passes through None
// and comes back, so listeners to tool see it put down and taken up again.
void EditorController::Cancel() {
  const EditorTool held = tool.Value();
  if (held == EditorTool::None) return;
  tool.SetValue(EditorTool::None);
  tool.SetValue(held);
}

// Steps through the four directions and wraps round: from 3, 3 + 1 = 4 and 4 % 4 is 0.
void EditorController::Rotate() {
  orientation.SetValue(static_cast<Direction>((static_cast<int>(orientation.Value()) + 1) % 4));
}

// --- The city and the map ---

City::SupplementaryData EditorController::GetSupplementaryData() const {
  // A packet is attached only when its generator reports success. Otherwise the field keeps its
  // default, as the others do when their manager is missing.
  City::SupplementaryData data;
  if (const City::BuildingManager* b = buildingManager.Get()) data.defenseLevel = b->defenseLevel.Value();
  if (const City::CityGenerator* g = cityGenerator.Get()) data.growCity = g->growCity.Value();
  std::vector<ObstaclePacket> obstacles;
  if (const ObstacleManager* o = obstacleManager.Get(); o && o->TryGenerateObstaclePacket(obstacles))
    data.obstaclePacket = std::move(obstacles);
  std::vector<City::LandmarkPacket> landmarks;
  if (const City::BuildingTemplateManager* l = buildingTemplateManager.Get();
      l && l->TryGenerateLandmarkPacket(landmarks))
    data.landmarkPacket = std::move(landmarks);
  return data;
}

void EditorController::Save() {
  if (IGameState* s = State()) {
    // The city and its supplementary record in one batch, with one write.
    const City::SupplementaryData data = GetSupplementaryData();
    // data is a local, so the pointer passed here is good only until this block ends.
    s->SaveCity(kEditorSandboxCity, 0, kEditorSaveFlags, &data);
  }
  // Shown however the write went, as after every save.
  if (PopupNotificationView* popup = popupNotificationView.Get())
    popup->Show(Localization::Get("Gameplay/Popup/SandboxSaved"), 0.0f);
}

// A further request is ignored until the running sequence has reached its end, the last wait for
// the fluid included.
void EditorController::RegenerateMap() {
  if (regenerateMapHandle.IsRunning()) return;
  regenerateMapHandle = StartRoutine(RegenerateMapSequence());
}

// The order matters. The old city goes before the ground under it is replaced, and the terrain
// undo is emptied because its height maps belong to the old map; with an unchanged map size they
// would pass the check in RestoreState and bring that map back.
Routine EditorController::RegenerateMapSequence() {
  ResetCity(true);
  ResetTerrainUndoStack();
  if (City::WorldBehaviour* w = world.Get()) w->Generate(true, true);
  FluidManager* fluids = fluidManager.Get();
  if (fluids) {
    fluids->Clear();
    // Clearing takes more than one step, so Fill has to wait until it is finished.
    co_await WaitWhile([fluids] { return fluids->AwaitingFluidClear(); });
    fluids->Fill();
  }
  if (const FluidModifierTool* brush = fluidModifierTool.Get())
    if (MaintainFluidLevel* keeper = brush->maintainFluidLevel.Get()) keeper->Reset();
  FlashScreen();
  if (PlayerController* player = playerController.Get()) player->PlayClip(regenerateMapClip.shared(), 0.5f);
  // The flash and the sound do not wait for the fluid, but the sequence does. It stays running
  // until the fluid is no longer busy, which keeps RegenerateMap closed for that time.
  if (fluids) co_await WaitWhile([fluids] { return fluids->IsBusy(); });
  regenerateMapHandle = {};
}

void EditorController::FlashScreen() {
  if (FadeInView* flash = flashScreen.Get()) {
    flash->gameObject()->SetActive(true);
    flash->Play(true);
  }
}

// Builds a new city on the present terrain, around core. Scene buildings are not destroyed,
// because ResetCity is called with false.
void EditorController::RegenerateCity() {
  ResetCity(false);
  // A core of zero counts as not chosen and becomes the middle of the map: a tileMapSize of 64
  // gives (32, 32).
  if (IsZero(core))
    if (const City::WorldBehaviour* w = world.Get()) {
      const float middle = static_cast<float>(w->tileMapSize()) * 0.5f;
      core = Vector2(middle, middle);
    }
  if (City::CityGenerator* g = cityGenerator.Get()) g->GenerateCity(core, true);
  // ResetCity has built the roads once already, but for the emptied map, so the new city needs
  // another build. Growth, which ResetCity stopped, starts again last, when the roads have been
  // built.
  if (City::RoadManager* r = roadManager.Get()) r->Build();
  if (City::CityGenerator* g = cityGenerator.Get()) g->StartGrowing();
}

// Clears the city but leaves the terrain heights alone. With destroySceneBuildings the scene's
// buildings go too, along with the obstacles from GetAllObstacles; without it, just the obstacles
// listed under Lightning are removed.
void EditorController::ResetCity(bool destroySceneBuildings) {
  // In this order: what goes is destroyed at the end of the frame, and the
  // handles of what is gone read as empty from then on.
  if (DisasterManager* d = disasterManager.Get()) d->ExtinguishAllFire();
  City::RoadManager* roads = roadManager.Get();
  if (roads) roads->Reset();
  City::BuildingManager* buildings = buildingManager.Get();
  if (buildings) buildings->Restart();
  if (City::CityGenerator* g = cityGenerator.Get()) g->StopGrowing();
  DestroyObstacles(destroySceneBuildings);
  if (destroySceneBuildings && buildings) buildings->DestroySceneBuildings();
  for (City::Truck* truck : FindObjectsOfType<City::Truck>()) truck->Destroy(Vector3::zero());
  for (City::DestroyedBuildingView* debris : FindObjectsOfType<City::DestroyedBuildingView>())
    Object::Destroy(debris->gameObject());
  if (City::WorldBehaviour* w = world.Get()) w->ResetSplatMap();
  // Announced after the removals above, so that listeners do not react to a half-cleared city.
  if (buildings) buildings->InvokeBuildingsChangedEvent();
  if (roads) roads->Build();
}

void EditorController::DestroyObstacles(bool destroyBuildings) {
  const ObstacleManager* obstacles = obstacleManager.Get();
  if (!obstacles) return;
  // A separate list is needed because DestroyObstacle takes entries out of the manager, which
  // could upset a loop over the manager's own collection. It is walked from the back, last entry
  // first.
  std::vector<IObstacle*> list;
  if (destroyBuildings) {
    list = obstacles->GetAllObstacles(false);
  } else {
    for (const Handle<IObstacle>& h : obstacles->GetObstacles(DisasterType::Lightning))
      if (IObstacle* o = h.Get()) list.push_back(o);
  }
  for (auto it = list.rbegin(); it != list.rend(); ++it) DestroyObstacle(*it);
}

// An ObstacleBuilding is also known to the building manager and is removed through it, while a
// LightningRod's object is destroyed directly. Obstacles of other kinds are left untouched. The
// obstacle manager is told first in both cases, while the object still exists.
void EditorController::DestroyObstacle(IObstacle* obstacle) {
  ObstacleManager* obstacles = obstacleManager.Get();
  if (!obstacle || !obstacles) return;
  if (auto* building = dynamic_cast<ObstacleBuilding*>(obstacle)) {
    obstacles->Remove(*obstacle);
    if (City::BuildingManager* b = buildingManager.Get()) b->RemoveBuilding(*building, true);
  } else if (auto* rod = dynamic_cast<LightningRod*>(obstacle)) {
    obstacles->Remove(*obstacle);
    Object::Destroy(rod->gameObject());
  }
}

// --- Undo ---

void EditorController::RememberState() {
  City::WorldBehaviour* w = world.Get();
  if (!w) return;
  // Orders still queued belong to earlier edits: the copy shows them done.
  w->ApplyTerraformOrders();
  // This is a full copy of the height map, so later terraforming cannot change it.
  undoTerrainStack.push_back(w->worldData.heightMap);
  hasTerrainUndoStack.SetValue(!undoTerrainStack.empty());
}

// Brings back the heights from before the newest land edit. The entry is used up even when its
// size no longer fits the map, in which case the terrain stays as it is.
void EditorController::RestoreState() {
  City::WorldBehaviour* w = world.Get();
  if (hasTerrainUndoStack.Value() && !undoTerrainStack.empty() && w) {
    // The edit's own orders go first, so that none lands after the restore.
    w->ApplyTerraformOrders();
    std::vector<int> grid = std::move(undoTerrainStack.back());
    undoTerrainStack.pop_back();
    if (grid.size() == w->worldData.heightMap.size()) {
      w->worldData.heightMap = std::move(grid);
      int highest = 0, lowest = 0;
      float average = 0.0f;
      // Replacing the array is not enough: the terrain has to be reset from it and the fluid
      // refreshed against the new ground. The three results are demanded by the call and not used
      // here.
      w->ResetHeightmap(highest, lowest, average);
      if (FluidManager* f = fluidManager.Get()) f->Refresh();
    }
  }
  hasTerrainUndoStack.SetValue(!undoTerrainStack.empty());
}

void EditorController::ResetTerrainUndoStack() {
  undoTerrainStack.clear();
  hasTerrainUndoStack.SetValue(false);
}

// The entry is off the stack before the obstacle is destroyed. The flag is refreshed even if
// nothing was undone, since the search may have dropped stale entries and left the stack empty.
void EditorController::UndoObstacle() {
  if (IObstacle* obstacle = EditorTakeStanding(undoObstacleStack)) DestroyObstacle(obstacle);
  hasObstacleUndoStack.SetValue(!undoObstacleStack.empty());
}

// Searches as UndoObstacle does, but the landmark is taken down through the building manager
// alone.
void EditorController::UndoLandmark() {
  if (City::SimpleBuildingBehaviour* landmark = EditorTakeStanding(undoLandmarkStack))
    if (City::BuildingManager* b = buildingManager.Get()) b->RemoveBuilding(*landmark, true);
  hasLandmarkUndoStack.SetValue(!undoLandmarkStack.empty());
}

// --- Keys and buttons ---

void EditorController::ToggleEditMode() {
  IGameState* s = State();
  const auto* record = dynamic_cast<const GameStateRecord*>(s);
  // record is null whenever s is, so this test also guards the call through s.
  if (record && record->gameMode == GameMode::SandboxMode) s->ToggleEditMode();
}

void EditorController::SelectTool(int value) {
  // The tool arrives as a plain number and is checked before the cast; one out of range changes
  // nothing. The bounds rely on None being the lowest tool and BuildLandmark the highest, so a
  // tool added after it needs a new upper bound.
  if (value >= static_cast<int>(EditorTool::None) && value <= static_cast<int>(EditorTool::BuildLandmark))
    tool.SetValue(static_cast<EditorTool>(value));
}

// Wraps in both directions. From Lower, a step of -1 gives (-1 + 1 - 1) % 3 = -1, since C++ keeps
// the sign; adding 3 and taking the remainder again gives 2, which is Raise.
void EditorController::StepLandTool(int step) {
  // Lower -1, Level 0, Raise 1 as 0..2.
  const int next = ((static_cast<int>(landTool.Value()) + 1 + step) % 3 + 3) % 3;
  landTool.SetValue(static_cast<EditLandTool>(next - 1));
}

// While the component is enabled, the change is heard by OnFluidToolChanged, which stops a brush
// that is running.
void EditorController::SwitchFluidTool() {
  fluidTool.SetValue(fluidTool.Value() == EditFluidTool::Add ? EditFluidTool::Remove : EditFluidTool::Add);
}

// The pitch is a setting of the source and not of the clip, so it stays in force until it is set
// again.
void EditorController::PlayOwnClip(const std::shared_ptr<AudioClip>& clip, float volume, float pitch) {
  AudioSource* source = audioSource.Get();
  if (!source || !clip) return;
  source->SetPitch(pitch);
  source->PlayOneShot(clip, volume);
}

// The strings are the names the type system knows, separate from the C++ members. Working state
// such as startTile, buildingDimensions, restrictedAreas, heard_ and the undo stacks is left out,
// though the flags for the stacks are described.
void EditorController::DescribeType(Reflect::TypeBuilder<EditorController>& t) {
  t.Base<Component>();
  t.Field("gameState", &EditorController::gameState);
  t.Field("world", &EditorController::world);
  t.Field("fluidManager", &EditorController::fluidManager);
  t.Field("fluidModifierTool", &EditorController::fluidModifierTool);
  t.Field("disasterManager", &EditorController::disasterManager);
  t.Field("buildingManager", &EditorController::buildingManager);
  t.Field("cityGenerator", &EditorController::cityGenerator);
  t.Field("roadManager", &EditorController::roadManager);
  t.Field("obstacleManager", &EditorController::obstacleManager);
  t.Field("buildingTemplateManager", &EditorController::buildingTemplateManager);
  t.Field("playerController", &EditorController::playerController);
  t.Field("effectManager", &EditorController::effectManager);
  t.Field("windCamera", &EditorController::windCamera);
  t.Field("highlightManager", &EditorController::highlightManager);
  t.Field("popupNotificationView", &EditorController::popupNotificationView);
  t.Field("directionIndicator", &EditorController::directionIndicator);
  t.Field("coreIndicator", &EditorController::coreIndicator);
  t.Field("flashScreen", &EditorController::flashScreen);
  t.Field("audioSource", &EditorController::audioSource);
  t.Field("editLandClip", &EditorController::editLandClip);
  t.Field("regenerateMapClip", &EditorController::regenerateMapClip);
  t.Field("invalidLocationColor", &EditorController::invalidLocationColor);
  t.Field("editLandClipVolume", &EditorController::editLandClipVolume);
  t.Field("tool", &EditorController::tool);
  t.Field("isActive", &EditorController::isActive);
  t.Field("landTool", &EditorController::landTool);
  t.Field("fluidTool", &EditorController::fluidTool);
  t.Field("core", &EditorController::core);
  t.Field("obstacleType", &EditorController::obstacleType);
  t.Field("landmarkType", &EditorController::landmarkType);
  t.Field("orientation", &EditorController::orientation);
  t.Field("hasTerrainUndoStack", &EditorController::hasTerrainUndoStack);
  t.Field("hasObstacleUndoStack", &EditorController::hasObstacleUndoStack);
  t.Field("hasLandmarkUndoStack", &EditorController::hasLandmarkUndoStack);
  t.Method("Cancel", &EditorController::Cancel);
  t.Method("Rotate", &EditorController::Rotate);
  t.Method("Save", &EditorController::Save);
  t.Method("RegenerateMap", &EditorController::RegenerateMap);
  t.Method("RegenerateCity", &EditorController::RegenerateCity);
  t.Method("ResetCity", &EditorController::ResetCity);
  t.Method("FlashScreen", &EditorController::FlashScreen);
  t.Method("RestoreState", &EditorController::RestoreState);
  t.Method("UndoObstacle", &EditorController::UndoObstacle);
  t.Method("UndoLandmark", &EditorController::UndoLandmark);
  t.Method("ToggleEditMode", &EditorController::ToggleEditMode);
  t.Method("SelectTool", &EditorController::SelectTool);
  t.Method("StepLandTool", &EditorController::StepLandTool);
  t.Method("SwitchFluidTool", &EditorController::SwitchFluidTool);
}

// The land and fluid tool enums and their observable forms are registered beside the controller
// that works with them.
REGISTER_TYPE(EditLandTool)
REGISTER_TYPE(EditFluidTool)
REGISTER_TYPE(ObservableEditLandTool)
REGISTER_TYPE(ObservableEditFluidTool)
REGISTER_TYPE(EditorController)
