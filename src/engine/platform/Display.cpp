#include "engine/platform/Display.h"

#include <algorithm>

std::vector<Resolution> NullDisplay::resolutions() const {
  std::vector<Resolution> out;
  for (auto [w, h] : {std::pair{1280, 720}, {1600, 900}, {1920, 1080}})
    if (w <= monitor_.width && h <= monitor_.height) out.push_back({w, h, monitor_.refreshRate});
  if (std::find(out.begin(), out.end(), monitor_) == out.end()) out.push_back(monitor_);
  return out;
}

void NullDisplay::SetResolution(int width, int height, FullScreenMode mode, int) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  mode_ = mode;
}
