#pragma once
// Graphics quality levels: "Very Low", "Low", "Medium", "High", "Very High",
// "Ultra" (0..5); the game starts at High (3). Image effects read the level;
// the renderer itself draws the same at every level.
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"

class QualitySettings {
 public:
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  // Out-of-range levels are clamped.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  // Gamma: colours are used as authored, without conversion.
  static ColorSpace activeColorSpace() { return ColorSpace::Gamma; }
  static int vSyncCount();
  static void SetVSyncCount(int count);
};
