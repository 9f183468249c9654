/*
 * Reads and writes the quality level and vertical sync count kept in the platform system. Getters
 * fall back to that system's own defaults when it is absent, and setters do nothing without a
 * current engine.
 */
#include "engine/platform/QualitySettings.h"

#include <algorithm>

#include "engine/platform/PlatformSystem.h"

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> n{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  return n;
}

int QualitySettings::GetQualityLevel() {
  auto* p = PlatformSystem::Find();
  return p ? p->qualityLevel : 3;
}

void QualitySettings::SetQualityLevel(int level, bool) {
  if (!Engine::Current()) return;
  // Six names make 5 the highest level: 9 is stored as 5 and -2 as 0.
  PlatformSystem::Of().qualityLevel = std::clamp(level, 0, static_cast<int>(names().size()) - 1);
}

int QualitySettings::vSyncCount() {
  auto* p = PlatformSystem::Find();
  return p ? p->vSyncCount : 1;
}

void QualitySettings::SetVSyncCount(int count) {
  if (Engine::Current()) PlatformSystem::Of().vSyncCount = std::clamp(count, 0, 4);
}
