#pragma once
// Small enumerations owned by later layers (input, editor, saving, buttons,
// the tornado, the safe area) that the foundation and the layers between
// already need. Their owners use these declarations.
#include "engine/reflect/EnumInfo.h"
#include "foundation/binding/ObservableEnum.h"

// Input kinds present or in use; travels with every input action.
REFLECT_FLAGS(InputType, int, None = 0, Touch = 1, Mouse = 2, Gamepad = 4)

REFLECT_ENUM(EditorTool, int, None = 0, Generate = 1, EditLand = 2, EditFluid = 3, BuildObstacle = 4, BuildLandmark = 5)

REFLECT_ENUM(ControlMode, int, Gameplay = 0, Sandbox = 1, Menu = 2)

// The parts of a city save.
REFLECT_FLAGS(SaveFlags, int, Terrain = 1, Buildings = 2, CityGenerationData = 4, Fluid = 8, SupplementaryData = 16)

// A button shows its highest set flag.
REFLECT_FLAGS(ButtonState, int, Enabled = 1, Selected = 2, Pressed = 4, Disabled = 8, Hidden = 16)

// The tornado's form (the tornado class names it as its Type).
REFLECT_ENUM(TornadoType, int, Waterspout = -1, Tornado = 0, Firewhirl = 1)

// The kind of screen rectangle a layout asks the safe area for.
REFLECT_ENUM(SafeAreaType, int, None = 0, Default = 1, System = 2, Cutout = 3)

OBSERVABLE_ENUM_CLASS(ObservableEditorTool, EditorTool);
OBSERVABLE_ENUM_CLASS(ObservableControlMode, ControlMode);
OBSERVABLE_ENUM_CLASS(ObservableButtonState, ButtonState);
OBSERVABLE_ENUM_CLASS(ObservableTornadoType, TornadoType);
