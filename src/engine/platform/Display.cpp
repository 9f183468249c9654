/*
 * Keeps the size and mode of a display without a real screen, and picks the monitor mode that best
 * suits a requested size. NullDisplay builds its mode list from its monitor, and SetResolution
 * passes that list to ClosestMode for exclusive full screen.
 */
#include "engine/platform/Display.h"

#include <algorithm>

std::vector<Resolution> NullDisplay::resolutions() const {
  std::vector<Resolution> out;
  for (auto [w, h] : {std::pair{1280, 720}, {1600, 900}, {1920, 1080}})
    if (w <= monitor_.width && h <= monitor_.height) out.push_back({w, h, monitor_.refreshRate});
  // Every entry carries the monitor's refresh rate, so a monitor of a listed size is found here
  // and not added twice.
  if (std::find(out.begin(), out.end(), monitor_) == out.end()) out.push_back(monitor_);
  return out;
}

Resolution Display::ClosestMode(const std::vector<Resolution>& modes, int width, int height) {
  const auto area = [](const Resolution& r) { return static_cast<long long>(r.width) * r.height; };
  const Resolution* fits = nullptr;
  const Resolution* largest = nullptr;
  for (const Resolution& r : modes) {
    if (!largest || area(r) > area(*largest)) largest = &r;
    // Asking for 1300 × 700 among 1280 × 720, 1600 × 900 and 1920 × 1080 gives 1600 × 900, since
    // the first is too narrow.
    if (r.width >= width && r.height >= height && (!fits || area(r) < area(*fits))) fits = &r;
  }
  if (fits) return *fits;
  return largest ? *largest : Resolution{width, height};
}

void NullDisplay::SetResolution(int width, int height, FullScreenMode mode, int) {
  // A rejected size leaves the mode unchanged as well.
  if (width <= 0 || height <= 0) return;
  Resolution size{width, height, monitor_.refreshRate};
  if (mode == FullScreenMode::ExclusiveFullScreen) size = ClosestMode(resolutions(), width, height);
  if (mode == FullScreenMode::FullScreenWindow) size = monitor_;
  width_ = size.width;
  height_ = size.height;
  mode_ = mode;
}
