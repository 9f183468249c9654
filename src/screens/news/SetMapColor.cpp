/*
 * Copies the colour preset authored for the saved level into the camera effect, once at start.
 */
#include "screens/news/SetMapColor.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/CameraEffects.h"
#include "foundation/persistence/SaveState.h"

void SetMapColor::Start() {
  // A level without an entry leaves the effect's preset as it was.
  if (const int* preset = dayToColorPreset.Find(SaveState::Level()))
    if (ColorSwitching* effect = colorSwitching.Get()) effect->preset = *preset;
}

void SetMapColor::DescribeType(Reflect::TypeBuilder<SetMapColor>& t) {
  t.Base<Component>();
  t.Field("colorSwitching", &SetMapColor::colorSwitching);
  t.Field("dayToColorPreset", &SetMapColor::dayToColorPreset);
}

REGISTER_TYPE(SetMapColor)
