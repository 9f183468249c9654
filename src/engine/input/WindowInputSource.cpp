/*
 * Passes on the input events that the platform system has gathered and reports whether its window
 * has touch. With no platform system there are no events, and touch counts as unsupported.
 */
#include "engine/input/WindowInputSource.h"

#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Window.h"

void WindowInputSource::Poll(double, int64_t, std::vector<InputEvent>& out) {
  auto* platform = PlatformSystem::Find();
  if (!platform) return;
  for (InputEvent& e : platform->TakeInputEvents()) out.push_back(std::move(e));
}

int WindowInputSource::touchSupported() const {
  auto* platform = PlatformSystem::Find();
  return platform && platform->window() && platform->window()->hasTouch() ? 1 : 0;
}
