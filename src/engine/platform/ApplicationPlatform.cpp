// The platform facts of Application (declared in core/Application.h).
#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/UrlOpener.h"

RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }

int Application::targetFrameRate() {
  auto* p = PlatformSystem::Find();
  return p ? p->targetFrameRate : -1;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
  // Of() needs a current engine, so without one the request is dropped. Zero and negative rates
  // are all stored as -1, the same value the getter gives when there is no platform system.
  if (Engine::Current()) PlatformSystem::Of().targetFrameRate = framesPerSecond <= 0 ? -1 : framesPerSecond;
}

std::string Application::systemLanguageCode() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string s(v);
    // The C locale ends the search at once: later variables are not consulted and the result is
    // "en".
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) break;
    std::string code;
    for (char c : s) {
      if (!std::isalpha(static_cast<unsigned char>(c))) break;
      code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "de_CH.UTF-8" stops at the underscore and gives "de"; a value like "english" has seven
    // letters, so the next variable is tried.
    if (code.size() >= 2 && code.size() <= 3) return code;
  }
  return "en";
}

bool Application::OpenURL(std::string_view url) {
  std::string why;
  // The check comes before the hook below, so urlOpener is handed only addresses that passed it.
  if (!UrlOpener::IsAllowed(url, why)) {
    Log::Warning("Not opening {0}: {1}", std::string(url), why);
    return false;
  }
  if (PlatformSystem* p = PlatformSystem::Find(); p && p->urlOpener) return p->urlOpener(url);
  return UrlOpener::Open(url);
}
