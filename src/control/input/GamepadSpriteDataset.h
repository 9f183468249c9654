#pragma once
// The glyph images of the gamepad controls for one platform, authored as a
// dataset file ("datasets/GamepadSprites/<platform>.json"): per control,
// its sprite. A file naming an unknown control or sprite is a DataError
// naming the file and the field.
#include <string>

#include "engine/input/Gamepad.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/ui/AssetRef.h"

struct GamepadSpriteDataset {
  std::string name;  // the file it came from
  AuthoredDictionary<GamepadControl, SpriteRef> content;

  bool HasSprite(GamepadControl control) const { return content.ContainsKey(control); }
  // std::out_of_range for a control without a glyph.
  const SpriteRef& GetSprite(GamepadControl control) const;
  bool TryGetSprite(GamepadControl control, SpriteRef& sprite) const { return content.TryGetValue(control, sprite); }
  // Warns "duplicate sprite {0} detected in {1}" for every glyph whose
  // sprite was met before.
  void Validate() const;

  static GamepadSpriteDataset Parse(const std::string& text, const std::string& file);
  static GamepadSpriteDataset Load(const std::string& file);

  static void DescribeType(Reflect::TypeBuilder<GamepadSpriteDataset>& t);
};
