/*
 * Forwards screen queries and changes to the display of the current engine's platform system.
 * Reads go through Current, which always yields some display, while changes go through Mutable,
 * which may yield none.
 */
#include "engine/platform/Screen.h"

#include "engine/platform/PlatformSystem.h"

namespace {
const Display& Current() {
  static const NullDisplay fallback;
  PlatformSystem* p = PlatformSystem::Find();
  // Inside an engine, even a read adds the missing platform system, so later changes apply to the
  // same display that was read. The constant fallback serves only when no engine is current.
  if (!p && Engine::Current()) p = &PlatformSystem::Of();
  if (p) return p->display();
  return fallback;
}

// Null without an engine, which turns the setters into no-ops.
Display* Mutable() { return Engine::Current() ? &PlatformSystem::Of().display() : nullptr; }
}  // namespace

int Screen::width() { return Current().width(); }
int Screen::height() { return Current().height(); }
float Screen::dpi() { return Current().dpi(); }
Rect Screen::safeArea() { return Current().safeArea(); }
std::vector<Rect> Screen::cutouts() { return Current().cutouts(); }
Resolution Screen::currentResolution() {
  const Display& d = Current();
  // In a window this is the monitor's mode, not the window's size; use width and height for that.
  // Other modes report the drawable size with the monitor's refresh rate.
  if (d.fullScreenMode() == FullScreenMode::Windowed) return d.monitorResolution();
  return {d.width(), d.height(), d.monitorResolution().refreshRate};
}
std::vector<Resolution> Screen::resolutions() { return Current().resolutions(); }
int Screen::systemWidth() { return Current().monitorResolution().width; }
int Screen::systemHeight() { return Current().monitorResolution().height; }

// A maximized window counts as full screen here too.
bool Screen::fullScreen() { return Current().fullScreenMode() != FullScreenMode::Windowed; }

void Screen::SetFullScreen(bool value) {
  SetFullScreenMode(value ? FullScreenMode::ExclusiveFullScreen : FullScreenMode::Windowed);
}

FullScreenMode Screen::fullScreenMode() { return Current().fullScreenMode(); }

void Screen::SetFullScreenMode(FullScreenMode mode) {
  // The current size is passed along, so an earlier window size is not restored: a NullDisplay
  // taken from 1280 × 720 to a 1920 × 1080 FullScreenWindow stays 1920 × 1080 when set back to
  // Windowed.
  if (Display* d = Mutable()) d->SetResolution(d->width(), d->height(), mode, 0);
}

void Screen::SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate) {
  SetResolution(width, height, fullscreen ? FullScreenMode::ExclusiveFullScreen : FullScreenMode::Windowed,
                preferredRefreshRate);
}

void Screen::SetResolution(int width, int height, FullScreenMode mode, int preferredRefreshRate) {
  if (Display* d = Mutable()) d->SetResolution(width, height, mode, preferredRefreshRate);
}
