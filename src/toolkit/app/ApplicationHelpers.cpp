/*
 * Forwards version questions to ApplicationVersion and derives the desktop answer from platform
 * queries.
 */
#include "toolkit/app/ApplicationHelpers.h"

#include "engine/core/Application.h"
#include "engine/platform/SystemInfo.h"
#include "foundation/persistence/ApplicationVersion.h"

// Both constants must stay equal; changing only one stops the build here.
static_assert(ApplicationHelpers::FallbackVersionNumber == ApplicationVersion::FallbackVersionNumber);

int ApplicationHelpers::Version() { return ApplicationVersion::Current(); }

int ApplicationHelpers::ParseVersion(std::string_view text) { return ApplicationVersion::Parse(text); }

bool ApplicationHelpers::IsDesktopPlatform() {
  return !Application::isMobilePlatform() && SystemInfo::deviceType() != DeviceType::Console;
}
