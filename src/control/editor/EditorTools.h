#pragma once
// The sandbox editor's options beside its tool (`EditorTool`, with the
// foundation's shared enumerations): what the land tool does and whether
// the water tool adds or removes. There is no water tool 0: a water tool
// that holds 0 switches no water on.
#include "engine/reflect/EnumInfo.h"
#include "foundation/binding/ObservableEnum.h"

REFLECT_ENUM(EditLandTool, int, Lower = -1, Level = 0, Raise = 1)
REFLECT_ENUM(EditFluidTool, int, Remove = -1, Add = 1)

OBSERVABLE_ENUM_CLASS(ObservableEditLandTool, EditLandTool);
OBSERVABLE_ENUM_CLASS(ObservableEditFluidTool, EditFluidTool);
