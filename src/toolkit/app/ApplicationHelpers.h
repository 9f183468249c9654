#pragma once
// Facts about the running application: its version as saves compare it (a
// number times 1000), and what this desktop platform offers.
#include <string_view>

class ApplicationHelpers {
 public:
  ApplicationHelpers() = delete;

  static constexpr int FallbackVersionNumber = 1;

  // "0.95" gives 950; text that is no number logs "Failed to parse version
  // number {0}" and gives FallbackVersionNumber.
  static int Version();
  static int ParseVersion(std::string_view text);
  // Neither a phone nor a console.
  static bool IsDesktopPlatform();
  static bool PlatformSupportsAchievements() { return false; }
};
