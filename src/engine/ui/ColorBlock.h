/*
 * Plain value types for the per-state looks of a control, with defaults for colours and trigger
 * names. Equality goes member by member, so a difference in one field makes two values unequal.
 */
#pragma once
// The looks of a control's five interaction states: colours (tint
// transition), sprites (sprite swap) and animator triggers (animation).
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/AssetRef.h"

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
  // Button::FinishSubmit also waits this long before it leaves the pressed look.
  float fadeDuration = 0.1f;

  bool operator==(const ColorBlock&) const = default;
  static void DescribeType(Reflect::TypeBuilder<ColorBlock>& t);
};

// Has no entry for the normal state. An unset sprite is a null reference, and sprites compare by
// identity through AssetRef.
struct SpriteState {
  SpriteRef highlightedSprite;
  SpriteRef pressedSprite;
  SpriteRef selectedSprite;
  SpriteRef disabledSprite;

  bool operator==(const SpriteState&) const = default;
  static void DescribeType(Reflect::TypeBuilder<SpriteState>& t);
};

// Unlike SpriteState, this names the normal state too.
struct AnimationTriggers {
  std::string normalTrigger = "Normal";
  std::string highlightedTrigger = "Highlighted";
  std::string pressedTrigger = "Pressed";
  std::string selectedTrigger = "Selected";
  std::string disabledTrigger = "Disabled";

  bool operator==(const AnimationTriggers&) const = default;
  static void DescribeType(Reflect::TypeBuilder<AnimationTriggers>& t);
};
