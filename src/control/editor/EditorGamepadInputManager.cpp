/*
 * Drives the sandbox editor from the gamepad by two routes: FixedUpdate polls the sticks and
 * triggers each physics step, while OnInputControlPressed handles buttons as press and release
 * events. The editor's tool, defense type and landmark type come back through listeners that close
 * or reopen the cursor gesture, so a button that sets the tool to None reaches Cancel without
 * calling it. OnEnable records its subscriptions in heard_, and OnDisable works from that record.
 */
#include "control/editor/EditorGamepadInputManager.h"

#include <algorithm>

#include "control/editor/EditorController.h"
#include "control/editor/EditorOptionGroups.h"
#include "control/editor/EditorToggleGroup.h"
#include "control/editor/FluidModifierTool.h"
#include "control/input/GamepadHelper.h"
#include "control/input/InputHelper.h"
#include "control/input/PlayerGamepadInputManager.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/rules/Constants.h"
#include "toolkit/behaviours/AudioBehaviours.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/CityGenerator.h"
#include "world/terrain/WorldBehaviour.h"

EditorTool EditorGamepadInputManager::Tool() const {
  const EditorController* e = editorController.Get();
  return e ? e->tool.Value() : EditorTool::None;
}

// A missing driver or helper counts as inactive. The button that changed the tool may still be
// held when OnToolChanged runs, and then the new tool's gesture opens at once.
bool EditorGamepadInputManager::IsActive() const {
  const PlayerGamepadInputManager* pad = playerGamepadInputManager.Get();
  const GamepadHelper* h = pad ? pad->gamepadHelper.Get() : nullptr;
  return h && h->IsAnyPressed() && Tool() != EditorTool::None;
}

bool EditorGamepadInputManager::IgnoreObstacles() const {
  // Only a lightning rod, which stands on a roof, aims at buildings.
  const EditorController* e = editorController.Get();
  // With no editor the inner test is false, so the result is true and obstacles are ignored.
  return !(e && e->tool.Value() == EditorTool::BuildObstacle && e->obstacleType.Value() == DisasterType::Lightning);
}

void EditorGamepadInputManager::Activate() {
  EditorController* e = editorController.Get();
  if (!e || !IsActive()) return;
  const bool water = e->tool.Value() == EditorTool::EditFluid;
  FluidModifierTool* brush = water ? e->fluidModifierTool.Get() : nullptr;
  // The cursor alone shows the brush ring: no water, no water sound.
  ZoneAudio* sounds[] = {brush ? brush->addFluidAudio.Get() : nullptr, brush ? brush->removeFluidAudio.Get() : nullptr};
  // The order matters: the sounds go off before the editor's Activate and come back only once the
  // brush is Disabled, so a brush state begun in between stays silent. For tools other than water
  // both entries are null and the loops do nothing.
  for (ZoneAudio* s : sounds)
    if (s) s->SetEnabled(false);
  e->Activate(Vector3::zero(), Vector3::zero());
  if (brush) brush->SetState(FluidModifierTool::State::Disabled);
  for (ZoneAudio* s : sounds)
    if (s) s->SetEnabled(true);
}

// Ends the gesture without using the tool or playing effects. Callers do not check first whether a
// gesture is open.
void EditorGamepadInputManager::Cancel() {
  if (EditorController* e = editorController.Get()) e->Deactivate(false, Vector3::zero(), Vector3::zero(), false);
}

// --- Physics step ---

void EditorGamepadInputManager::FixedUpdate() {
  PlayerGamepadInputManager* pad = playerGamepadInputManager.Get();
  EditorController* e = editorController.Get();
  if (!pad || !e || !InputHelper::HasGamepadAttached() || pad->IsGameOver() || pad->IsPaused() || pad->IsTutorial())
    return;
  GamepadDevice* device = Gamepads::activeDevice();
  GamepadHelper* helper = pad->gamepadHelper.Get();
  if (!device || !helper) return;
  // Opens a gesture for a held control when none is open, for example after a tool's action has
  // closed it.
  if (IsActive() && !e->isActive.Value()) Activate();
  const bool ignoreObstacles = IgnoreObstacles();
  const bool tool = e->tool.Value() != EditorTool::None;

  if (device->leftStick().isOffCentre) {
    const Vector2 v = helper->GetSmoothedTwoAxisInputControl(TwoAxisInputControlType::LeftStick);
    if (tool) {
      Vector3 p, n;
      pad->UpdatePositionAndNormal(v, p, n, ignoreObstacles);
      // The aim moves whenever a tool is chosen, but the editor hears of it only while IsActive
      // holds.
      if (IsActive()) {
        // The land rectangle starts where action 1 goes down.
        if (e->tool.Value() == EditorTool::EditLand && !device->IsPressed(GamepadControl::Action1))
          if (const City::WorldBehaviour* w = e->world.Get()) e->startTile = w->GetTileFromWorldPosition(p);
        e->Move(p, n);
      }
    }
  }
  // Runs after each camera turn below, since the view under the aim has changed by then. Without a
  // tool there is nothing to aim.
  const auto reaim = [&] {
    if (tool) pad->UpdateAimPositionOnRotate(ignoreObstacles);
  };
  if (device->rightStick().isOffCentre) {
    pad->RotateCamera(helper->GetSmoothedTwoAxisInputControl(TwoAxisInputControlType::RightStick), IsActive());
    reaim();
  }
  // The triggers turn in opposite directions: right at 0.75 passes -0.75, left at 0.25 passes
  // 0.25. With both held, both calls are made in the same step.
  if (device->IsPressed(GamepadControl::RightTrigger)) {
    pad->RotateCamera(-device->GetControl(GamepadControl::RightTrigger).value);
    reaim();
  }
  if (device->IsPressed(GamepadControl::LeftTrigger)) {
    pad->RotateCamera(device->GetControl(GamepadControl::LeftTrigger).value);
    reaim();
  }
}

// --- Buttons ---

bool EditorGamepadInputManager::Blocked(GamepadControl control) const {
  const PlayerGamepadInputManager* pad = playerGamepadInputManager.Get();
  if (!pad) return true;
  // While paused only the right command button passes, and only if the pause may be toggled. Game
  // over and the tutorial block that button too.
  if (pad->IsPaused() && (control != GamepadControl::RightCommand || !pad->CanTogglePause())) return true;
  return pad->IsGameOver() || pad->IsTutorial();
}

// The returned toggle is kept and handed back as the fallback next time, so stepping resumes from
// it when no toggle is lit. An increment of 0 lights that toggle again, for example after the tool
// was set to None.
void EditorGamepadInputManager::StepPalette(int increment) {
  if (EditorToggleGroup* g = editorToggleGroup.Get())
    lastSelectedEditorToggle = g->SelectNextToggle(increment, lastSelectedEditorToggle.Get(), true);
}

void EditorGamepadInputManager::StepDefense(int step) {
  const EditorController* e = editorController.Get();
  // The level stops at both ends instead of wrapping: at 0 a step of -1 stays 0.
  if (City::BuildingManager* b = e ? e->buildingManager.Get() : nullptr)
    b->defenseLevel.SetValue(std::clamp(b->defenseLevel.Value() + step, 0, Constants::MaxDefenseLevel));
}

EditorOptionGroup* EditorGamepadInputManager::OptionGroup() const {
  switch (Tool()) {
    case EditorTool::EditLand: return FindFirstObjectOfType<EditLandToggleGroup>();
    case EditorTool::EditFluid: return FindFirstObjectOfType<EditFluidToggleGroup>();
    case EditorTool::BuildObstacle: return FindFirstObjectOfType<ObstacleToggleGroup>();
    case EditorTool::BuildLandmark: return FindFirstObjectOfType<LandmarkToggleGroup>();
    default: return nullptr;
  }
}

void EditorGamepadInputManager::OnInputControlPressed(GamepadControl control, bool isPressed) {
  using C = GamepadControl;
  using T = EditorTool;
  EditorController* e = editorController.Get();
  if (!e || Blocked(control)) return;
  // Read once, so the branches below keep to the tool chosen at the press even if an action
  // changes it.
  const T tool = e->tool.Value();
  const Vector3 zero = Vector3::zero();
  // Action 1 acts on the release as well; everything else on the press alone.
  if (control == C::Action1) {
    if (tool == T::EditFluid) {
      // Holding action 1 switches the brush directly, outside the editor's Activate and
      // Deactivate, and the release stops it.
      if (FluidModifierTool* brush = e->fluidModifierTool.Get())
        isPressed ? brush->SetState(e->fluidTool.Value()) : brush->SetState(FluidModifierTool::State::Disabled);
    } else if (tool == T::EditLand) {
      // The press needs no call, because FixedUpdate simply stops moving startTile. The release
      // applies the land edit and opens a new gesture for the next one.
      if (!isPressed) {
        e->Deactivate(true, zero, zero, true);
        e->Activate(zero, zero);
      }
    } else if (isPressed && tool == T::Generate) {
      e->RegenerateCity();
    } else if (isPressed) {
      // Here the press itself commits. The two building tools reopen the gesture at once for the
      // next piece; other tools leave that to FixedUpdate.
      e->Deactivate(true, zero, zero, true);
      if (tool == T::BuildObstacle || tool == T::BuildLandmark) e->Activate(zero, zero);
    }
    return;
  }
  if (!isPressed) return;
  switch (control) {
    case C::DPadUp: StepPalette(-1); break;
    case C::DPadDown: StepPalette(1); break;
    case C::DPadRight: StepPalette(0); break;
    // Both buttons only clear the tool; OnToolChanged then ends the gesture.
    case C::DPadLeft:
    case C::Action2: e->tool.SetValue(T::None); break;
    case C::LeftBumper:
    case C::RightBumper: {
      const int step = control == C::RightBumper ? 1 : -1;
      // Without a tool the bumpers change the defense level. With Generate, the right one asks for
      // a new map, while the left one falls through to OptionGroup, which returns null for that
      // tool, so nothing happens.
      if (tool == T::None)
        StepDefense(step);
      else if (tool == T::Generate && step > 0)
        e->RegenerateMap();
      else if (EditorOptionGroup* g = OptionGroup())
        g->Step(step);
      break;
    }
    case C::Action3:
      // Growth is switched when no tool is chosen, and the other cases undo. Water and Generate
      // have no case, so action 3 does nothing for them.
      if (tool == T::None) {
        if (City::CityGenerator* g = e->cityGenerator.Get()) g->growCity.SetValue(!g->growCity.Value());
      } else if (tool == T::EditLand) {
        e->RestoreState();
      } else if (tool == T::BuildObstacle) {
        e->UndoObstacle();
      } else if (tool == T::BuildLandmark) {
        e->UndoLandmark();
      }
      break;
    case C::Action4:
      if (tool == T::BuildLandmark) {
        e->Rotate();
        // Activating again sets the cursor up with the turned orientation.
        if (IsActive()) e->Activate(zero, zero);
      } else if (tool == T::Generate) {
        e->ResetCity(false);
      } else if (tool == T::None) {
        e->Save();
      }
      break;
    case C::LeftCommand: e->ToggleEditMode(); break;
    case C::RightCommand:
      if (PlayerGamepadInputManager* pad = playerGamepadInputManager.Get()) pad->PauseOrResume();
      break;
    default: break;
  }
}

void EditorGamepadInputManager::OnInputTypeChanged(InputType types) {
  // The argument is a set of flags: a gamepad listed together with other devices keeps the
  // gesture, and only its absence cancels.
  if ((types & InputType::Gamepad) == InputType::None) Cancel();
}

void EditorGamepadInputManager::OnToolChanged(EditorTool) {
  // Without a gamepad the gesture may belong to another driver, so it is left alone.
  if (!InputHelper::HasGamepadAttached()) return;
  Cancel();
  if (IsActive()) Activate();
}

void EditorGamepadInputManager::OnObstacleTypeChanged(DisasterType) {
  // The unchecked arrow is covered by the condition: Tool() gives None when the editor is gone,
  // which fails the test first.
  if (InputHelper::HasGamepadAttached() && Tool() == EditorTool::BuildObstacle && IsActive())
    editorController->Activate(Vector3::zero(), Vector3::zero());
}

void EditorGamepadInputManager::OnLandmarkTypeChanged(LandmarkType) {
  if (InputHelper::HasGamepadAttached() && Tool() == EditorTool::BuildLandmark && IsActive())
    editorController->Activate(Vector3::zero(), Vector3::zero());
}

// --- Lifecycle ---

void EditorGamepadInputManager::OnEnable() {
  if (EditorController* e = editorController.Get()) {
    heard_.tool = e->tool.OnValueChanged.Add([this](const EditorTool& t) { OnToolChanged(t); });
    heard_.obstacle = e->obstacleType.OnValueChanged.Add([this](const DisasterType& t) { OnObstacleTypeChanged(t); });
    heard_.landmark = e->landmarkType.OnValueChanged.Add([this](const LandmarkType& t) { OnLandmarkTypeChanged(t); });
    // Kept apart from editorController, so OnDisable detaches from this editor even if that field
    // is changed meanwhile.
    heard_.editor = e;
  }
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Subscribe(
      {this, &EditorGamepadInputManager::OnInputTypeChanged});
  heard_.input = true;
  if (PlayerGamepadInputManager* pad = playerGamepadInputManager.Get())
    if (GamepadHelper* h = pad->gamepadHelper.Get()) {
      heard_.pressed = h->OnInputControlPressed.Add(this, &EditorGamepadInputManager::OnInputControlPressed);
      heard_.pad = pad;
    }
  // The event reports only later changes, so the current devices are applied by hand once.
  OnInputTypeChanged(InputHelper::CurrentInputTypes());
  // With an increment of 0 and no activation this only remembers a starting toggle, without
  // lighting it.
  if (EditorToggleGroup* g = editorToggleGroup.Get())
    lastSelectedEditorToggle = g->SelectNextToggle(0, lastSelectedEditorToggle.Get(), false);
}

void EditorGamepadInputManager::OnDisable() {
  if (EditorController* e = heard_.editor.Get()) {
    e->tool.OnValueChanged.Remove(heard_.tool);
    e->obstacleType.OnValueChanged.Remove(heard_.obstacle);
    e->landmarkType.OnValueChanged.Remove(heard_.landmark);
  }
  if (heard_.input)
    GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Unsubscribe(
        {this, &EditorGamepadInputManager::OnInputTypeChanged});
  if (PlayerGamepadInputManager* pad = heard_.pad.Get())
    if (GamepadHelper* h = pad->gamepadHelper.Get()) h->OnInputControlPressed.Remove(heard_.pressed);
  // Clearing the record makes a second OnDisable remove nothing.
  heard_ = {};
}

void EditorGamepadInputManager::DescribeType(Reflect::TypeBuilder<EditorGamepadInputManager>& t) {
  t.Base<Component>();
  t.Field("editorController", &EditorGamepadInputManager::editorController);
  t.Field("editorToggleGroup", &EditorGamepadInputManager::editorToggleGroup);
  t.Field("playerGamepadInputManager", &EditorGamepadInputManager::playerGamepadInputManager);
}

REGISTER_TYPE(EditorGamepadInputManager)
