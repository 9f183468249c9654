#pragma once
// Tints the story map by the day being played, through the camera's colour
// switch.
#include "engine/core/Component.h"
#include "engine/reflect/AuthoredDictionary.h"

class ColorSwitching;

class SetMapColor : public Component {
 public:
  Handle<ColorSwitching> colorSwitching;
  AuthoredDictionary<int, int> dayToColorPreset;

  static void DescribeType(Reflect::TypeBuilder<SetMapColor>& t);

 protected:
  void Start() override;
};
